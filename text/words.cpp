// SPDX-License-Identifier: MIT
#include "text/words.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cstdint>

#include <fast_float/fast_float.h>

#include "binary32/binary32.h"
#include "text/powers_of_five.h"

namespace text {

namespace {

constexpr bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

// A float product or quotient is rounded to binary32 once, not held wider.
constexpr bool kFloatOpsRoundOnce = FLT_EVAL_METHOD == 0;

// Index past the digits starting at i.
std::size_t skip_digits(std::string_view word, std::size_t i) {
    while (i < word.size() && is_digit(word[i])) {
        ++i;
    }
    return i;
}

std::size_t skip_sign(std::string_view word) { return !word.empty() && (word[0] == '+' || word[0] == '-') ? 1 : 0; }

}  // namespace

bool is_integer_word(std::string_view word) {
    const std::size_t start = skip_sign(word);
    return start < word.size() && skip_digits(word, start) == word.size();
}

int integer_value(std::string_view word) {
    const bool negative = word.front() == '-';
    const std::size_t start = word.front() == '+' ? 1 : 0;
    int value = 0;
    const auto result = std::from_chars(word.data() + start, word.data() + word.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        return negative ? INT_MIN : INT_MAX;
    }
    return value;
}

namespace {

// ---- The usual word at the speed of its digits ----
//
// An optional sign, at most 19 digits with at most one point, and an
// optional exponent of at most three digits: the digits are an exact
// integer w < 10^19, and the word's value is w·10^q. Where w and 10^|q|
// are both exact in binary32 (Clinger's fast path), one product or
// quotient rounds the value once, as it must; w·10^q rounded to double and
// then to float would round twice, and is sometimes a float off. Other
// such words take exact integer work, still rounded once; every other word
// goes to fast_float.

struct Decimal {
    std::uint64_t digits = 0;
    int exponent = 0;
    bool negative = false;
};

constexpr int kMostDigits = 19;
constexpr int kMostExponentDigits = 3;

// The word as w·10^q, or false when it is not of that usual shape (a
// longer word, an odd one, or not a number at all).
bool usual_decimal(std::string_view word, Decimal& d) {
    const char* next = word.data();
    const char* const end = next + word.size();
    d.negative = next != end && *next == '-';
    if (next != end && (*next == '+' || *next == '-')) {
        ++next;
    }
    // More than 19 digits wrap around; such a word is refused below.
    const auto digits_from = [&](const char* from) {
        for (unsigned digit = 0; next != end && (digit = static_cast<unsigned char>(*next) - unsigned{'0'}) < 10;
             ++next) {
            d.digits = d.digits * 10 + digit;
        }
        return static_cast<int>(next - from);
    };
    d.digits = 0;
    int digits = digits_from(next);
    int after_point = 0;
    if (next != end && *next == '.') {
        ++next;
        after_point = digits_from(next);
        digits += after_point;
    }
    if (digits == 0 || digits > kMostDigits) {
        return false;
    }
    int exponent = 0;
    if (next != end) {
        if (*next != 'e' && *next != 'E') {
            return false;
        }
        ++next;
        const bool negative = next != end && *next == '-';
        if (next != end && (*next == '+' || *next == '-')) {
            ++next;
        }
        const char* const first = next;
        for (; next != end && is_digit(*next); ++next) {
            if (next - first == kMostExponentDigits) {
                return false;
            }
            exponent = exponent * 10 + (*next - '0');
        }
        if (next == first || next != end) {
            return false;
        }
        exponent = negative ? -exponent : exponent;
    }
    d.exponent = exponent - after_point;
    return true;
}

// 10^0 .. 10^10, each exact in binary32 (5^10 < 2^24).
constexpr int kExactPowers = 10;
constexpr std::array<float, kExactPowers + 1> kPowersOfTen = [] {
    std::array<float, kExactPowers + 1> powers{};
    float p = 1.0F;
    for (float& power : powers) {
        power = p;
        p *= 10.0F;
    }
    return powers;
}();
constexpr std::uint64_t kExactInteger = std::uint64_t{1} << 24;

// The exact work: w·5^q or w/5^-q in 128 bits, with the power of two
// apart. 5^27 is the largest power of five in 64 bits; from 10^-27 to
// 10^19 times a w below 10^19 every value is a normal float.
using binary32::bit_length;
using binary32::low_half;
using binary32::Wide;
using wide::kPowersOfFive;
constexpr int kLowestExactExponent = -27;
constexpr int kHighestExactExponent = 19;

// m·2^e, m not zero, rounded half to even to binary32; `sticky` tells that
// something not zero lies below m's last bit. The caller keeps the result
// a normal float, and gives m more than 24 bits whenever sticky is set.
float rounded(Wide m, int e, bool sticky) {
    constexpr int kSignificand = 24;
    const int length = bit_length(m);
    if (length > kSignificand) {
        const int drop = length - kSignificand;
        // To 2^24 at most: the carry below moves into the exponent.
        m = binary32::round_half_even(m, drop, sticky);
        e += drop;
    } else {
        m <<= kSignificand - length;
        e -= kSignificand - length;
    }
    // m in [2^23, 2^24]: the field of m·2^e is e + 150, and m's implicit
    // bit (or the carry past it) is added to it.
    const auto field = static_cast<std::uint32_t>(e + binary32::kLastBitBias - 1) << binary32::kFractionBits;
    return binary32::float_of(field + static_cast<std::uint32_t>(m));
}

// w·10^q, w not zero, by the exact integer work: false outside its range.
// Out of line, so that the usual word needs few registers.
[[gnu::noinline]] bool exact_value(std::uint64_t w, int q, float& magnitude) {
    if (q >= 0 && q <= kHighestExactExponent) {
        magnitude = rounded(Wide{w} * low_half(kPowersOfFive[static_cast<std::size_t>(q)]), q, false);
        return true;
    }
    if (q < 0 && q >= kLowestExactExponent) {
        // w shifted up to 2^127 or more over 5^-q below 2^63: a quotient of
        // more than 64 bits, and the remainder for the rounding.
        const int shift = 128 - bit_length(w);
        const Wide dividend = Wide{w} << shift;
        const std::uint64_t divisor = low_half(kPowersOfFive[static_cast<std::size_t>(-q)]);
        magnitude = rounded(dividend / divisor, q - shift, dividend % divisor != 0);
        return true;
    }
    return false;
}

// The value of a usual word, or false when the general path must read it.
bool read_usual(std::string_view word, float& value) {
    Decimal d;
    if (!usual_decimal(word, d)) {
        return false;
    }
    const int q = d.exponent;
    const auto size = static_cast<std::size_t>(q < 0 ? -q : q);
    float magnitude = 0.0F;
    if (d.digits == 0) {
        magnitude = 0.0F;
    } else if (kFloatOpsRoundOnce && d.digits <= kExactInteger && size < kPowersOfTen.size()) {
        const auto w = static_cast<float>(d.digits);
        const float power = kPowersOfTen[size];
        magnitude = q < 0 ? w / power : w * power;
    } else if (!exact_value(d.digits, q, magnitude)) {
        return false;
    }
    value = d.negative ? -magnitude : magnitude;
    return true;
}

// Every other real word, and every word that is none; kept out of line
// so that the usual one needs few registers. fast_float rounds correctly,
// as GCC's own from_chars (built on it) does, and is there on every
// compiler, where a float from_chars is not; out of binary32's range it
// gives what strtof gives and the console shows: infinity, or the rounded
// subnormal or zero.
[[gnu::noinline]] bool read_other(std::string_view word, float& value) {
    // Past a sign, fast_float takes no sign, "inf" or "nan", and a word it
    // reads to its end from a digit or a point is digits with at most one
    // point, at least one digit and an optional exponent: the real form.
    // So the form and the value come from one scan.
    const char* first = word.data();
    const char* const end = first + word.size();
    const bool negative = first != end && *first == '-';
    if (first != end && (*first == '+' || *first == '-')) {
        ++first;
    }
    if (first == end || !(is_digit(*first) || *first == '.')) {
        return false;
    }
    float magnitude = 0.0F;
    const auto result = fast_float::from_chars(first, end, magnitude);
    if (result.ec != std::errc{} || result.ptr != end) {
        return false;
    }
    // Rounding to nearest is symmetric: the magnitude's value, negated, is
    // the value of the negative word.
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

bool read_real(std::string_view word, float& value) { return read_usual(word, value) || read_other(word, value); }

}  // namespace text
