// SPDX-License-Identifier: MIT
#include "console/words.h"

#include <cassert>
#include <charconv>
#include <climits>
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

float real_value(std::string_view word) {
    // from_chars rounds correctly to binary32 and is quick, but leaves the
    // value alone when it is out of range. strtof then gives what the
    // console shows: infinity, or the rounded subnormal or zero. The word has
    // the real form and ends at a separator or at the line's end, so strtof
    // stops exactly there.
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

}  // namespace

bool read_real(std::string_view word, float& value) {
    // Past a sign, from_chars takes no sign, "inf" or "nan", and a word it
    // reads to its end from a digit or a point is digits with at most one
    // point, at least one digit and an optional exponent: the real form.
    // So every word of a session is scanned once, not once for the form
    // and again for the value.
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
    const auto result = std::from_chars(first, end, magnitude);
    if (result.ptr != end) {
        return false;
    }
    // Rounding to nearest is symmetric: the magnitude's value, negated, is
    // the value of the negative word. Out of range, real_value decides.
    if (result.ec == std::errc{}) {
        value = negative ? -magnitude : magnitude;
    } else {
        value = real_value(word);
    }
    return true;
}

}  // namespace console
