// The number text rules without their leniency, for values that arrive as
// whole words (command-line options), where "30x" or "1e400" must be refused
// rather than read as 30 or infinity.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnelo {

// The whole text is an optional sign and decimal digits, within the signed
// 32-bit range; otherwise nothing.
std::optional<std::int32_t> ParseWholeInt(std::string_view text);

// The whole text is a number as TextToReal reads it (no blanks around it) and
// its value is finite; otherwise nothing.
std::optional<double> ParseWholeReal(std::string_view text);

}  // namespace tarnelo
