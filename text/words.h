// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

// Numbers as the console reads them: the word forms a number is taken in
// and their values.
namespace text {

// The word forms numbers are taken in; nothing else converts.
bool is_integer_word(std::string_view word);
// Converts a checked word; an integer too large for int saturates.
int integer_value(std::string_view word);
// A real word: an optional sign, digits with at most one point (at least
// one digit) and an optional exponent, rounded to single precision. True,
// with the value, exactly when the word has that form; false, value
// untouched, otherwise. The word must end at a separator or a NUL.
bool read_real(std::string_view word, float& value);

}  // namespace text
