#include "raw_description.h"

#include <filesystem>
#include <system_error>
#include <type_traits>

#include "input_file.h"
#include "raw_file_names.h"
#include "srtm_tile.h"
#include "utf8_path.h"

namespace tarnelo {

const char* FactSourceName(FactSource source) {
  switch (source) {
    case FactSource::Default: return "default";
    case FactSource::Option: return "option";
    case FactSource::Dialog: return "dialog";
    case FactSource::FrameSizeFile: return "frame-size file";
    case FactSource::FileName: return "file name";
    case FactSource::SrtmTile: return "SRTM tile name and size";
  }
  return "default";
}

namespace {

// What an SRTM tile's name and size say of it; nothing when the name is no
// tile's or the file cannot be looked at (its reader names why).
void DescribeSrtmTile(RawDescription& d) {
  const auto name = ParseSrtmTileName(d.Path);
  if (!name) return;
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(PathFromUtf8(d.Path), error);
  if (error) return;
  const SrtmTile tile = SrtmTileOfSize(d.Path, *name, bytes);
  constexpr FactSource kTile = FactSource::SrtmTile;
  d.Kind = "SRTM tile";
  d.Frame = Fact<FrameSize>{FrameSize{tile.Side, tile.Side}, kTile};
  d.Type = Fact<SampleType>{SampleType::Int16, kTile};
  d.Order = Fact<ByteOrder>{ByteOrder::Big, kTile};
  d.NoData = Fact<double>{-32768, kTile};
  d.Placement = Fact<GridPlacement>{{tile.XllCorner, tile.YllCorner, tile.CellSize}, kTile};
  d.CoordinateSystem = Fact<std::string>{kSrtmCoordinateSystem, kTile};
  d.Unit = Fact<LengthUnit>{LengthUnit::Metre, kTile};
}

}  // namespace

RawDescription DescribeRawFile(const std::string& path, const RawFileRequest& given,
                               FrameSizeFileAbsence absence) {
  RawDescription d;
  d.Path = path;
  d.FrameSizePath = FrameSizeFileName(path);
  const bool stream = NamesOpenStream(path);
  if (!stream && given.SelfDescription) DescribeSrtmTile(d);
  // The user's word wins over what the file tells of itself.
  const auto said = [&given](const auto& value) {
    using T = typename std::decay_t<decltype(value)>::value_type;
    return Fact<T>{*value, given.Speaker};
  };
  if (given.Frame) {
    d.Frame = said(given.Frame);
  } else if (!d.Frame && given.FrameFromFile && !stream) {
    if (const auto frame = ReadFrameSize(d.FrameSizePath, absence)) {
      d.Frame = Fact<FrameSize>{*frame, FactSource::FrameSizeFile};
    }
  }
  if (given.Type) {
    d.Type = said(given.Type);
  } else if (!d.Type && given.TypeFromName && !stream) {
    if (const auto type = SampleTypeForName(path)) d.Type = Fact<SampleType>{*type, FactSource::FileName};
  }
  if (given.Order) d.Order = said(given.Order);
  if (given.Skip) d.Skip = said(given.Skip);
  if (given.NoData) d.NoData = said(given.NoData);
  return d;
}

}  // namespace tarnelo
