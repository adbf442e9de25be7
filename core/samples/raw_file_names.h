// What a raw file's name says of its samples, in one table: the Open
// dialog's filters, the command line's default type and its help all read it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "raw_samples.h"

namespace tarnelo {

struct RawNameRule {
  std::string_view Ending;      // matched in any letter case
  SampleType Type;
  std::string_view FilterName;  // the Open dialog's name for such files
};

// In the Open dialog's order: its first filter is the first rule.
inline constexpr std::array<RawNameRule, 2> kRawNameRules = {{
    {"_m4.raw", SampleType::Int32, "DEM_m4 [Name_m4]"},
    {"_m2.raw", SampleType::UInt16, "DEM_m2 [Name_m2]"},
}};

// Whether `text` ends in `end`, ASCII letters compared without regard to case.
bool EndsWithAnyCase(std::string_view text, std::string_view end);

// The sample type a file name tells by the rules' endings; nothing for any
// other name.
std::optional<SampleType> SampleTypeForName(std::string_view name);

// The Open dialog's filters: one for each rule, then every raw file.
std::string RawFileFilters();
// Sample type chosen by the Open dialog's filter (1-based, as the dialog
// counts): a rule's filter gives its type; any other index gives nothing:
// ask the user.
std::optional<SampleType> SampleTypeForFilter(int filterIndex);
// The filter a file of this name stands under when no Open dialog chose it
// (a file dropped on the main window): the first rule's whose ending the
// name has, in any case, else the generic one.
int FilterIndexForName(std::string_view name);

// The one meaning of a sample width in bytes, as the sample-width dialog and
// --bytes offer it: 2 is u16, 4 is i32; nothing for any other width.
std::optional<SampleType> SampleTypeForWidth(int bytes);
// Sample type from the sample-width dialog's answer: a dialog closed without
// a choice reads 4-byte samples.
SampleType SampleTypeFromAnswer(std::optional<SampleType> answer);

}  // namespace tarnelo
