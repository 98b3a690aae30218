// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

// What bounds the memory the input takes, at a terminal as in a pipe.
namespace console {

// The longest word read whole; a longer one is not a number. Large enough
// for a 100,000-digit number, small enough to bound the memory.
inline constexpr std::size_t kLongestWord = std::size_t{1} << 20;

// The most a line edited at a terminal holds. A word of kLongestWord still
// fits whole with 64 KiB of words after it, and one longer shows as such
// (it is not a number); keys past it are not taken, so that memory stays
// bounded at a terminal as in a pipe, where words leave as they are read.
inline constexpr std::size_t kLongestLine = kLongestWord + (std::size_t{1} << 16);

}  // namespace console
