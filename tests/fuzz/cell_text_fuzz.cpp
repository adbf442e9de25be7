// The cell formatter against the plainest reference there is: printf("%.*f")
// of the sample divided by the unit, a TAB after each cell, and the no-data
// text whole wherever a sample is void. Any difference aborts, so wrong text
// is found as well as memory faults.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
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

[[noreturn]] void Mismatch(const char* what, const CellFormat& format, const std::string& got,
                           const std::string& expected) {
  std::fprintf(stderr,
               "%s: divisor %d, %d decimals, no-data text of %zu characters\n"
               "got      %.300s\nexpected %.300s\n",
               what, format.Divisor, format.Decimals, format.NoDataText.size(), got.c_str(),
               expected.c_str());
  std::abort();
}

void CheckIntCells(const CellFormat& format, const std::vector<std::int32_t>& samples) {
  std::string expected;
  for (const std::int32_t v : samples) {
    expected += format.IntNoData && v == *format.IntNoData
                    ? format.NoDataText
                    : Printf(format.Decimals, static_cast<double>(v) / format.Divisor);
    expected += '\t';
  }
  // Exactly the room the contract asks for, on the heap, so that a byte
  // stored past it is reported.
  const std::size_t room = samples.size() * tarnelo::MaxIntCellChars(format);
  const auto buffer = std::make_unique<char[]>(room == 0 ? 1 : room);
  const char* end = tarnelo::FormatIntCells(buffer.get(), samples.data(), samples.size(), format);
  const std::string formatted(buffer.get(), static_cast<std::size_t>(end - buffer.get()));
  if (formatted != expected) Mismatch("FormatIntCells", format, formatted, expected);

  std::string appended = "x";
  tarnelo::AppendIntCells(appended, samples.data(), samples.size(), format);
  if (appended != "x" + expected) Mismatch("AppendIntCells", format, appended, "x" + expected);
}

void CheckRealCells(const CellFormat& format, const std::vector<double>& samples) {
  std::string expected = "x";
  std::size_t finite = 0;
  for (const double v : samples) {
    if (std::isinf(v)) break;
    expected += std::isnan(v) || (format.RealNoData && v == *format.RealNoData)
                    ? format.NoDataText
                    : Printf(format.Decimals, v / format.Divisor);
    expected += '\t';
    ++finite;
  }
  std::string appended = "x";
  const std::size_t done = tarnelo::AppendRealCells(appended, samples.data(), samples.size(), format);
  if (done != finite) {
    std::fprintf(stderr, "AppendRealCells wrote %zu cells, expected %zu\n", done, finite);
    std::abort();
  }
  if (appended != expected) Mismatch("AppendRealCells", format, appended, expected);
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
  const std::size_t most = format.NoDataText.size() > 1000 ? 64 : 4096;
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
