// The cell formatter against the plainest reference there is: printf("%.*f")
// of the sample divided by the unit, a TAB after each cell, and the no-data
// text whole wherever a sample is void. Any difference aborts, so wrong text
// is found as well as memory faults.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ascii_grid_text.h"

namespace {

using tarnelo::CellFormat;

// The divisors of the units, then ones no unit has.
constexpr std::int32_t kDivisors[] = {1, 10, 100, 1000, 3, 7, 1000000, 2147483647};

// Any double bit for bit: infinities, NaNs and subnormals included.
double AnyDouble(FuzzedDataProvider& in) {
  const auto bits = in.ConsumeIntegral<std::uint64_t>();
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

std::string Printf(int decimals, double value) {
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

[[noreturn]] void Mismatch(const char* what, const CellFormat& format, std::string_view got,
                           std::string_view expected) {
  std::fprintf(stderr,
               "%s: divisor %d, %d decimals, no-data text of %zu characters\n"
               "got      %.*s\nexpected %.*s\n",
               what, format.Divisor, format.Decimals, format.NoDataText.size(),
               static_cast<int>(std::min<std::size_t>(got.size(), 300)), got.data(),
               static_cast<int>(std::min<std::size_t>(expected.size(), 300)), expected.data());
  std::abort();
}

// Walks a formatter's text cell by cell against the reference, so that no
// copy of a text of long no-data cells is made.
class Cells {
 public:
  Cells(const char* what, const CellFormat& format, std::string_view text)
      : what_(what), format_(format), text_(text) {}

  void Next(std::string_view cell) {
    const std::string_view got = text_.substr(at_, cell.size() + 1);
    if (got.substr(0, cell.size()) != cell || got.size() != cell.size() + 1 || got.back() != '\t') {
      Mismatch(what_, format_, text_.substr(at_), std::string(cell) + "\t");
    }
    at_ += cell.size() + 1;
  }
  void End() const {
    if (at_ != text_.size()) Mismatch(what_, format_, text_.substr(at_), "(the end)");
  }

 private:
  const char* what_;
  const CellFormat& format_;
  std::string_view text_;
  std::size_t at_ = 0;
};

// The cells formatted into exactly the room MeasureCells asks for, on the
// heap and left as it comes, so that a byte stored past it is reported; the
// count of cells it allows must be `cells`.
template <typename Sample>
std::string Formatted(const std::vector<Sample>& samples, const CellFormat& format,
                      std::size_t cells) {
  const tarnelo::CellsRoom room = tarnelo::MeasureCells(samples.data(), samples.size(), format);
  if (room.Cells != cells) {
    std::fprintf(stderr, "MeasureCells allows %zu cells, expected %zu\n", room.Cells, cells);
    std::abort();
  }
  const std::unique_ptr<char[]> buffer(new char[room.Bytes == 0 ? 1 : room.Bytes]);
  char* end = tarnelo::FormatCells(buffer.get(), buffer.get() + room.Bytes, samples.data(),
                                   room.Cells, format);
  return std::string(buffer.get(), end);
}

void CheckIntCells(const CellFormat& format, const std::vector<std::int32_t>& samples) {
  const std::string text = Formatted(samples, format, samples.size());
  Cells cells("FormatCells", format, text);
  for (const std::int32_t v : samples) {
    if (format.IntNoData && v == *format.IntNoData) {
      cells.Next(format.NoDataText);
    } else {
      cells.Next(Printf(format.Decimals, static_cast<double>(v) / format.Divisor));
    }
  }
  cells.End();
}

void CheckRealCells(const CellFormat& format, const std::vector<double>& samples) {
  std::size_t finite = 0;
  while (finite < samples.size() && !std::isinf(samples[finite])) ++finite;
  const std::string text = Formatted(samples, format, finite);
  Cells cells("FormatCells", format, text);
  for (std::size_t i = 0; i < finite; ++i) {
    const double v = samples[i];
    if (std::isnan(v) || (format.RealNoData && v == *format.RealNoData)) {
      cells.Next(format.NoDataText);
    } else {
      cells.Next(Printf(format.Decimals, v / format.Divisor));
    }
  }
  cells.End();
}

// The declared value with the cells' decimals when that text reads back as
// the value (no "inf" or "nan" words), otherwise the header's text.
void CheckNoDataCellText(double value, const CellFormat& format) {
  std::string expected = format.NoDataText;
  if (std::isfinite(value)) {
    const std::string text = Printf(format.Decimals, value);
    if (std::strtod(text.c_str(), nullptr) == value) expected = text;
  }
  const std::string got = tarnelo::NoDataCellText(value, format.NoDataText, format.Decimals);
  if (got != expected) Mismatch("NoDataCellText", format, got, expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  CellFormat format;
  format.Decimals = in.ConsumeIntegralInRange(0, 12);
  const std::size_t divisor = in.ConsumeIntegralInRange<std::size_t>(0, std::size(kDivisors));
  format.Divisor = divisor < std::size(kDivisors)
                       ? kDivisors[divisor]
                       : in.ConsumeIntegralInRange<std::int32_t>(1, 2147483647);

  // The no-data text: short and as given, or long (far beyond any number's
  // room) from a repeated piece.
  std::string noDataText = in.ConsumeRandomLengthString(40);
  if (in.ConsumeBool() && !noDataText.empty()) {
    const std::size_t length = in.ConsumeIntegralInRange<std::size_t>(0, 70000);
    while (noDataText.size() < length) noDataText += noDataText;
    noDataText.resize(length);
  }
  format.NoDataText = std::move(noDataText);
  if (in.ConsumeBool()) format.IntNoData = in.ConsumeIntegral<std::int32_t>();
  if (in.ConsumeBool()) format.RealNoData = AnyDouble(in);
  const double declared =
      in.ConsumeBool() ? AnyDouble(in) : in.ConsumeIntegralInRange(-100000, 100000) / 8.0;
  CheckNoDataCellText(declared, format);

  // Long no-data texts with few samples, so that a run stays cheap.
  const std::size_t most = format.NoDataText.size() > 1000 ? 8 : 4096;
  const int kind = in.ConsumeIntegralInRange(0, 3);
  if (kind == 0) {
    std::vector<std::int32_t> samples;
    while (in.remaining_bytes() > 0 && samples.size() < most) {
      samples.push_back(in.ConsumeIntegral<std::int32_t>());
    }
    CheckIntCells(format, samples);
    return 0;
  }
  std::vector<double> samples;
  while (in.remaining_bytes() > 0 && samples.size() < most) {
    switch (kind) {
      case 1:
        samples.push_back(AnyDouble(in));
        break;
      case 2: {  // any float, as 4-byte samples arrive
        const auto bits = in.ConsumeIntegral<std::uint32_t>();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        samples.push_back(v);
        break;
      }
      default:  // eighths, which tie at few decimals
        samples.push_back(in.ConsumeIntegral<std::int16_t>() / 8.0);
        break;
    }
  }
  CheckRealCells(format, samples);
  return 0;
}
