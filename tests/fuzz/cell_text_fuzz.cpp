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

void CheckIntCells(const CellFormat& format, const std::vector<std::int32_t>& samples) {
  std::vector<std::string> numbers;  // empty for no-data cells
  for (const std::int32_t v : samples) {
    const bool noData = format.IntNoData && v == *format.IntNoData;
    numbers.push_back(noData ? "" : Printf(format.Decimals, static_cast<double>(v) / format.Divisor));
  }
  const auto expect = [&](Cells cells) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const bool noData = format.IntNoData && samples[i] == *format.IntNoData;
      cells.Next(noData ? std::string_view(format.NoDataText) : std::string_view(numbers[i]));
    }
    cells.End();
  };
  // Exactly the room the contract asks for, on the heap and left as it
  // comes, so that a byte stored past it is reported.
  const std::size_t room = samples.size() * tarnelo::MaxIntCellChars(format);
  const std::unique_ptr<char[]> buffer(new char[room == 0 ? 1 : room]);
  const char* end = tarnelo::FormatIntCells(buffer.get(), samples.data(), samples.size(), format);
  expect(Cells("FormatIntCells", format,
               std::string_view(buffer.get(), static_cast<std::size_t>(end - buffer.get()))));

  std::string appended = "x";
  tarnelo::AppendIntCells(appended, samples.data(), samples.size(), format);
  if (appended[0] != 'x') Mismatch("AppendIntCells", format, appended, "x...");
  expect(Cells("AppendIntCells", format, std::string_view(appended).substr(1)));
}

void CheckRealCells(const CellFormat& format, const std::vector<double>& samples) {
  std::string appended = "x";
  const std::size_t done = tarnelo::AppendRealCells(appended, samples.data(), samples.size(), format);
  std::size_t finite = 0;
  while (finite < samples.size() && !std::isinf(samples[finite])) ++finite;
  if (done != finite) {
    std::fprintf(stderr, "AppendRealCells wrote %zu cells, expected %zu\n", done, finite);
    std::abort();
  }
  if (appended[0] != 'x') Mismatch("AppendRealCells", format, appended, "x...");
  Cells cells("AppendRealCells", format, std::string_view(appended).substr(1));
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

  // The no-data text: short and as given, or long (far beyond the real
  // cells' 16 KB buffer) from a repeated piece.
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
