// The English information dialog: what the program does, in a memo the
// user may even type into (nothing reads it).
#pragma once

#include <string>
#include <vector>

#include "Forms.h"

namespace tarnelo::ui {

class TEnglishInfoForm : public TForm {
 public:
  explicit TEnglishInfoForm(TApplication* owner);

  TMemo* Memo1;
  TBitBtn* BitBtn1;

  // The memo's text as it stands at start-up.
  static const std::vector<std::string> Text;
};

extern TEnglishInfoForm* EnglishInfoForm;

}  // namespace tarnelo::ui
