#include "raw_description.h"

#include <filesystem>
#include <system_error>
#include <type_traits>

#include "described_facts.h"
#include "envi_header.h"
#include "errors.h"
#include "esri_header.h"
#include "file_lookup.h"
#include "file_signature.h"
#include "input_file.h"
#include "number_text.h"
#include "raw_file_names.h"
#include "srtm_tile.h"
#include "utf8_path.h"
#include "world_file.h"

namespace tarnelo {

const char* FactSourceName(FactSource source) {
  switch (source) {
    case FactSource::Default: return "default";
    case FactSource::Option: return "option";
    case FactSource::Dialog: return "dialog";
    case FactSource::FrameSizeFile: return "frame-size file";
    case FactSource::FileName: return "file name";
    case FactSource::SrtmTile: return "SRTM tile name and size";
    case FactSource::HeaderFile: return "header file";
    case FactSource::ProjectionFile: return "projection file";
    case FactSource::WorldFile: return "world file";
  }
  return "default";
}

RawDescription DescribeRawFile(const std::string& path, const RawFileRequest& given,
                               FrameSizeFileAbsence absence) {
  RawDescription d;
  d.Path = path;
  d.FrameSizePath = FrameSizeFileName(path);
  const bool stream = NamesOpenStream(path);
  if (!stream && given.SelfDescription) {
    DescribeSrtmTile(d);
    std::optional<ReadHeader> header;
    if (d.Kind.empty()) DescribeEnviHeader(d, given, header);
    if (d.Kind.empty()) DescribeEsriHeader(d, given, header);
    DescribeWorldFile(d, given);
    // A file whose first bytes show it to be something else (an archive,
    // an image, a side file) is not read as samples, unless a header or its
    // name says it holds them and it is no text.
    if (const auto problem = ForeignFileProblem(path, d.FrameDescribed)) {
      throw ConversionError(*problem);
    }
  }
  CompleteDescription(d, given, absence);
  return d;
}

void CompleteDescription(RawDescription& d, const RawFileRequest& given,
                         FrameSizeFileAbsence absence) {
  const std::string& path = d.Path;
  const bool stream = NamesOpenStream(path);
  // The user's word wins over what the file tells of itself.
  const auto said = [&given](const auto& value) {
    using T = typename std::decay_t<decltype(value)>::value_type;
    return Fact<T>{*value, given.Speaker};
  };
  // A header or tile that gives the frame makes a frame-size file beside
  // irrelevant: a ".txt" of the same name may be anything.
  if (given.Frame) {
    d.Frame = said(given.Frame);
  } else if (!d.Frame && given.FrameFromFile && !stream) {
    if (const auto frame = ReadFrameSize(d.FrameSizePath, absence)) {
      d.Frame = Fact<FrameSize>{*frame, FactSource::FrameSizeFile};
      d.ReadPaths.push_back(d.FrameSizePath);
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
  if (given.Band) {
    const std::int32_t count = d.Bands.Value.Count;
    if (*given.Band >= count) {
      throw ConversionError(
          "raw file " + DescribeFile(path) + " holds " +
          CountText(static_cast<std::uint64_t>(count), "band") +
          (d.HeaderPath.empty() ? std::string() : " (header file " + DescribeFile(d.HeaderPath) + ")") +
          "; there is no band " + IntToStr(static_cast<std::int64_t>(*given.Band) + 1));
    }
    d.Bands.Value.Index = *given.Band;
    d.BandPicked = true;
  }
  // A header's frame and samples that the raw file is too short for: the
  // header's keys are what to check.
  const bool layoutOfHeader = !d.HeaderLayoutKeys.empty() && d.Frame && d.Type &&
                              d.Frame->Source == FactSource::HeaderFile &&
                              d.Type->Source == FactSource::HeaderFile && !given.Skip;
  if (layoutOfHeader) {
    const FileFacts file = LookUpFile(path);
    if (file.Kind == FileKind::Regular && file.Size >= 0) {
      CheckRawSize(path, file.Size, d.Frame->Value, d.Raw(),
                   d.HeaderLayoutKeys + " in header file " + DescribeFile(d.HeaderPath));
    }
  }
  // A place that numbers cannot hold is the file's fault, named as such
  // (the user's cell size may yet bring it back within range).
  if (d.Placement && d.Frame && !given.CellSize) {
    ConversionParameters probe;
    probe.Frame = d.Frame->Value;
    probe.Placement = d.Placement->Value;
    if (const auto problem = GeoreferenceProblem(probe)) {
      throw ConversionError(std::string(FactSourceName(d.Placement->Source)) + " " +
                            DescribeFile(d.PlacementPath.empty() ? d.Path : d.PlacementPath) +
                            ": " + *problem);
    }
  }
}

}  // namespace tarnelo
