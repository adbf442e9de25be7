// Which file a name leads to: the same file may be reached through many
// names (links, "..", another spelling of the folder), so a run that must not
// write over its own inputs compares files, not names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tarnelo {

struct FileIdentity {
  std::uint64_t Device = 0;  // the volume
  std::uint64_t Index = 0;   // the file on it
  bool operator==(const FileIdentity&) const = default;
  auto operator<=>(const FileIdentity&) const = default;
};

// The file `path` leads to, links followed; nothing when there is none (or
// it cannot be looked at, which leaves nothing to compare).
std::optional<FileIdentity> IdentityOf(const std::string& path);

}  // namespace tarnelo
