// SPDX-License-Identifier: MIT
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>

// Numbers as the console shows them ("%g", "%d") and as it reads them: the
// word forms a number is taken in and their values.
namespace console {

// Number texts. The buffers must hold kNumberText characters.
inline constexpr std::size_t kNumberText = 32;
std::string_view format_special(float v, char* buffer);
// "%g": six significant digits; zero, infinities and NaN as the console
// shows them. Inline: it is called for every value shown.
inline std::string_view format_g(float v, char* buffer) {
    if (v != 0.0F && std::isfinite(v)) {
        // Six digits of the exact value: the same text as for v widened to
        // double, and quicker.
        const auto result = std::to_chars(buffer, buffer + kNumberText, v, std::chars_format::general, 6);
        return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
    }
    return format_special(v, buffer);
}
std::string_view format_d(int v, char* buffer);

// The word forms numbers are taken in; nothing else converts.
bool is_integer_word(std::string_view word);
bool is_real_word(std::string_view word);
// Converts a checked word; an integer too large for int saturates.
int integer_value(std::string_view word);
float real_value(std::string_view word);

}  // namespace console
