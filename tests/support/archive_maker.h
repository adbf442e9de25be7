// Archives made in a test, through libarchive's writer: zip (deflated or
// stored), tar, tar.gz, a gzip single file, with members that are files,
// links or folders, under any name (".." and absolute ones too), so the
// readers meet every form a download takes and every fault an archive can
// have. Not on Windows, whose build reads no archive.
#pragma once

#include <string>
#include <vector>

namespace tarnelo::testing {

enum class ArchiveForm { Zip, StoredZip, Tar, TarGz, Gzip, Bzip2Single, EncryptedZip };

struct ArchiveItem {
  std::string Name;
  std::string Bytes;
  // A symbolic link to `Bytes` instead of a file; a folder when Name ends in '/'.
  bool Link = false;
};

// Writes the archive `path` holding `items` in that order; a gzip or bzip2
// single file holds the first item's bytes alone.
void WriteArchive(const std::string& path, ArchiveForm form, const std::vector<ArchiveItem>& items);

}  // namespace tarnelo::testing
