// The obvious way to write an ESRI ASCII grid, as a yardstick: one
// fprintf("%.6f\t") per sample through stdio.
//   naive_writer RAW 2|4 DIVISOR LINES COLUMNS XLL YLL CELLSIZE OUTPUT
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Copies the grid from raw to text one line at a time, so memory holds a single line of samples
// however many lines there are. The exit code is 2 for a wrong argument count and 1 when a file
// fails to open, the input ends early or the output fails to close.
int main(int argc, char** argv) {
  if (argc != 10) {
    std::fprintf(stderr, "usage: naive_writer RAW 2|4 DIVISOR LINES COLUMNS XLL YLL CELLSIZE OUTPUT\n");
    return 2;
  }
  const int width = std::atoi(argv[2]);
  const double divisor = std::atof(argv[3]);
  const long lines = std::atol(argv[4]);
  const long columns = std::atol(argv[5]);
  std::FILE* in = std::fopen(argv[1], "rb");
  std::FILE* out = std::fopen(argv[9], "wb");
  if (!in || !out) {
    std::perror("naive_writer");
    return 1;
  }
  std::fprintf(out, "ncols %ld\r\nnrows %ld\r\nxllcorner %.6f\r\nyllcorner %.6f\r\ncellsize %.6f\r\n"
                    "nodata_value -9999.9999\r\n",
               columns, lines, std::atof(argv[6]), std::atof(argv[7]), std::atof(argv[8]));
  std::vector<std::int32_t> line32(static_cast<std::size_t>(columns));
  std::vector<std::uint16_t> line16(static_cast<std::size_t>(columns));
  for (long i = 0; i < lines; ++i) {
    // Width 2 reads unsigned samples and any other width signed 4-byte ones, both in the machine's
    // own byte order.
    const std::size_t got = width == 2 ? std::fread(line16.data(), 2, line16.size(), in)
                                       : std::fread(line32.data(), 4, line32.size(), in);
    if (got != static_cast<std::size_t>(columns)) {
      std::fprintf(stderr, "naive_writer: %s is too short\n", argv[1]);
      return 1;
    }
    for (long j = 0; j < columns; ++j) {
      // Both sample types fit a double exactly; 12345 with divisor 100 is written as 123.450000
      // and a tab.
      const double sample = width == 2 ? line16[j] : line32[j];
      std::fprintf(out, "%.6f\t", sample / divisor);
    }
    std::fputs("\r\n", out);
  }
  std::fclose(in);
  // Closing flushes what stdio still buffers, so a write that fails this late still gives exit
  // code 1.
  return std::fclose(out) == 0 ? 0 : 1;
}
