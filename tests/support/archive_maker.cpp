/*
 * Writes archives for the tests through libarchive. WriteArchive sets a format and, for some
 * forms, a compression filter or options, opens the path, writes a header and any data for each
 * item, and closes. Format, filter and options have to be settled before the archive is opened, so
 * that order must be kept. Check turns a failing status into an exception that carries
 * libarchive's message.
 */
#include "archive_maker.h"

#include <archive.h>
#include <archive_entry.h>

#include <stdexcept>

namespace tarnelo::testing {

namespace {

void Check(archive* a, int status, const char* what) {
  // Failures lie below ARCHIVE_WARN: ARCHIVE_FAILED (-25) throws, while ARCHIVE_WARN (-20) and
  // ARCHIVE_OK (0) pass.
  if (status < ARCHIVE_WARN) {
    throw std::runtime_error(std::string(what) + ": " +
                             (archive_error_string(a) ? archive_error_string(a) : "failed"));
  }
}

}  // namespace

void WriteArchive(const std::string& path, ArchiveForm form, const std::vector<ArchiveItem>& items) {
  archive* a = archive_write_new();
  switch (form) {
    case ArchiveForm::Zip:
    case ArchiveForm::EncryptedZip:
      Check(a, archive_write_set_format_zip(a), "zip");
      break;
    case ArchiveForm::StoredZip:
      Check(a, archive_write_set_format_zip(a), "zip");
      Check(a, archive_write_set_options(a, "zip:compression=store"), "store");
      break;
    case ArchiveForm::Tar:
      Check(a, archive_write_set_format_pax_restricted(a), "tar");
      break;
    case ArchiveForm::TarGz:
      Check(a, archive_write_set_format_pax_restricted(a), "tar");
      Check(a, archive_write_add_filter_gzip(a), "gzip");
      break;
    case ArchiveForm::Gzip:
      Check(a, archive_write_set_format_raw(a), "raw");
      Check(a, archive_write_add_filter_gzip(a), "gzip");
      break;
    case ArchiveForm::Bzip2Single:
      Check(a, archive_write_set_format_raw(a), "raw");
      Check(a, archive_write_add_filter_bzip2(a), "bzip2");
      break;
  }
  // These options address the zip writer by name, so the format must have been set above.
  if (form == ArchiveForm::EncryptedZip) {
    Check(a, archive_write_set_options(a, "zip:encryption=zipcrypt"), "encryption");
    Check(a, archive_write_set_passphrase(a, "secret"), "passphrase");
  }
  Check(a, archive_write_open_filename(a, path.c_str()), "open");
  for (const ArchiveItem& item : items) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, item.Name.c_str());
    archive_entry_set_mtime(entry, 1700000000, 0);
    // Tested first, so a link whose name ends in '/' stays a link. Its target goes into the header
    // and no data follows.
    if (item.Link) {
      archive_entry_set_filetype(entry, AE_IFLNK);
      archive_entry_set_symlink(entry, item.Bytes.c_str());
      archive_entry_set_perm(entry, 0777);
    } else if (!item.Name.empty() && item.Name.back() == '/') {
      archive_entry_set_filetype(entry, AE_IFDIR);
      archive_entry_set_perm(entry, 0755);
    } else {
      archive_entry_set_filetype(entry, AE_IFREG);
      archive_entry_set_perm(entry, 0644);
      // The header records the size ahead of the data, so it must be known before
      // archive_write_header.
      archive_entry_set_size(entry, static_cast<la_int64_t>(item.Bytes.size()));
    }
    Check(a, archive_write_header(a, entry), "header");
    if (!item.Link && !item.Bytes.empty()) {
      // The call gives the count written or a negative status; a short count is treated as fatal
      // too.
      if (archive_write_data(a, item.Bytes.data(), item.Bytes.size()) !=
          static_cast<la_ssize_t>(item.Bytes.size())) {
        Check(a, ARCHIVE_FATAL, "data");
      }
    }
    archive_entry_free(entry);
    // The raw format holds a single member, so any later items are ignored.
    if (form == ArchiveForm::Gzip || form == ArchiveForm::Bzip2Single) break;
  }
  // Closing writes what is still pending, so its status is checked; that of the free is not.
  Check(a, archive_write_close(a), "close");
  archive_write_free(a);
}

}  // namespace tarnelo::testing
