// Long options shortened while only one still fits ("--out" for "--output"),
// and the nearest name offered for an unknown one.
#pragma once

#include <string>
#include <vector>

namespace tarnelo::cli {

// `arguments` with every shortened long option written out; `names` are the
// declared ones ("-o", "--output", ...). An ambiguous or unknown option
// raises UsageError.
std::vector<std::string> ExpandLongOptions(const std::vector<std::string>& arguments,
                                           const std::vector<std::string>& names);

}  // namespace tarnelo::cli
