// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <string_view>

// Writes to a Windows console screen: the program's UTF-8 bytes as the
// console's UTF-16, and the few escape sequences the program writes (the
// clear, the erasure back onto the line above) through the console itself
// where it takes them, else through the console's own calls.
namespace console::screen {

// An ASCII text as the console's UTF-16, ended by a zero, made at compile
// time: the sequences and the title codes.h spells once.
template <std::size_t N>
constexpr std::array<wchar_t, N + 1> widened(std::string_view ascii) {
    std::array<wchar_t, N + 1> wide{};
    for (std::size_t i = 0; i < N && i < ascii.size(); ++i) {
        wide[i] = static_cast<wchar_t>(ascii[i]);
    }
    return wide;
}

// Whether `handle` is a console's, not a file's, a pipe's or a device's.
bool is_console(HANDLE handle);

// Whether the console processes virtual-terminal sequences, not merely
// accepts the mode that asks for them (Wine's does not).
bool takes_sequences();

// Writes everything; false on any error, the reason in GetLastError().
bool write(HANDLE screen, const char* data, std::size_t size);

}  // namespace console::screen
