// SPDX-License-Identifier: MIT
#include "text/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "binary32/binary32.h"
#include "text/eight_bytes.h"
#include "text/powers_of_five.h"

namespace text {

namespace {

// ---- "%g" of a binary32 value in integer arithmetic ----
//
// A finite non-zero float is m·2^e with m < 2^24. Its text is fixed by its
// decimal exponent x (10^x <= |v| < 10^(x+1)) and the six digits
// D = round(|v|·10^(5-x)), rounded half to even on the exact value; a D of
// 10^6 (999999.5 and the like) becomes 10^5 with x one larger.
//
// x comes from a table by binade: a binade [2^E, 2^(E+1)) holds at most one
// power of ten, so x is floor(log10(2^E)) or one more, and the float's own
// bit pattern, compared with the binade's threshold pattern, tells which.
//
// The digits: with k = 5 - x, |v|·10^k = m·5^k·2^(e+k) for k >= 0 and
// m·2^(e-q)/5^q for q = -k > 0. Both are exact integer work: a product
// shifted right, or a quotient, whose remainder gives the rounding. Across
// the float range the product reaches 2^125 and the dividend 2^96; the
// values a session shows (|x| up to a dozen or so) stay within 64 bits, and
// only the ends of the range take the 128-bit path.

using binary32::bit_length;
using binary32::high_half;
using binary32::low_half;
using binary32::Wide;
using wide::kMaxPower;
using wide::kNarrowPowers;
using wide::kPowersOfFive;

// The integer part of m·2^e·10^k and where the fraction lies against one
// half: below (-1), exactly half (0) or above (1).
struct Scaled {
    std::uint64_t whole = 0;
    int fraction = -1;
};

constexpr int against_half(Wide remainder, Wide half) {
    if (remainder < half) {
        return -1;
    }
    return half < remainder ? 1 : 0;
}

constexpr int against_half(std::uint64_t remainder, std::uint64_t divisor) {
    // 2·remainder against the divisor, without overflowing the doubling.
    const std::uint64_t rest = divisor - remainder;
    if (remainder < rest) {
        return -1;
    }
    return remainder > rest ? 1 : 0;
}

// The result is below 10^7 for every call made: |v|·10^k is near 10^5.
constexpr Scaled scale(std::uint32_t m, int e, int k) {
    if (k >= 0) {
        // m·5^k shifted right by s = -(e + k); s is positive, since such
        // values are below 10^6 < 2^24·2^(-k).
        const int s = -(e + k);
        if (k <= 17) {
            // m < 2^24 and 5^17 < 2^40: the product fits.
            const std::uint64_t n = m * low_half(kPowersOfFive[k]);
            const std::uint64_t rest = n & ((std::uint64_t{1} << s) - 1);
            const std::uint64_t half = std::uint64_t{1} << (s - 1);
            return {n >> s, rest < half ? -1 : (rest > half ? 1 : 0)};
        }
        // m·5^(k-c) fits in 64 bits (the whole product stays below 2^125),
        // and so does 5^c.
        const int c = k < kNarrowPowers ? k : kNarrowPowers;
        const std::uint64_t head = m * low_half(kPowersOfFive[k - c]);
        const Wide n = Wide{head} * low_half(kPowersOfFive[c]);
        const Wide half = Wide{1} << (s - 1);
        return {low_half(n >> s), against_half(n & ((Wide{1} << s) - 1), half)};
    }
    const int q = -k;
    const int t = e - q;
    if (t < 0) {
        // m / (5^q·2^-t): that divisor is m over the result, below 2^8.
        const std::uint64_t divisor = low_half(kPowersOfFive[q]) << -t;
        return {m / divisor, against_half(m % divisor, divisor)};
    }
    if (q <= 18) {
        // m·2^t is the result times 5^q < 2^42: below 2^62.
        const std::uint64_t n = std::uint64_t{m} << t;
        const std::uint64_t divisor = low_half(kPowersOfFive[q]);
        return {n / divisor, against_half(n % divisor, divisor)};
    }
    // A dividend of up to 2^96 over 5^q >= 2^44: the quotient, at most two
    // short, from the top 64 bits of both, then made exact on the remainder.
    const Wide dividend = Wide{m} << t;
    const Wide divisor = kPowersOfFive[q];
    const int r = bit_length(dividend) > 64 ? bit_length(dividend) - 64 : 0;
    std::uint64_t whole = low_half(dividend >> r) / (low_half(divisor >> r) + 1);
    Wide rest = dividend - static_cast<Wide>(whole) * divisor;
    while (rest >= divisor) {
        rest -= divisor;
        ++whole;
    }
    // 2·rest against the divisor, as rest against divisor - rest.
    const Wide other = divisor - rest;
    return {whole, rest < other ? -1 : (other < rest ? 1 : 0)};
}

using binary32::split;
using binary32::Split;

// The binades, smallest first: 23 of subnormals (by the bit length of m)
// and 254 of normals (by the biased exponent).
constexpr int kBinades = 23 + 254;

[[gnu::noinline]] int subnormal_binade(std::uint32_t magnitude) {
    int bits = 0;
    for (std::uint32_t top = magnitude; top != 0; top >>= 1) {
        ++bits;
    }
    return bits - 1;
}

int binade_of(std::uint32_t magnitude) {
    // No sign bit: the field is all above the fraction.
    const std::uint32_t biased = magnitude >> binary32::kFractionBits;
    return biased != 0 ? static_cast<int>(biased) + 22 : subnormal_binade(magnitude);
}

// The first pattern of binade b.
constexpr std::uint32_t binade_start(int b) {
    return b < 23 ? std::uint32_t{1} << b : static_cast<std::uint32_t>(b - 22) << binary32::kFractionBits;
}

struct Decade {
    int exponent = 0;             // floor(log10) of the binade's lowest value
    std::uint32_t threshold = 0;  // the first pattern at or above the next power of ten
};

constexpr std::array<Decade, kBinades> kDecades = [] {
    std::array<Decade, kBinades> decades{};
    for (int b = 0; b < kBinades; ++b) {
        // The binade's patterns run from first to last; it is 2^E up.
        const std::uint32_t first = binade_start(b);
        const std::uint32_t last = b < 22 ? (std::uint32_t{2} << b) - 1 : first | binary32::kFraction;
        const int power = b + binary32::kLeastExponent;
        // floor(E·log10(2)) by the usual fixed-point approximation; the
        // check below confirms it on every binade.
        const int exponent = power >= 0 ? (power * 78913) >> 18 : -((-power * 78913 + (1 << 18) - 1) >> 18);
        // With k = 4 - exponent, |v|·10^k reaches 10^5 exactly when |v|
        // reaches 10^(exponent+1).
        const int k = 4 - exponent;
        const auto reaches = [k](std::uint32_t pattern) {
            const Split f = split(pattern);
            return scale(f.m, f.e, k).whole >= 100000;
        };
        std::uint32_t low = first;
        std::uint32_t high = last + 1;  // the answer lies in [low, high]
        while (low < high) {
            const std::uint32_t middle = low + (high - low) / 2;
            if (reaches(middle)) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        decades[b] = {exponent, low};
    }
    return decades;
}();

// The exponent of every binade's first value is right: its six digits,
// scaled by that exponent, lie in [10^5, 10^6).
constexpr bool decades_hold() {
    for (int b = 0; b < kBinades; ++b) {
        const Split f = split(binade_start(b));
        const std::uint64_t whole = scale(f.m, f.e, 5 - kDecades[b].exponent).whole;
        if (whole < 100000 || whole >= 1000000) {
            return false;
        }
    }
    return true;
}
static_assert(decades_hold());

// "00" to "99" as two characters in the low bytes of a word, the first
// lowest: a text built in a register, first character in the low byte.
constexpr std::array<std::uint16_t, 100> kPairs = [] {
    std::array<std::uint16_t, 100> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[i] = static_cast<std::uint16_t>(('0' + i / 10) | ('0' + i % 10) << 8);
    }
    return pairs;
}();

constexpr std::uint64_t word(const char (&text)[9]) {
    std::uint64_t w = 0;
    for (int i = 7; i >= 0; --i) {
        w = w << 8 | static_cast<unsigned char>(text[i]);
    }
    return w;
}

// The six digits of |v| rounded half to even, with its decimal exponent.
// The usual values (10^-12 to 10^6) take one 64-bit product and a shift,
// those up to 10^24 one 64-bit quotient, each rounded without a branch (a
// branch on the remainder goes either way at random); the rest go through
// scale().
struct Digits {
    std::uint32_t digits = 0;
    int exponent = 0;
};

// The rest of the range, kept out of line so that the usual path needs
// few registers.
[[gnu::noinline]] std::uint32_t rounded(std::uint32_t m, int e, int k) {
    const Scaled scaled = scale(m, e, k);
    const bool up = scaled.fraction > 0 || (scaled.fraction == 0 && (scaled.whole & 1U) != 0);
    return static_cast<std::uint32_t>(scaled.whole) + (up ? 1 : 0);
}

Digits six_digits(std::uint32_t magnitude) {
    const Decade& decade = kDecades[binade_of(magnitude)];
    int exponent = decade.exponent + (magnitude >= decade.threshold ? 1 : 0);
    const Split f = split(magnitude);
    const int k = 5 - exponent;
    std::uint32_t digits = 0;
    if (k >= 0 && k <= 17) {
        const std::uint64_t n = f.m * low_half(kPowersOfFive[k]);
        const int s = -(f.e + k);
        const std::uint64_t whole = n >> s;
        const std::uint64_t rest = n & ((std::uint64_t{1} << s) - 1);
        // Up when the rest is past one half, or at it with an odd digit.
        const std::uint64_t up = rest + (whole & 1U) > (std::uint64_t{1} << (s - 1)) ? 1 : 0;
        digits = static_cast<std::uint32_t>(whole + up);
    } else if (k < 0 && k >= -18) {
        // 10^6 up to 10^24, the determinants a session shows: m·2^t / 5^q
        // as scale() divides it (below 2^62), the divisor shifted where
        // t < 0, rounded as above without a branch on the remainder.
        const int q = -k;
        const int t = f.e - q;
        const std::uint64_t n = std::uint64_t{f.m} << (t > 0 ? t : 0);
        const std::uint64_t divisor = low_half(kPowersOfFive[q]) << (t < 0 ? -t : 0);
        const std::uint64_t whole = n / divisor;
        const std::uint64_t rest = n % divisor;
        // Up when twice the rest is past the divisor, or at it with an odd digit.
        const std::uint64_t up = rest + (whole & 1U) > divisor - rest ? 1 : 0;
        digits = static_cast<std::uint32_t>(whole + up);
    } else {
        digits = rounded(f.m, f.e, k);
    }
    if (digits == 1000000) {
        // 999999.5 and the like: a seventh digit.
        return {100000, exponent + 1};
    }
    return {digits, exponent};
}

// Where a text's parts go, by decimal exponent. Fixed 123.45 and the
// exponent form's 1.2345 are the digits with a point after `whole` of
// them; fixed 0.0012345 is "0.000000" with the digits laid over it from
// `lead` on.
struct Form {
    std::uint8_t whole;   // characters before the point
    std::uint8_t lead;    // where the digits start
    std::uint8_t second;  // where the digits after the point are stored
    std::uint8_t shift;   // and how far the digits are shifted for it
    std::uint8_t small;   // 1 in the 0.00ddd form
    std::uint8_t suffix;  // the size of "e+XX", 0 in the fixed forms
};

constexpr Form form_of(int x) {
    if (x < -4 || x > 5) {
        return {1, 0, 2, 8, 0, 4};
    }
    if (x < 0) {
        // The digits stored twice in place; the point is the one of "0.".
        const auto lead = static_cast<std::uint8_t>(1 - x);
        return {1, lead, lead, 0, 1, 0};
    }
    return {static_cast<std::uint8_t>(x + 1),       0, static_cast<std::uint8_t>(x + 2),
            static_cast<std::uint8_t>(8 * (x + 1)), 0, 0};
}

constexpr int kLowestExponent = -45;  // 1.4013e-45
constexpr int kHighestExponent = 38;  // 3.40282e+38

// Every entry built whole: g++ 12 loses the default member initializers of
// array elements changed in a constexpr loop.
constexpr std::size_t kExponents = kHighestExponent - kLowestExponent + 1;
using Forms = std::array<Form, kExponents>;

constexpr Forms kForms = [] {
    Forms forms{};
    for (int x = kLowestExponent; x <= kHighestExponent; ++x) {
        forms[x - kLowestExponent] = form_of(x);
    }
    return forms;
}();
static_assert(kForms[6 - kLowestExponent].whole == 1 && kForms[-1 - kLowestExponent].lead == 2);

// The text's size by exponent and significant digits (1 to 6).
using Sizes = std::array<std::array<std::uint8_t, 7>, kExponents>;

constexpr Sizes kSizes = [] {
    Sizes sizes{};
    for (std::size_t x = 0; x != kExponents; ++x) {
        const Form& f = kForms[x];
        for (int significant = 1; significant <= 6; ++significant) {
            const int shown = std::max(f.lead + significant, int{f.whole});
            sizes[x][significant] = static_cast<std::uint8_t>(shown + (shown > f.whole ? 1 : 0) - f.small);
        }
    }
    return sizes;
}();

// Writes the text of a finite non-zero value; returns its end. It writes
// up to 20 bytes, some past the end.
//
// The values of a session mix the fixed forms at random, so they all take
// one path without branches: a few overlapping stores, none read back
// (narrow stores read back by a wide load stall).
char* write_general(std::uint32_t bits, char* out) {
    *out = '-';
    out += bits >> 31;
    const Digits d = six_digits(bits & binary32::kMagnitude);
    const std::uint32_t top = d.digits / 10000;
    const std::uint32_t middle = d.digits / 100 % 100;
    const std::uint32_t bottom = d.digits % 100;
    const std::uint64_t digits =
        kPairs[top] | std::uint64_t{kPairs[middle]} << 16 | std::uint64_t{kPairs[bottom]} << 32;
    // The digits up to the last non-zero one; the first is never zero.
    const int significant = (bit_length(digits ^ word("000000\0\0")) + 7) / 8;

    const Form& f = kForms[d.exponent - kLowestExponent];
    store_eight(out, word("0.000000"));
    store_eight(out + f.lead, digits);
    out[f.whole] = '.';
    store_eight(out + f.second, digits >> f.shift);
    const int size = kSizes[static_cast<std::size_t>(d.exponent - kLowestExponent)][significant];
    if (f.suffix == 0) {
        return out + size;  // the fixed forms, nearly every value a session shows
    }
    const auto magnitude = static_cast<std::uint32_t>(d.exponent < 0 ? -d.exponent : d.exponent);
    const std::uint32_t suffix = 'e' | (d.exponent < 0 ? '-' : '+') << 8 | std::uint32_t{kPairs[magnitude]} << 16;
    store_eight(out + size, suffix);
    return out + size + f.suffix;
}

}  // namespace

std::string_view format_special(float v, char* buffer) {
    std::string_view special = "0";  // a negative zero too
    if (std::isinf(v)) {
        special = std::signbit(v) ? "-INF" : "+INF";
    } else if (std::isnan(v)) {
        special = std::signbit(v) ? "-NAN" : "+NAN";
    }
    // Into the buffer like every other value: callers copy a fixed size.
    std::copy(special.begin(), special.end(), buffer);
    return {buffer, special.size()};
}

std::string_view format_g(float v, char* buffer) {
    const std::uint32_t bits = binary32::bits_of(v);
    const std::uint32_t magnitude = bits & binary32::kMagnitude;
    if (magnitude == 0 || magnitude >= binary32::kInfinity) {
        return format_special(v, buffer);
    }
    return {buffer, static_cast<std::size_t>(write_general(bits, buffer) - buffer)};
}

void format_text(float v, Text& text) {
    text.size = static_cast<std::uint8_t>(format_g(v, text.chars.data()).size());
    text.chars[text.size] = '\t';
}

std::string_view format_d(int v, char* buffer) {
    if (v >= 0 && v <= 9) {
        buffer[0] = static_cast<char>('0' + v);  // the indices of every prompt
        return {buffer, 1};
    }
    const auto result = std::to_chars(buffer, buffer + kNumberText, v);
    return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
}

}  // namespace text
