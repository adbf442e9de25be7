// IdentityOf through stat(): the device and inode number a name leads to.
#include "file_identity.h"

#include <sys/stat.h>

namespace tarnelo {

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace tarnelo
