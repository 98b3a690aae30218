// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>

// The codes the console's layers agree on: the escape sequences the program
// writes, the usual editing keys and the standard streams' numbers. The
// echo writes the sequences (echo.cpp is the one writer of those with a
// count); the system sides (posix/, windows/, web/) and the cursor query
// take theirs from here, and no other file spells a sequence out. A Windows
// console that does not process them has them done by
// console/windows/screen.cpp, which windows/sequences.h and the tests hold
// to this list.
namespace console::codes {

// The standard streams, numbered as on every platform.
inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// The editing keys of a terminal's usual settings: Ctrl+D, Backspace (DEL),
// Ctrl+U and Ctrl+W; a terminal's own settings go first where it has them.
inline constexpr char kEndOfFile = '\x04';
inline constexpr char kErase = '\x7f';
inline constexpr char kKill = '\x15';
inline constexpr char kWordErase = '\x17';

// Every sequence the program writes, by its ECMA-48 name, and where:
//
//   CUU  ESC [ n A      cursor up n rows (1 left out)    the echo
//   CHA  ESC [ n G      cursor to column n               the echo
//   EL   ESC [ K        erase to the row's end           the echo; a resumed menu
//   ED   ESC [ J        erase to the screen's end        a resize
//   CUP  ESC [ H        cursor home                      clrscr
//   ED   ESC [ 2 J      erase the screen                 clrscr
//   ED   ESC [ 3 J      erase the scrollback (xterm)     clrscr
//   DSR  ESC [ 6 n      report where the cursor stands   the cursor query
//   OSC 0  ESC ] 0 ; title BEL   the window's title      the ending signals
//   CUF  ESC [ 5 C      cursor forward 5, written only to a Windows screen
//                       buffer of its own, never shown: the probe of
//                       whether the console processes sequences
//
// besides "\r", "\n" and "\b".
inline constexpr std::string_view kControlSequence = "\x1b[";    // CSI
inline constexpr char kCursorUp = 'A';                           // CUU's final byte
inline constexpr char kCursorToColumn = 'G';                     // CHA's final byte
inline constexpr std::string_view kEraseRowRest = "\x1b[K";      // EL
inline constexpr std::string_view kEraseScreenRest = "\x1b[J";   // ED
inline constexpr std::string_view kCursorHome = "\x1b[H";        // CUP
inline constexpr std::string_view kEraseScreen = "\x1b[2J";      // ED 2
inline constexpr std::string_view kEraseScrollback = "\x1b[3J";  // ED 3
inline constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J\x1b[3J";
inline constexpr std::string_view kCursorQuery = "\x1b[6n";                         // DSR 6
inline constexpr std::string_view kInactiveTitle = "\x1b]0;(Inactive cramer)\x07";  // OSC 0
inline constexpr std::string_view kProbe = "\x1b[5C";                               // CUF 5

// The title's own text, for a console that sets its title by a call.
inline constexpr std::string_view kInactiveTitleText = kInactiveTitle.substr(4, kInactiveTitle.size() - 5);

static_assert(kClearScreen.substr(0, 3) == kCursorHome && kClearScreen.substr(3, 4) == kEraseScreen &&
              kClearScreen.substr(7) == kEraseScrollback);
static_assert(kInactiveTitle.substr(0, 4) == "\x1b]0;" && kInactiveTitle.back() == '\x07');

// Each that goes to the screen, as written with the parameters the echo
// gives it (the probe goes elsewhere).
struct Written {
    std::string_view name;
    std::string_view bytes;
};
inline constexpr std::array<Written, 9> kWritten{{
    {"up a row", "\x1b[A"},
    {"up rows", "\x1b[3A"},
    {"to a column", "\x1b[7G"},
    {"clear to the row's end", kEraseRowRest},
    {"clear to the screen's end", kEraseScreenRest},
    {"home", kCursorHome},
    {"clear the screen", kEraseScreen},
    {"clear the scrollback", kEraseScrollback},
    {"the title", kInactiveTitle},
}};

}  // namespace console::codes
