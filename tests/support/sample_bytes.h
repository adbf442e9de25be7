// Raw DEM bytes written as literals in the tests: samples in, the bytes of
// the file out (little-endian unless the name says otherwise).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnelo::testing {

inline std::string Int32s(const std::vector<std::int32_t>& samples) {
  std::string bytes;
  for (std::int32_t v : samples) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((u >> shift) & 0xFF);
  }
  return bytes;
}

inline std::string UInt16s(const std::vector<std::uint16_t>& samples) {
  std::string bytes;
  for (std::uint16_t v : samples) {
    bytes += static_cast<char>(v & 0xFF);
    bytes += static_cast<char>(v >> 8);
  }
  return bytes;
}

inline std::string Int16sBigEndian(const std::vector<std::int16_t>& samples) {
  std::string bytes;
  for (std::int16_t v : samples) {
    const auto u = static_cast<std::uint16_t>(v);
    bytes += static_cast<char>((u >> 8) & 0xFF);
    bytes += static_cast<char>(u & 0xFF);
  }
  return bytes;
}

}  // namespace tarnelo::testing
