/*
 * Finds a raw file's sample type from the ending of its name, the number of an Open dialog filter
 * or a width in bytes. Names and filters both go by kRawNameRules, so a rule's index plus one is
 * its filter number.
 */
#include "raw_file_names.h"

#include <algorithm>
#include <cstddef>

#include "number_text.h"

namespace tarnelo {

bool EndsWithAnyCase(std::string_view text, std::string_view end) {
  // Without this, a longer `end` would start the comparison before the text.
  if (text.size() < end.size()) return false;
  return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

std::optional<SampleType> SampleTypeForName(std::string_view name) {
  for (const RawNameRule& rule : kRawNameRules) {
    if (EndsWithAnyCase(name, rule.Ending)) return rule.Type;
  }
  return std::nullopt;
}

std::string RawFileFilters() {
  std::string filters;
  for (const RawNameRule& rule : kRawNameRules) {
    // The first rule gives "DEM_m4 [Name_m4]|*_m4.raw|".
    filters.append(rule.FilterName).append("|*").append(rule.Ending).append("|");
  }
  // Formats that describe themselves come after the designed filters, which
  // keep their order and numbers.
  return filters + "All DEMs in raw format|*.raw|SRTM tiles (*.hgt)|*.hgt|"
                   "ESRI raster with header (*.bil *.bip *.bsq *.flt *.dem)|*.bil;*.bip;*.bsq;*.flt;*.dem|"
                   "ENVI raster (*.img *.dat *.bin *.raw)|*.img;*.dat;*.bin;*.raw|"
                   "All files (*)|*";
}

std::optional<SampleType> SampleTypeForFilter(int filterIndex) {
  if (filterIndex < 1 || filterIndex > static_cast<int>(kRawNameRules.size())) return std::nullopt;
  return kRawNameRules[static_cast<std::size_t>(filterIndex - 1)].Type;
}

int FilterIndexForName(std::string_view name) {
  // "Hills_M2.RAW" meets the second rule and gives 2; "hills.raw" meets none and gives 3, the
  // filter for all raw DEMs.
  for (std::size_t i = 0; i < kRawNameRules.size(); ++i) {
    if (EndsWithAnyCase(name, kRawNameRules[i].Ending)) return static_cast<int>(i) + 1;
  }
  return static_cast<int>(kRawNameRules.size()) + 1;
}

std::optional<SampleType> SampleTypeForWidth(int bytes) {
  if (bytes == 2) return SampleType::UInt16;
  if (bytes == 4) return SampleType::Int32;
  return std::nullopt;
}

SampleType SampleTypeFromAnswer(std::optional<SampleType> answer) {
  // Width 4 has a type, so the dereference is valid.
  return answer.value_or(*SampleTypeForWidth(4));
}

}  // namespace tarnelo
