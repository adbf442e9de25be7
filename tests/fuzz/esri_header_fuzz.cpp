// The ESRI header reader on any text: it reads it or refuses it with one
// line naming the header file; it never crashes, hangs or leaks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "errors.h"
#include "esri_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tarnelo::IsEnviHeader(text);
  try {
    const tarnelo::EsriHeader header = tarnelo::ParseEsriHeader(text, "dem.hdr");
    if (!header.Rows || !header.Columns || header.Rows->Value < 1 || header.Columns->Value < 1) {
      std::fprintf(stderr, "a header read without its frame\n");
      std::abort();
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
