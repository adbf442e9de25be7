// An enum's words in one table: parsing, help, messages and JSON all read
// it, so that no word is typed twice.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarnelo {

template <typename E>
struct EnumWord {
  E Value;
  const char* Word;
};

template <typename E, std::size_t N>
using EnumWords = std::array<EnumWord<E>, N>;

// The value `word` names, matched exactly; nothing for any other word.
template <typename E, std::size_t N>
std::optional<E> ValueOfWord(const EnumWords<E, N>& words, std::string_view word) {
  for (const EnumWord<E>& entry : words) {
    if (word == entry.Word) return entry.Value;
  }
  return std::nullopt;
}

// The word of `value` (the first, where several name it).
template <typename E, std::size_t N>
const char* WordOfValue(const EnumWords<E, N>& words, E value) {
  for (const EnumWord<E>& entry : words) {
    if (entry.Value == value) return entry.Word;
  }
  return words.front().Word;
}

// "a, b, c or d"; "a or b" for two; `joint` in place of " or ".
template <typename E, std::size_t N>
std::string WordList(const EnumWords<E, N>& words, std::string_view joint = " or ") {
  std::string list;
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) list += i + 1 == N ? std::string(joint) : std::string(", ");
    list += words[i].Word;
  }
  return list;
}

}  // namespace tarnelo
