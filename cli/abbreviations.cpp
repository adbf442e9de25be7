#include "abbreviations.h"

#include <algorithm>

#include "options.h"

namespace tarnelo::cli {

namespace {

std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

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
