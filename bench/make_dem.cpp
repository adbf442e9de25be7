// Writes a terrain-like raw DEM of N x N samples for the comparison script,
// the same terrain in each type: 4-byte signed centimetres (int32), 2-byte
// unsigned decimetres (uint16, and int16be: signed, big-endian), 1-byte
// units of 8 m (uint8), and the centimetres divided by 100 as floats in
// metres (float32, float64).
//
// tiles16 and tiles16be make another terrain, as a mosaic of real 16-bit
// tiles looks: whole metres, signed, rough at every scale and noisy (up to
// 20 m either way, as radar DEMs are), with a flat sea at 0, land below sea
// level, tiles of 1201 samples missing whole and small holes, all voids at
// -32768.
//   make_dem N uint8|int16be|uint16|int32|float32|float64|tiles16|tiles16be OUTPUT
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

std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15u;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

// Between -1 and 1, fixed for each lattice point of each layer.
double Lattice(long x, long y, int layer) {
  const std::uint64_t key = static_cast<std::uint64_t>(x) * 0x1F1F1F1Fu ^
                            static_cast<std::uint64_t>(y) << 32 ^
                            static_cast<std::uint64_t>(layer) << 56;
  return static_cast<double>(Mix(key) >> 11) * 0x1p-52 - 1;
}

double Smooth(double t) { return t * t * (3 - 2 * t); }

// Value noise summed over octaves from `longest` cells down to 2, each
// octave's amplitude growing with its wavelength to the power 0.8 (as
// terrain's roughness does): one line at a time, each octave's lattice
// interpolated across lines once per line.
class Fractal {
 public:
  Fractal(long side, double longest, int layer) : side_(side) {
    for (double wavelength = longest; wavelength >= 2; wavelength /= 2) {
      octaves_.push_back({wavelength, std::pow(wavelength / longest, 0.8), layer++, {}});
    }
  }
  void Line(long i, std::vector<double>& heights) {
    heights.assign(static_cast<std::size_t>(side_), 0);
    for (Octave& o : octaves_) {
      const double y = i / o.wavelength;
      const long y0 = static_cast<long>(std::floor(y));
      const double ty = Smooth(y - y0);
      const long lattice = static_cast<long>(side_ / o.wavelength) + 2;
      o.across.resize(static_cast<std::size_t>(lattice));
      for (long x = 0; x < lattice; ++x) {
        const double a = Lattice(x, y0, o.layer);
        o.across[static_cast<std::size_t>(x)] = a + (Lattice(x, y0 + 1, o.layer) - a) * ty;
      }
      for (long j = 0; j < side_; ++j) {
        const double x = j / o.wavelength;
        const auto x0 = static_cast<std::size_t>(x);
        const double a = o.across[x0];
        heights[static_cast<std::size_t>(j)] +=
            o.amplitude * (a + (o.across[x0 + 1] - a) * Smooth(x - static_cast<double>(x0)));
      }
    }
  }

 private:
  struct Octave {
    double wavelength;
    double amplitude;
    int layer;
    std::vector<double> across;
  };
  long side_;
  std::vector<Octave> octaves_;
};

// The tiled terrain in whole metres, line after line.
class TiledTerrain {
 public:
  explicit TiledTerrain(long side) : side_(side), land_(side, 1024, 0), sea_(side, 1024, 100) {}

  void Line(long i, std::vector<std::int16_t>& line) {
    constexpr long kTileSide = 1201;
    constexpr std::int16_t kVoid = -32768;
    land_.Line(i, heights_);
    sea_.Line(i, water_);
    line.resize(static_cast<std::size_t>(side_));
    for (long j = 0; j < side_; ++j) {
      const auto k = static_cast<std::size_t>(j);
      const std::uint64_t tile = Mix(static_cast<std::uint64_t>(i / kTileSide) << 20 ^
                                     static_cast<std::uint64_t>(j / kTileSide));
      const std::uint64_t hole = Mix(static_cast<std::uint64_t>(i / 24) << 32 ^
                                     static_cast<std::uint64_t>(j / 24) ^ 0xABCDu);
      if (tile % 6 == 0 || hole % 300 == 0) {
        line[k] = kVoid;  // a missing tile, or a hole in one
      } else if (water_[k] < -0.35) {
        line[k] = 0;  // the sea
      } else {
        const auto noise =
            static_cast<long>(Mix(static_cast<std::uint64_t>(i * side_ + j)) % 41) - 20;
        line[k] = static_cast<std::int16_t>(std::lround(1200 + 2500 * heights_[k]) + noise);
      }
    }
  }

 private:
  long side_;
  Fractal land_;
  Fractal sea_;
  std::vector<double> heights_;
  std::vector<double> water_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string type = argc == 4 ? argv[2] : "";
  const long side = argc == 4 ? std::strtol(argv[1], nullptr, 10) : 0;
  const bool tiled = type == "tiles16" || type == "tiles16be";
  const bool known = type == "uint8" || type == "int16be" || type == "uint16" || type == "int32" ||
                     type == "float32" || type == "float64" || tiled;
  if (side <= 0 || !known) {
    std::fprintf(stderr,
                 "usage: make_dem N uint8|int16be|uint16|int32|float32|float64|tiles16|tiles16be "
                 "OUTPUT\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[3], "wb");
  if (!out) {
    std::perror(argv[3]);
    return 1;
  }
  std::vector<unsigned char> line;
  TiledTerrain terrain(side);
  std::vector<std::int16_t> metres;
  for (long i = 0; i < side; ++i) {
    line.clear();
    if (tiled) terrain.Line(i, metres);
    for (long j = 0; j < side && tiled; ++j) {
      Put(line, metres[static_cast<std::size_t>(j)], type == "tiles16be");
    }
    for (long j = 0; j < side && !tiled; ++j) {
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
