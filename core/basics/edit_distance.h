// How far apart two words are, for naming the one a slip was meant to be.
#pragma once

#include <cstddef>
#include <string_view>

namespace tarnelo {

// Letters to change, add or drop to turn one word into the other.
std::size_t EditDistance(std::string_view a, std::string_view b);

}  // namespace tarnelo
