// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>

#include "console/csi.h"

// What a Windows console that does not process escape sequences is made to
// do for each (console/windows/screen.cpp): the ones the echo writes
// (console/codes.h lists them), by the console's own calls. Apart from the
// screen's calls, so that the list is checked on every platform.
namespace console::screen {

enum class Step {
    none,               // a sequence the program does not write: dropped, not shown
    title,              // dropped: the console's title is set by a call of its own
    home,               // the window's top left
    up,                 // `count` rows up, not past the window's top
    to_column,          // to column `count`, from 1
    clear_row_rest,     // the cursor's row from the cursor on
    clear_screen_rest,  // from the cursor to the window's end
    clear_window,       // the whole window
    clear_kept,         // every row the console keeps
};

struct Done {
    Step step = Step::none;
    int count = 1;
};

constexpr Done step_of(const csi::Sequence& seq) {
    if (seq.introducer == ']') {
        return {Step::title, 1};
    }
    if (!seq.complete || seq.introducer != '[') {
        return {};
    }
    constexpr int kMost = 9999;
    const int parameter = seq.given[0] ? seq.numbers[0] : -1;
    const int count = std::clamp(parameter, 1, kMost);
    switch (seq.final) {
        case 'H':  // the only form written: no parameters
            return {Step::home, 1};
        case 'A':
            return {Step::up, count};
        case 'G':
            return {Step::to_column, count};
        case 'K':
            return {Step::clear_row_rest, 1};
        case 'J':
            return parameter <= 0   ? Done{Step::clear_screen_rest, 1}
                   : parameter == 2 ? Done{Step::clear_window, 1}
                   : parameter == 3 ? Done{Step::clear_kept, 1}
                                    : Done{};
        default:
            return {};
    }
}

}  // namespace console::screen
