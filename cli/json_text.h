// Text for tarnelo-convert's JSON lines (--info --json).
#pragma once

#include <string>
#include <string_view>

namespace tarnelo::cli {

// A JSON string: quotes, backslashes and control characters escaped. A byte
// that is no part of UTF-8 (file names are bytes) becomes \udcXX, the lone
// surrogate that Python's "surrogateescape" turns back into the byte.
std::string JsonText(std::string_view text);

// The opening of an input's JSON object, its "input" member; a name that is
// not UTF-8 also comes whole as "input_base64", for readers (jq) that cannot
// keep a lone surrogate.
std::string JsonInput(const std::string& path);

}  // namespace tarnelo::cli
