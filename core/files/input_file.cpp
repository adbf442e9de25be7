// What InputFile does alike on every system: the message of a failed opening.
#include <string>

#include "errors.h"
#include "input_file.h"
#include "member_path.h"

namespace tarnelo {

void InputFile::RaiseOpenError() const {
  // Goes first because a failed member sets openError_ too, and this text already gives the full
  // reason.
  if (!memberError_.empty()) throw ConversionError(memberError_);
  if (!notRegular_.empty()) {
    throw ConversionError(std::string("cannot read ") + role_ + " " + DescribeFile(path_) +
                          ": it is " + notRegular_ + ", not a regular file");
  }
  RaiseFileError("open", role_, path_, openError_);
}

// True means the path names a member, not that it opened: without `mustOpen` a failure is only
// kept in memberError_ and openError_, and the constructors return at once either way.
bool InputFile::OpenMember(bool mustOpen) {
  const auto member = SplitMemberPath(path_);
  if (!member) return false;
  try {
    if (!ArchivesReadable()) throw ConversionError(ArchivesUnreadable(member->Archive));
    const auto listing = ListArchive(member->Archive);
    const ArchiveMember* found = listing->Find(member->Member);
    if (found == nullptr) {
      // Set before the throw, so the handler below keeps it and IsMissing() holds; any other
      // ConversionError caught there becomes EINVAL.
      openError_ = ENOENT;
      throw ConversionError("archive " + DescribeFile(member->Archive) + " holds no member " +
                            DescribeFile(member->Member));
    }
    member_ = std::make_unique<ArchiveMemberStream>(*listing, *found);
  } catch (const ConversionError& error) {
    if (openError_ == 0) openError_ = EINVAL;
    memberError_ = std::string("cannot read ") + role_ + " " + DescribeFile(path_) + ": " + error.what();
    if (mustOpen) throw ConversionError(memberError_);
  }
  return true;
}

// Does nothing for a file or pipe that is not an archive member.
void InputFile::FinishStream(std::uint64_t limit) {
  if (member_) member_->Finish(limit);
}

}  // namespace tarnelo
