// The world file reader on any text: it reads six numbers that place a grid
// or refuses them with one line naming the file; it never crashes or hangs.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "errors.h"
#include "world_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const tarnelo::WorldFile w = tarnelo::ParseWorldFile(text, "dem.wld");
    if (!(w.CellSize > 0) || !std::isfinite(w.CellSize) || !(w.CellHeight > 0) ||
        !std::isfinite(w.CellHeight) || !std::isfinite(w.UpperLeftX) ||
        !std::isfinite(w.UpperLeftY)) {
      std::fprintf(stderr, "a world file read that places no grid\n");
      std::abort();
    }
  } catch (const tarnelo::ConversionError& error) {
    const std::string message = error.what();
    if (message.rfind("world file \"dem.wld\"", 0) != 0 ||
        message.find_first_of("\r\n") != std::string::npos) {
      std::fprintf(stderr, "not one line naming the file: %s\n", message.c_str());
      std::abort();
    }
  }
  return 0;
}
