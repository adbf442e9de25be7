// The manual page and the bash completion against the options the program
// declares: an option added, renamed or removed in the command line must be
// added, renamed or removed in both files too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"

namespace tarnelo::cli {
namespace {

// The tests are compiled from the source tree, so the files are found beside
// this one; no build setting has to carry their paths.
const std::filesystem::path kCliSources =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "cli";
const std::filesystem::path kManualPage = kCliSources / "tarnelo-convert.1";
const std::filesystem::path kCompletion = kCliSources / "tarnelo-convert.bash-completion";

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A request line's macro: ".TP 8" gives ".TP".
std::string Macro(const std::string& line) { return line.substr(0, line.find(' ')); }

// The words of a roff text line once quotes and font changes are gone, with
// "\-" read as the minus sign it prints. A bare "-" prints as a hyphen, which
// a reader cannot type back as an option, so it is reported in `bareMinus`.
std::vector<std::string> RoffWords(const std::string& text, bool& bareMinus) {
  std::string plain;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (c == '\\' && k + 1 < text.size()) {
      const char next = text[++k];
      if (next == '-') {
        plain += '-';
      } else if (next == 'f' && k + 1 < text.size()) {
        // \fB, \f(CW, \f[B]: a font change prints nothing.
        if (text[k + 1] == '(') {
          k += 3;
        } else if (text[k + 1] == '[') {
          k = text.find(']', k);
          if (k == std::string::npos) k = text.size();
        } else {
          ++k;
        }
      } else {
        plain += ' ';  // another escape: not part of an option's name
      }
    } else if (c == '-') {
      bareMinus = true;
      plain += '-';
    } else if (c == '"' || c == ',') {
      plain += ' ';
    } else {
      plain += c;
    }
  }
  std::vector<std::string> words;
  std::istringstream in(plain);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool IsOptionName(const std::string& word) {
  if (word.size() < 2 || word[0] != '-' || word == "--") return false;
  return std::all_of(word.begin() + 1, word.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-';
  });
}

// The option names of the manual page's OPTIONS section, each from an item's
// heading: a ".TP" line followed by a ".B", ".BI" or ".BR" line.
std::set<std::string> ManualPageOptions(const std::string& page) {
  const std::vector<std::string> lines = Lines(page);
  std::set<std::string> names;
  bool inOptions = false;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (Macro(lines[k]) == ".SH") inOptions = lines[k] == ".SH OPTIONS";
    if (!inOptions || Macro(lines[k]) != ".TP" || k + 1 == lines.size()) continue;
    const std::string& heading = lines[k + 1];
    const std::string macro = Macro(heading);
    if (macro != ".B" && macro != ".BI" && macro != ".BR") continue;
    bool bareMinus = false;
    for (const std::string& word : RoffWords(heading.substr(macro.size()), bareMinus)) {
      if (IsOptionName(word)) names.insert(word);
    }
    EXPECT_FALSE(bareMinus) << "write minus signs as \\- in " << kManualPage << ": " << heading;
  }
  return names;
}

// The words of the completion's list of options: local options="...".
std::set<std::string> CompletionOptions(const std::string& script) {
  const std::string start = "local options=\"";
  const std::size_t begin = script.find(start);
  EXPECT_NE(begin, std::string::npos) << "no " << start << "...\" in " << kCompletion;
  if (begin == std::string::npos) return {};
  const std::size_t end = script.find('"', begin + start.size());
  EXPECT_NE(end, std::string::npos) << "unterminated option list in " << kCompletion;
  std::istringstream in(script.substr(begin + start.size(), end - begin - start.size()));
  std::set<std::string> names;
  for (std::string word; in >> word;) names.insert(word);
  return names;
}

std::set<std::string> DeclaredOptions() {
  const std::vector<std::string> declared = OptionNames();
  return {declared.begin(), declared.end()};
}

TEST(Documentation, OptionNamesAreListed) {
  // Without this an empty list would let the checks below pass vacuously.
  const std::vector<std::string> declared = OptionNames();
  for (const char* name : {"-h", "--help", "--version", "-o", "--output", "-u", "--unit"}) {
    EXPECT_NE(std::find(declared.begin(), declared.end(), name), declared.end()) << name;
  }
  for (const std::string& name : declared) EXPECT_TRUE(IsOptionName(name)) << name;
}

TEST(Documentation, ManualPageHasAnItemForEveryOption) {
  const std::set<std::string> declared = DeclaredOptions();
  const std::set<std::string> documented = ManualPageOptions(ReadText(kManualPage));
  for (const std::string& name : declared) {
    EXPECT_EQ(documented.count(name), 1u)
        << name << " has no .TP item with a .B or .BI heading in the OPTIONS section of "
        << kManualPage;
  }
  for (const std::string& name : documented) {
    EXPECT_EQ(declared.count(name), 1u)
        << kManualPage << " documents " << name << ", which the program does not declare";
  }
}

TEST(Documentation, CompletionOffersEveryOption) {
  const std::set<std::string> declared = DeclaredOptions();
  const std::set<std::string> offered = CompletionOptions(ReadText(kCompletion));
  for (const std::string& name : declared) {
    EXPECT_EQ(offered.count(name), 1u) << name << " is missing from the options of " << kCompletion;
  }
  for (const std::string& name : offered) {
    EXPECT_EQ(declared.count(name), 1u)
        << kCompletion << " offers " << name << ", which the program does not declare";
  }
}

// The roff arguments of a request line: blank-separated, or quoted.
std::vector<std::string> RequestArguments(const std::string& line) {
  std::vector<std::string> arguments;
  std::size_t k = line.find(' ');
  while (k != std::string::npos && k < line.size()) {
    while (k < line.size() && line[k] == ' ') ++k;
    if (k == line.size()) break;
    std::size_t end;
    if (line[k] == '"') {
      end = line.find('"', k + 1);
      arguments.push_back(line.substr(k + 1, end == std::string::npos ? end : end - k - 1));
      k = end == std::string::npos ? end : end + 1;
    } else {
      end = line.find(' ', k);
      arguments.push_back(line.substr(k, end == std::string::npos ? end : end - k));
      k = end;
    }
  }
  return arguments;
}

TEST(Documentation, ManualPageCarriesTheVersion) {
  const std::vector<std::string> lines = Lines(ReadText(kManualPage));
  const auto title = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& line) { return Macro(line) == ".TH"; });
  ASSERT_NE(title, lines.end()) << "no .TH line in " << kManualPage;
  // The version as a word of its own: "0.1.0" must not pass for "10.1.0".
  bool found = false;
  for (const std::string& argument : RequestArguments(*title)) {
    std::istringstream words(argument);
    for (std::string word; words >> word;) found = found || word == TARNELO_TEST_VERSION;
  }
  EXPECT_TRUE(found) << "the .TH line of " << kManualPage << " does not carry version "
                     << TARNELO_TEST_VERSION << ": " << *title;
}

}  // namespace
}  // namespace tarnelo::cli
