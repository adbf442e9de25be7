/*
 * Sorts an archive's members into DEMs, their side files, layers, nested archives and the rest,
 * and expands an input into the DEM paths to convert. DescribeArchive copies the listing into
 * entries, gives them roles in a pass where a DEM may claim other members as its side files, then
 * fills in what is left and refuses an archive without a DEM. The entries stay in the listing's
 * order throughout, because indexes are shared between the two. ExpandArchiveInput builds on this
 * and passes other inputs through.
 */
#include "archive_contents.h"

#include <unordered_map>

#include "archive_reader.h"
#include "errors.h"
#include "member_path.h"
#include "neighbour_files.h"
#include "number_text.h"
#include "raw_file_names.h"
#include "srtm_tile.h"

namespace tarnelo {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

bool EndsWithAny(std::string_view name, std::initializer_list<std::string_view> endings) {
  for (const std::string_view ending : endings) {
    if (EndsWithAnyCase(name, ending)) return true;
  }
  return false;
}

// The endings of rasters of raw samples that a header or world file
// describes; a file without an ending may be an ENVI raster.
bool RasterName(std::string_view name) {
  const std::size_t slash = name.find_last_of('/');
  const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  // Looks at the last path component alone, so "v1.2/dem" counts as having no ending although its
  // folder has a period.
  if (last.find('.') == std::string_view::npos) return true;
  return EndsWithAny(last, {".bil", ".bip", ".bsq", ".flt", ".img", ".dat", ".bin", ".raw",
                            ".dem", ".r16", ".r32", ".envi"});
}

bool ArchiveName(std::string_view name) {
  return EndsWithAny(name, {".zip", ".gz", ".tgz", ".tar", ".bz2", ".xz", ".7z", ".zst"});
}

// The archive's file members by their names in lower case: side files are
// found in either letter case, as beside a loose raster.
class MemberNames {
 public:
  explicit MemberNames(const ArchiveListing& listing) {
    for (std::size_t i = 0; i < listing.Members.size(); ++i) {
      // Names that differ in case share one key, and the later member overwrites the earlier
      // index, in line with the rule that a later member of the same name replaces the earlier
      // one.
      if (listing.Members[i].Kind == MemberKind::File) byLowerName_[Lower(listing.Members[i].Name)] = i;
    }
  }
  // The index of a member of that name, any case; -1 when none.
  std::ptrdiff_t Find(const std::string& name) const {
    const auto found = byLowerName_.find(Lower(name));
    return found == byLowerName_.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
  }

 private:
  std::unordered_map<std::string, std::size_t> byLowerName_;
};

std::string Named(const std::string& name) { return DescribeFile(name); }

}  // namespace

std::vector<std::string> ArchiveContents::DemPaths() const {
  std::vector<std::string> paths;
  for (const ArchiveEntry& entry : Members) {
    if (entry.Role == MemberRole::Dem) paths.push_back(entry.Path);
  }
  return paths;
}

bool IsArchiveFile(const std::string& path) { return ArchiveFormatOfFile(path).has_value(); }

ArchiveContents DescribeArchive(const std::string& path) {
  if (!ArchivesReadable()) throw ConversionError(ArchivesUnreadable(path));
  const auto listing = ListArchive(path);
  ArchiveContents contents;
  contents.Path = path;
  contents.Format = listing->Format;
  const MemberNames names(*listing);
  for (const ArchiveMember& member : listing->Members) {
    ArchiveEntry entry;
    entry.Path = JoinMemberPath(path, member.Name);
    entry.Name = member.Name;
    entry.Size = member.Size;
    // One entry per member, with none skipped, so index i means the same member in the listing, in
    // the entries and in the name map.
    contents.Members.push_back(entry);
  }
  std::vector<ArchiveEntry>& entries = contents.Members;
  // Marks the side file `name` of the DEM `dem`, when the archive holds it.
  const auto side = [&](const std::string& name, const char* what, const std::string& dem) {
    const std::ptrdiff_t found = names.Find(name);
    // A name that leads back to the DEM itself is no side file, so a raster cannot serve as its
    // own header.
    if (found < 0 || entries[static_cast<std::size_t>(found)].Name == dem) return false;
    ArchiveEntry& entry = entries[static_cast<std::size_t>(found)];
    // A member already taken as a DEM keeps that role, yet the call still returns true: the file
    // exists and can describe this raster as well.
    if (entry.Role != MemberRole::Dem) {
      entry.Role = MemberRole::SideFile;
      entry.What = std::string(what) + " of " + Named(dem);
    }
    return true;
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    ArchiveEntry& entry = entries[i];
    const ArchiveMember& member = listing->Members[i];
    const std::string& name = entry.Name;
    if (member.Kind == MemberKind::Folder) {
      entry.Role = MemberRole::Folder;
      entry.What = "folder";
      continue;
    }
    // A later member of the same name is what unpacking leaves, and what is read.
    if (listing->Find(name) != &member) {
      entry.What = "replaced by a later member of the same name";
      continue;
    }
    if (member.Kind != MemberKind::File) {
      entry.What = member.Kind == MemberKind::Link ? "link, not followed" : "no regular file";
      contents.Warnings.push_back("warning: member " + Named(name) + " of archive " + Named(path) +
                                  " is a" + (member.Kind == MemberKind::Link ? " link" : "n entry that is no file") +
                                  ", which is not read");
      continue;
    }
    // A single compressed file is a DEM whatever its name, so the name tests below are skipped.
    if (listing->SingleFile) {
      entry.Role = MemberRole::Dem;
      entry.What = "the compressed file's content";
      continue;
    }
    // An earlier DEM has claimed this member. In the other order, with "a.hdr" listed before
    // "a.bil", the header is passed over first and marked when the raster's turn comes.
    if (entry.Role == MemberRole::SideFile) continue;
    if (ArchiveName(name)) {
      entry.Role = MemberRole::NestedArchive;
      entry.What = "archive inside the archive, not read";
      continue;
    }
    // Tested before the raster endings, so that a layer is not taken for a DEM because a header
    // lies beside it.
    if (const auto layer = NasademLayerOf(name)) {
      entry.Role = MemberRole::Layer;
      entry.What = std::string(NasademLayerName(*layer)) + ", converted only when named";
      continue;
    }
    if (EndsWithAnyCase(name, ".hgt")) {
      entry.Role = MemberRole::Dem;
      entry.What = ParseSrtmTileName(name) ? "SRTM tile" : "SRTM tile whose name gives no place";
      // The result is ignored because a coordinate system file does not decide whether the tile is
      // a DEM; the call is made for its marking.
      side(ProjectionBesideName(name), "coordinate system file", name);
      continue;
    }
    if (!RasterName(name)) continue;
    bool header = side(EsriHeaderName(name), "header file", name);
    // side() stands left of the || so that it runs for every candidate name. The other way round,
    // the first header found would stop the calls and leave further headers unmarked.
    for (const std::string& envi : EnviHeaderNames(name)) header = side(envi, "header file", name) || header;
    bool world = false;
    for (const std::string& w : WorldFileNames(name)) world = side(w, "world file", name) || world;
    const bool raw = EndsWithAnyCase(name, ".raw");
    // A frame-size file is looked for beside ".raw" members alone, so a text file next to
    // "dem.bil" is not claimed as one.
    const bool frame = raw && side(FrameSizeFileName(name), "frame-size file", name);
    const bool named = SampleTypeForName(name).has_value();
    // A raster ending is not enough: "dem.img" without a header or world file stays Other, while
    // "dem_m4.raw" passes by its name alone.
    if (!header && !world && !frame && !named) continue;
    entry.Role = MemberRole::Dem;
    // With several descriptions present, the text names the header first, then the world file,
    // then the frame-size file; the side files found are marked all the same.
    entry.What = header ? "raster with header file"
                 : world ? "raster placed by a world file"
                 : frame ? "raw file with frame-size file"
                         : "raw file whose name tells its samples";
    side(ProjectionBesideName(name), "coordinate system file", name);
  }
  std::vector<std::string> nested;
  std::vector<std::string> layers;
  bool dems = false;
  for (ArchiveEntry& entry : entries) {
    // This waits for the second pass because any later DEM could still have claimed the member.
    // Entries that already have a text, such as links and replaced members, keep it.
    if (entry.Role == MemberRole::Other && entry.What.empty()) entry.What = "not read";
    dems = dems || entry.Role == MemberRole::Dem;
    if (entry.Role == MemberRole::NestedArchive) nested.push_back(entry.Name);
    if (entry.Role == MemberRole::Layer) layers.push_back(entry.Path);
  }
  if (!dems) {
    std::string message = "archive " + Named(path) + " holds no DEM";
    // Layers come before nested archives in the message because they can be converted directly by
    // naming them, without unpacking anything.
    if (!layers.empty()) {
      message += "; its layers that are no elevations convert when named, e.g. " + Named(layers.front());
    } else if (!nested.empty()) {
      message += ", only the archive " + Named(nested.front()) +
                 " inside it; archives inside archives are not read: unpack the outer one first";
    } else {
      message += " (" + CountText(entries.size(), "member") +
                 "): no SRTM tile, no raster with a header or world file, no raw file with its "
                 "frame-size file";
    }
    throw ConversionError(message);
  }
  // Reached when the archive has a DEM, so nested archives are a warning here; without a DEM the
  // error above has already been thrown.
  for (const std::string& name : nested) {
    contents.Warnings.push_back("warning: archive " + Named(name) + " inside archive " + Named(path) +
                                " is passed over: archives inside archives are not read");
  }
  return contents;
}

std::vector<std::string> ExpandArchiveInput(const std::string& input,
                                            std::vector<std::string>& warnings) {
  const std::string path = WithoutGdalPrefix(input);
  if (!IsArchiveFile(path)) {
    // A member named that the archive lacks is named as such, not as a file
    // without a description.
    if (const auto member = SplitMemberPath(path)) {
      if (!ArchivesReadable()) throw ConversionError(ArchivesUnreadable(member->Archive));
      // The listing is read here just to check that the member exists; the path is then returned
      // unchanged.
      if (ListArchive(member->Archive)->Find(member->Member) == nullptr) {
        throw ConversionError("archive " + Named(member->Archive) + " holds no member " +
                              Named(member->Member));
      }
    }
    return {path};
  }
  ArchiveContents contents = DescribeArchive(path);
  // Appended, so warnings collected from earlier inputs stay in the list.
  warnings.insert(warnings.end(), contents.Warnings.begin(), contents.Warnings.end());
  return contents.DemPaths();
}

}  // namespace tarnelo
