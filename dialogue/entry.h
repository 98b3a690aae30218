// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "console/console.h"
#include "dialogue/system.h"
#include "solver/matrix.h"

namespace dialogue {

using console::Console;
using solver::Matrix;

// Prints the prompt (by print_prompt()) and reads one number into target,
// asking again after a word that is not a number. False when the input
// has ended.
template <class Target, class PrintPrompt>
bool ask_with(Console& con, Target& target, PrintPrompt print_prompt) {
    for (;;) {
        print_prompt();
        switch (console::scanf(con, target)) {
            case console::Scanned::number:
                return true;
            case console::Scanned::end:
                return false;
            case console::Scanned::not_a_number:
                // The word itself is not shown again: it may hold terminal escapes.
                console::drop_line(con);
                console::fresh_line(con);
                console::printf(con, "Not a number, please type it again.\n");
                break;
        }
    }
}

template <class Target, class... Values>
bool ask(Console& con, Target& target, std::string_view prompt, Values... values) {
    return ask_with(con, target, [&] { console::printf(con, prompt, values...); });
}

// The same through the prompt's cached layout.
template <class Target, class... Values>
bool ask(Console& con, Target& target, console::CachedPrintf& cache, std::string_view prompt, Values... values) {
    return ask_with(con, target, [&] { console::printf_cached(con, cache, prompt, values...); });
}

// Enters the m x n block of a, row by row, each element asked for by its
// indices through its cached prompt. False when the input ends first.
bool get(Console& con, Matrix& a, int m, int n, Prompts& prompts);

// The whole entry of the system of order s.n in one pass, in a pipe where
// all its words are at hand and all are numbers: the headings and prompts
// as the first such pass of this order laid them out, the values, and the
// texts of A and B (a word's own bytes where it is its value's text).
// False, with nothing written or taken, otherwise.
bool get_at_hand(Console& con, System& s);

}  // namespace dialogue
