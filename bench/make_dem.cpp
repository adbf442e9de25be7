// Writes a terrain-like raw DEM of N x N samples for the comparison script:
// 4-byte signed centimetres, 2-byte unsigned decimetres, or the centimetre
// terrain divided by 100 as 4-byte floats in metres.
//   make_dem N int32|uint16|float32 OUTPUT
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_dem N int32|uint16|float32 OUTPUT\n");
    return 2;
  }
  const long side = std::strtol(argv[1], nullptr, 10);
  const bool floats = std::strcmp(argv[2], "float32") == 0;
  const bool wide = floats || std::strcmp(argv[2], "int32") == 0;
  if (side <= 0 || (!wide && std::strcmp(argv[2], "uint16") != 0)) {
    std::fprintf(stderr, "make_dem: bad size or sample type\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[3], "wb");
  if (!out) {
    std::perror(argv[3]);
    return 1;
  }
  std::vector<std::int32_t> line32(static_cast<std::size_t>(side));
  std::vector<std::uint16_t> line16(static_cast<std::size_t>(side));
  std::vector<float> line_float(floats ? static_cast<std::size_t>(side) : 0);
  for (long i = 0; i < side; ++i) {
    for (long j = 0; j < side; ++j) {
      // Ridges and valleys a few hundred cells wide, with fine-grained roughness.
      const double relief = std::sin(i * 0.003) * std::cos(j * 0.002);
      if (wide) {
        line32[j] = static_cast<std::int32_t>(120000 + 80000 * relief + (i * 7 + j * 13) % 500);
      } else {
        line16[j] = static_cast<std::uint16_t>(12000 + 8000 * relief + (i * 7 + j * 13) % 50);
      }
      if (floats) {
        // The centimetres fit a float exactly, so one float division gives
        // the float nearest to the metres.
        line_float[j] = static_cast<float>(line32[j]) / 100.0f;
      }
    }
    const std::size_t put = floats ? std::fwrite(line_float.data(), 4, line_float.size(), out)
                            : wide ? std::fwrite(line32.data(), 4, line32.size(), out)
                                   : std::fwrite(line16.data(), 2, line16.size(), out);
    if (put != static_cast<std::size_t>(side)) {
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
