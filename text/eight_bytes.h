// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstring>

// Eight characters as one 64-bit word, the first in the low byte on any
// byte order: how the word readers and the number texts handle them at once.
namespace text {

inline std::uint64_t load_eight(const char* at) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, at, sizeof bytes);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    bytes = __builtin_bswap64(bytes);
#endif
    return bytes;
}

inline void store_eight(char* at, std::uint64_t bytes) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    bytes = __builtin_bswap64(bytes);
#endif
    std::memcpy(at, &bytes, sizeof bytes);
}

}  // namespace text
