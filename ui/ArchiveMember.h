// The choice of one DEM among those an archive holds: a list of their names
// and what each is, asked when the archive opened holds more than one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Forms.h"
#include "archive_contents.h"

namespace tarnelo::ui {

class TArchiveMemberForm : public TForm {
 public:
  explicit TArchiveMemberForm(TApplication* owner);

  TLabel* Label1;
  TListView* ListView1;
  TBitBtn* BitBtn1;
  TBitBtn* BitBtn2;

  // Shows the DEM members `dems`, the first chosen, and returns the member
  // path of the one chosen with OK (or a double click); nothing when the
  // dialog was cancelled or closed.
  std::optional<std::string> Choose(const std::vector<ArchiveEntry>& dems);

  void ListView1DblClick(TObject* Sender);

 private:
  std::vector<ArchiveEntry> offered_;
};

extern TArchiveMemberForm* ArchiveMemberForm;

}  // namespace tarnelo::ui
