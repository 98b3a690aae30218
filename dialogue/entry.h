// SPDX-License-Identifier: MIT
#pragma once

#include <initializer_list>
#include <string_view>

#include "console/console.h"
#include "solver/tables.h"

namespace dialogue {

using console::Console;
using solver::Matrix;
using solver::Vector;

// Prints the prompt and reads one number into target, asking again after a
// word that is not a number. False when the input has ended.
template <class Target, class... Values>
bool ask(Console& con, Target& target, std::string_view prompt, Values... values) {
    for (;;) {
        console::printf(con, prompt, values...);
        switch (console::scanf(con, target)) {
            case console::Got::number:
                return true;
            case console::Got::end:
                return false;
            case console::Got::not_a_number:
                // The word itself is not shown again: it may hold terminal escapes.
                console::drop_line(con);
                console::fresh_line(con);
                console::printf(con, "Not a number, please type it again.\n");
                break;
        }
    }
}

// Enters the m x n block of a, row by row, each element asked for by its
// indices. False when the input ends first.
bool get(Console& con, Matrix& a, int m, int n);

// Shows the m x n block of a: a line end before each row, a tab after
// each value.
void dis(Console& con, const Matrix& a, int m, int n);

// The separator line: a full row of asterisks between two line ends.
void underline(Console& con);

}  // namespace dialogue
