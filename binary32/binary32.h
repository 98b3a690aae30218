// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#if !defined(__SIZEOF_INT128__)
#include <boost/multiprecision/cpp_int.hpp>
#endif

// What the number texts and the solver both know of a binary32 value: its
// fields, its value as m * 2^e, the bit casts, and the 128-bit integers
// and the rounding that exact work on such values needs.
namespace binary32 {

// ---- The fields.
inline constexpr int kFractionBits = 23;
inline constexpr std::uint32_t kSign = 0x80000000U;
inline constexpr std::uint32_t kMagnitude = ~kSign;
inline constexpr std::uint32_t kFraction = (std::uint32_t{1} << kFractionBits) - 1;
inline constexpr std::uint32_t kImplicitBit = std::uint32_t{1} << kFractionBits;
inline constexpr std::uint32_t kInfinity = 0x7F800000U;  // the largest field, no fraction
inline constexpr std::uint32_t kQuiet = kImplicitBit >> 1;
inline constexpr std::uint32_t kLargestField = kInfinity >> kFractionBits;
inline constexpr int kBias = 127;
// The exponent of the last significand bit of a subnormal (field 0), and
// field - kLastBitBias that of a normal value.
inline constexpr int kLastBitBias = kBias + kFractionBits;
inline constexpr int kLeastExponent = 1 - kLastBitBias;  // -149

constexpr std::uint32_t field_of(std::uint32_t bits) { return (bits >> kFractionBits) & kLargestField; }
// The exponent of the last significand bit by the field: field 0 (the
// subnormals) has field 1's.
constexpr int last_bit_exponent(std::uint32_t field) { return static_cast<int>(field == 0 ? 1 : field) - kLastBitBias; }
constexpr bool is_nan(std::uint32_t bits) { return (bits & kMagnitude) > kInfinity; }

// ---- The bit casts.
inline std::uint32_t bits_of(float v) {
    std::uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

inline float float_of(std::uint32_t b) {
    float v = 0.0F;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// ---- The value. The magnitude of a finite pattern as m * 2^e with
// m < 2^24: the implicit bit joined to a normal's fraction, a subnormal's
// fraction as it stands (so m is not normalized, and 0 for a zero).
struct Split {
    std::uint32_t m = 0;
    int e = 0;
};

constexpr Split split(std::uint32_t bits) {
    const std::uint32_t field = field_of(bits);
    const std::uint32_t fraction = bits & kFraction;
    if (field == 0) {
        return {fraction, kLeastExponent};
    }
    return {fraction | kImplicitBit, static_cast<int>(field) - kLastBitBias};
}

// ---- 128 bits: the compiler's own integer where it has one (64-bit
// targets), else Boost.Multiprecision's fixed-width one (header-only, and
// exact alike; only slower), so that every target does the same work.
#if defined(__SIZEOF_INT128__)
__extension__ using Wide = unsigned __int128;
#else
using Wide = boost::multiprecision::uint128_t;
#endif

// The helpers take either 128-bit type, so that the tests hold Boost's to
// the compiler's where both exist; never a narrower integer.
template <class Int128>
using If128 = std::enable_if_t<!std::is_arithmetic_v<Int128> || (sizeof(Int128) > 8), int>;

template <class Int128, If128<Int128> = 0>
constexpr std::uint64_t low_half(const Int128& a) {
    return static_cast<std::uint64_t>(a);
}
template <class Int128, If128<Int128> = 0>
constexpr std::uint64_t high_half(const Int128& a) {
    return static_cast<std::uint64_t>(a >> 64);
}

// The number of bits up to the highest set one; w is not zero (the texts'
// hot path asks no more).
constexpr int bit_length(std::uint64_t w) { return 64 - __builtin_clzll(w); }
// The same for 128 bits, where 0 has none.
template <class Int128, If128<Int128> = 0>
constexpr int bit_length(const Int128& a) {
    const std::uint64_t hi = high_half(a);
    if (hi != 0) {
        return 128 - __builtin_clzll(hi);
    }
    const std::uint64_t lo = low_half(a);
    return lo != 0 ? 64 - __builtin_clzll(lo) : 0;
}

// ---- The rounding. v with its lowest `drop` bits dropped (0 < drop <
// the type's width), rounded to nearest, ties to even; `sticky` tells that
// something not zero lies below v's last bit. The result may carry into
// one bit more than v >> drop has: the caller moves it into the exponent.
template <class Int>
constexpr Int round_half_even(const Int& v, int drop, bool sticky) {
    const Int kept = v >> drop;
    const Int rest = v & ((Int{1} << drop) - 1);
    const Int half = Int{1} << (drop - 1);
    const bool up = rest > half || (rest == half && (sticky || (kept & 1U) != 0));
    return up ? kept + 1 : kept;
}

}  // namespace binary32
