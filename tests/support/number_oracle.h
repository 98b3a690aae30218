// SPDX-License-Identifier: MIT
#pragma once

// What the C library makes of a word, as the measure for the console's own
// number reader: strtof and strtol in the C locale, which the program never
// leaves.

#include <cctype>
#include <climits>
#include <cstdlib>
#include <string>

namespace oracle {

// Whether strtof takes all of `word` in a decimal form: hex, infinities and
// NaNs are not numbers to the program, whatever the C library says.
inline bool strtof_takes_whole(const std::string& word) {
    if (word.empty() || std::isspace(static_cast<unsigned char>(word[0])) != 0) {
        return false;
    }
    const std::size_t i = word[0] == '+' || word[0] == '-' ? 1 : 0;
    if (i == word.size() || (std::isdigit(static_cast<unsigned char>(word[i])) == 0 && word[i] != '.')) {
        return false;  // inf, nan or nothing
    }
    if (word[i] == '0' && i + 1 < word.size() && (word[i + 1] == 'x' || word[i + 1] == 'X')) {
        return false;  // hex
    }
    char* end = nullptr;
    (void)std::strtof(word.c_str(), &end);
    return end == word.c_str() + word.size();
}

inline float strtof_value(const std::string& word) { return std::strtof(word.c_str(), nullptr); }

// Whether strtol in base 10 takes all of `word`.
inline bool strtol_takes_whole(const std::string& word) {
    if (word.empty() || std::isspace(static_cast<unsigned char>(word[0])) != 0) {
        return false;
    }
    char* end = nullptr;
    (void)std::strtol(word.c_str(), &end, 10);
    return end == word.c_str() + word.size();
}

// strtol's value held to int's range, as a too large order reads.
inline int strtol_value(const std::string& word) {
    const long value = std::strtol(word.c_str(), nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

}  // namespace oracle
