// SPDX-License-Identifier: MIT
#include "console/numbers.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace console {

namespace {

constexpr bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

// Index past the digits starting at i.
std::size_t skip_digits(std::string_view word, std::size_t i) {
    while (i < word.size() && is_digit(word[i])) {
        ++i;
    }
    return i;
}

std::size_t skip_sign(std::string_view word) { return !word.empty() && (word[0] == '+' || word[0] == '-') ? 1 : 0; }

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

std::string_view format_d(int v, char* buffer) {
    if (v >= 0 && v <= 9) {
        buffer[0] = static_cast<char>('0' + v);  // the indices of every prompt
        return {buffer, 1};
    }
    const auto result = std::to_chars(buffer, buffer + kNumberText, v);
    return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
}

bool is_integer_word(std::string_view word) {
    const std::size_t start = skip_sign(word);
    return start < word.size() && skip_digits(word, start) == word.size();
}

bool is_real_word(std::string_view word) {
    std::size_t i = skip_sign(word);
    const std::size_t whole = i;
    i = skip_digits(word, i);
    bool digits = i > whole;
    if (i < word.size() && word[i] == '.') {
        const std::size_t fraction = ++i;
        i = skip_digits(word, i);
        digits = digits || i > fraction;
    }
    if (!digits) {
        return false;
    }
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        if (i < word.size() && (word[i] == '+' || word[i] == '-')) {
            ++i;
        }
        const std::size_t exponent = i;
        i = skip_digits(word, i);
        if (i == exponent) {
            return false;
        }
    }
    return i == word.size();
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

float real_value(std::string_view word) {
    // from_chars rounds correctly to binary32 and is quick, but leaves the
    // value alone when it is out of range. strtof then gives what the
    // console shows: infinity, or the rounded subnormal or zero. The word is
    // checked and ends at a separator or at the line's end, so strtof stops
    // exactly there.
    const char* const first = word.data() + (word.front() == '+' ? 1 : 0);
    float value = 0.0F;
    const auto result = std::from_chars(first, word.data() + word.size(), value);
    if (result.ec == std::errc{} && result.ptr == word.data() + word.size()) {
        return value;
    }
    char* end = nullptr;
    value = std::strtof(word.data(), &end);
    assert(end == word.data() + word.size());
    (void)end;
    return value;
}

}  // namespace console
