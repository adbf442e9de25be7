// The Spanish information dialog: what the program does, in a memo the
// user may even type into (nothing reads it).
#pragma once

#include <string>
#include <vector>

#include "Forms.h"

namespace tarnelo::ui {

class TSpanishInfoForm : public TForm {
 public:
  explicit TSpanishInfoForm(TApplication* owner);

  TMemo* Memo1;
  TBitBtn* BitBtn1;

  void BitBtn1Click(TObject* Sender);

  // The memo's text as it stands at start-up.
  static const std::vector<std::string> Text;
};

extern TSpanishInfoForm* SpanishInfoForm;

}  // namespace tarnelo::ui
