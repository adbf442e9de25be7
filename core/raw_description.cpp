#include "raw_description.h"

#include <type_traits>

#include "input_file.h"
#include "raw_file_names.h"

namespace tarnelo {

const char* FactSourceName(FactSource source) {
  switch (source) {
    case FactSource::Default: return "default";
    case FactSource::Option: return "option";
    case FactSource::Dialog: return "dialog";
    case FactSource::FrameSizeFile: return "frame-size file";
    case FactSource::FileName: return "file name";
  }
  return "default";
}

RawDescription DescribeRawFile(const std::string& path, const RawFileRequest& given,
                               FrameSizeFileAbsence absence) {
  RawDescription d;
  d.Path = path;
  d.FrameSizePath = FrameSizeFileName(path);
  const auto said = [&given](const auto& value) {
    using T = typename std::decay_t<decltype(value)>::value_type;
    return Fact<T>{*value, given.Speaker};
  };
  if (given.Frame) {
    d.Frame = said(given.Frame);
  } else if (given.FrameFromFile && !NamesOpenStream(path)) {
    if (const auto frame = ReadFrameSize(d.FrameSizePath, absence)) {
      d.Frame = Fact<FrameSize>{*frame, FactSource::FrameSizeFile};
    }
  }
  if (given.Type) {
    d.Type = said(given.Type);
  } else if (given.TypeFromName && !NamesOpenStream(path)) {
    if (const auto type = SampleTypeForName(path)) d.Type = Fact<SampleType>{*type, FactSource::FileName};
  }
  if (given.Order) d.Order = said(given.Order);
  if (given.Skip) d.Skip = said(given.Skip);
  if (given.NoData) d.NoData = said(given.NoData);
  return d;
}

}  // namespace tarnelo
