#include "abbreviations.h"

#include <algorithm>

#include "edit_distance.h"
#include "options.h"

namespace tarnelo::cli {

// Long options may be shortened as long as one option still fits ("--out"
// for "--output"); an unknown one is refused with the nearest name.
std::vector<std::string> ExpandLongOptions(const std::vector<std::string>& arguments,
                                           const std::vector<std::string>& names) {
  std::vector<std::string> expanded;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    if (argument == "--") optionsEnded = true;
    if (optionsEnded || !argument.starts_with("--") || argument.size() == 2) {
      expanded.push_back(argument);
      continue;
    }
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const std::string rest = equals == std::string::npos ? std::string() : argument.substr(equals);
    std::vector<std::string> fits;
    for (const std::string& known : names) {
      if (known == name) fits = {known};
      if (known == name) break;
      if (known.starts_with("--") && known.starts_with(name)) fits.push_back(known);
    }
    // "--out" is "--output" even though "--output-dir" begins alike: the
    // shortest fit wins when every other fit begins with it.
    if (fits.size() > 1) {
      const std::string shortest =
          *std::min_element(fits.begin(), fits.end(),
                            [](const auto& a, const auto& b) { return a.size() < b.size(); });
      if (std::all_of(fits.begin(), fits.end(),
                      [&](const std::string& fit) { return fit.starts_with(shortest); })) {
        fits = {shortest};
      }
    }
    if (fits.size() == 1) {
      expanded.push_back(fits.front() + rest);
    } else if (fits.size() > 1) {
      std::string list;
      for (const std::string& fit : fits) list += (list.empty() ? "" : ", ") + fit;
      throw UsageError(name + " is ambiguous: it may be " + list);
    } else {
      std::string nearest;
      std::size_t distance = name.size() / 2 + 1;  // farther is no likely slip
      for (const std::string& known : names) {
        if (!known.starts_with("--")) continue;
        const std::size_t d = EditDistance(name, known);
        if (d < distance) {
          distance = d;
          nearest = known;
        }
      }
      throw UsageError("unknown option " + name +
                       (nearest.empty() ? std::string("; see --help")
                                        : "; did you mean " + nearest + "?"));
    }
  }
  return expanded;
}

}  // namespace tarnelo::cli
