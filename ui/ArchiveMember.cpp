/*
 * Builds a modal dialog that lists the DEMs of an archive and hands back the path of the one
 * picked. Choose fills the list, blocks in ShowModal and then turns the selected row into an entry
 * of offered_. OK and a double click lead to the same result.
 */
#include "ArchiveMember.h"

namespace tarnelo::ui {

TArchiveMemberForm* ArchiveMemberForm = nullptr;

TArchiveMemberForm::TArchiveMemberForm(TApplication* owner) : TForm(owner) {
  SetName("ArchiveMemberForm");
  SetCaption(" DEM in Archive");
  SetBounds(0, 0, 420, 265);

  Label1 = Place<TLabel>(this, "Label1", 8, 8, 240, 13,
                         "The archive holds several DEMs. Convert :");
  ListView1 = Place<TListView>(this, "ListView1", 8, 28, 388, 153);
  ListView1->SetColumns({{"DEM", 230}, {"What it is", 0}});
  ListView1->OnDblClick = Bind(this, &TArchiveMemberForm::ListView1DblClick);
  // Both end the showing by their kind; Choose reads the result.
  BitBtn1 = PlaceButton(this, "BitBtn1", bkOK, 320, 192);
  BitBtn2 = PlaceButton(this, "BitBtn2", bkCancel, 8, 192);

  SetTabOrder({ListView1, BitBtn1, BitBtn2});
}

std::optional<std::string> TArchiveMemberForm::Choose(const std::vector<ArchiveEntry>& dems) {
  // The list shows names and descriptions but no paths, so the entries are kept in row order for
  // the lookup by index.
  offered_ = dems;
  std::vector<std::vector<std::string>> lines;
  for (const ArchiveEntry& dem : dems) lines.push_back({dem.Name, dem.What});
  ListView1->SetItems(lines);
  // The close box cancels too.
  if (ShowModal() != mrOk) return std::nullopt;
  const int chosen = ListView1->ItemIndex();
  // OK with no row selected counts as a cancel.
  if (chosen < 0 || chosen >= static_cast<int>(offered_.size())) return std::nullopt;
  return offered_[static_cast<std::size_t>(chosen)].Path;
}

void TArchiveMemberForm::ListView1DblClick(TObject*) { SetModalResult(mrOk); }

}  // namespace tarnelo::ui
