// A value read from a header with the line it stood on, counted from 1, for
// messages.
#pragma once

namespace tarnelo {

template <typename T>
struct HeaderEntry {
  T Value{};
  int Line = 0;
};

}  // namespace tarnelo
