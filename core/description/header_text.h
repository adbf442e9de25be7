// What the readers of header, world and frame-size files share: the UTF-8
// byte-order mark some editors put first, the excerpt of a value that a
// message shows, and the value of one entry read as a count, a number or
// one of its key's words, refused in one line that names the file, the line
// and the key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "header_entry.h"
#include "number_text.h"

namespace tarnelo {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// `text` without a byte-order mark at its start.
std::string_view WithoutByteOrderMark(std::string_view text);

// Text as a message shows it: its first 40 bytes, control characters as
// "?", "..." after what is cut, so that the message stays one line however
// long or odd the file is.
std::string Excerpt(std::string_view text);
// The same in double quotes.
std::string QuotedExcerpt(std::string_view text);

// A key no reader knows, where it stands.
struct UnknownKey {
  int Line;
  std::string Name;  // as written
};

// "header file "PATH" has no KEY", and when one of `unknown` looks like a
// slip of it ("NCOL", "NROWS:"), which: " (is "NCOL" on line 2 meant?)".
std::string MissingKey(const std::string& path, std::string_view key,
                       const std::vector<UnknownKey>& unknown);

// One entry's value, and how to name it in a message: "header file "PATH",
// line N: NAME PROBLEM".
struct HeaderValue {
  const std::string& Path;
  int Line;           // of the key, from 1
  std::string Name;   // the key as the message names it
  std::string_view Value;  // trimmed

  [[noreturn]] void Refuse(const std::string& problem) const;

  // A whole number from `least` up to `most`.
  std::uint64_t Count(std::uint64_t least, std::uint64_t most) const;
  template <typename T>
  HeaderEntry<T> CountEntry(std::uint64_t least, std::uint64_t most) const {
    return {static_cast<T>(Count(least, most)), Line};
  }
  HeaderEntry<double> Number() const;
  // One of `words` in any letter case, else refused as not `expected`.
  template <typename T, std::size_t N>
  HeaderEntry<T> Word(const std::pair<const char*, T> (&words)[N], const char* expected) const {
    const std::string lower = LowerCase(Value);
    for (const auto& [word, meaning] : words) {
      if (lower == word) return {meaning, Line};
    }
    Refuse(QuotedExcerpt(Value) + " is not " + expected);
  }
};

}  // namespace tarnelo
