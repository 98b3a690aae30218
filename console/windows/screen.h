// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <cstddef>

// Writes to a Windows console screen: the program's UTF-8 bytes as the
// console's UTF-16, and the few escape sequences the program writes (the
// clear, the erasure back onto the line above) through the console itself
// where it takes them, else through the console's own calls.
namespace console::screen {

// Whether `handle` is a console's, not a file's, a pipe's or a device's.
bool is_console(HANDLE handle);

// Whether the console processes virtual-terminal sequences, not merely
// accepts the mode that asks for them (Wine's does not).
bool takes_sequences();

// Writes everything; false on any error, the reason in GetLastError().
bool write(HANDLE screen, const char* data, std::size_t size);

}  // namespace console::screen
