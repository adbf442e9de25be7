// The ENVI header reader on any text: it reads it, with its frame and type
// and a map info of cells larger than nothing, or refuses it with one line
// naming the header file; it never crashes, hangs or leaks.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "envi_header.h"
#include "errors.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const tarnelo::EnviHeader h = tarnelo::ParseEnviHeader(text, "dem.hdr");
    if (!h.Samples || !h.Lines || !h.Type || h.Samples->Value < 1 || h.Lines->Value < 1) {
      Fail("a header read without its frame or data type");
    }
    if (h.Bands && (h.Bands->Value < 1 || h.Bands->Value > 65535)) Fail("bands out of range");
    if (h.HeaderOffset &&
        h.HeaderOffset->Value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      Fail("header offset out of range");
    }
    if (h.DataIgnoreValue && !std::isfinite(h.DataIgnoreValue->Value)) Fail("no-data not finite");
    if (h.MapInfo) {
      const tarnelo::EnviMapInfo& m = h.MapInfo->Value;
      if (!(m.XSize > 0) || !(m.YSize > 0) || !std::isfinite(m.XSize) || !std::isfinite(m.YSize) ||
          !std::isfinite(m.Easting) || !std::isfinite(m.Northing)) {
        Fail("a map info with cells of no size or no place");
      }
      if (m.UtmZone.has_value() != m.North.has_value() ||
          (m.UtmZone && (*m.UtmZone < 1 || *m.UtmZone > 60))) {
        Fail("a UTM zone out of range or without its hemisphere");
      }
    }
    for (const int line : {h.Samples->Line, h.Lines->Line, h.Type->Line}) {
      if (line < 2) Fail("an entry on the ENVI line or before it");
    }
  } catch (const tarnelo::ConversionError& error) {
    const std::string message = error.what();
    if (message.rfind("header file \"dem.hdr\"", 0) != 0 ||
        message.find_first_of("\r\n") != std::string::npos) {
      std::fprintf(stderr, "not one line naming the file: %s\n", message.c_str());
      std::abort();
    }
  }
  return 0;
}
