// Writes a terrain-like raw DEM of N x N samples for the comparison script,
// the same terrain in each type: 4-byte signed centimetres (int32), 2-byte
// unsigned decimetres (uint16, and int16be: signed, big-endian), 1-byte
// units of 8 m (uint8), and the centimetres divided by 100 as floats in
// metres (float32, float64).
//   make_dem N uint8|int16be|uint16|int32|float32|float64 OUTPUT
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The sample's bytes in file order: little-endian, or big-endian for int16be.
template <typename T>
void Put(std::vector<unsigned char>& line, T value, bool big) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  for (std::size_t k = 0; k < sizeof(T); ++k) line.push_back(bytes[big ? sizeof(T) - 1 - k : k]);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string type = argc == 4 ? argv[2] : "";
  const long side = argc == 4 ? std::strtol(argv[1], nullptr, 10) : 0;
  const bool known = type == "uint8" || type == "int16be" || type == "uint16" || type == "int32" ||
                     type == "float32" || type == "float64";
  if (side <= 0 || !known) {
    std::fprintf(stderr, "usage: make_dem N uint8|int16be|uint16|int32|float32|float64 OUTPUT\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[3], "wb");
  if (!out) {
    std::perror(argv[3]);
    return 1;
  }
  std::vector<unsigned char> line;
  for (long i = 0; i < side; ++i) {
    line.clear();
    for (long j = 0; j < side; ++j) {
      // Ridges and valleys a few hundred cells wide, with fine-grained roughness.
      const double relief = std::sin(i * 0.003) * std::cos(j * 0.002);
      const auto centimetres = static_cast<std::int32_t>(120000 + 80000 * relief + (i * 7 + j * 13) % 500);
      const auto decimetres = static_cast<std::uint16_t>(12000 + 8000 * relief + (i * 7 + j * 13) % 50);
      if (type == "int32") {
        Put(line, centimetres, false);
      } else if (type == "uint16") {
        Put(line, decimetres, false);
      } else if (type == "int16be") {
        Put(line, static_cast<std::int16_t>(decimetres), true);
      } else if (type == "uint8") {
        Put(line, static_cast<std::uint8_t>(centimetres / 800), false);
      } else if (type == "float32") {
        // The centimetres fit a float exactly, so one float division gives
        // the float nearest to the metres.
        Put(line, static_cast<float>(centimetres) / 100.0f, false);
      } else {
        Put(line, centimetres / 100.0, false);
      }
    }
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) {
      std::perror(argv[3]);
      return 1;
    }
  }
  if (std::fclose(out) != 0) {
    std::perror(argv[3]);
    return 1;
  }
  return 0;
}
