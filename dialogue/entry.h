// SPDX-License-Identifier: MIT
#pragma once

#include <initializer_list>
#include <string_view>

#include "console/console.h"
#include "dialogue/system.h"
#include "solver/tables.h"

namespace dialogue {

using console::Console;
using solver::Matrix;
using solver::Vector;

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

// The texts of the m x n block of a, and of b[1..n].
void make_texts(const Matrix& a, int m, int n, TextMatrix& texts);
void make_texts(const Vector& b, int n, TextRow& texts);

// Shows the m x n block of a: a line end before each row, a tab after
// each value. From the block's texts, or from the values.
void dis(Console& con, const TextMatrix& texts, int m, int n);
void dis(Console& con, const Matrix& a, int m, int n);

// The texts of A[k] in c, where those of A[k - 1] are (those of A before
// A[1]): column k - 1 back to A's, column k from B.
void substitute_texts(const TextMatrix& a, const TextRow& b, int n, int k, TextMatrix& c);

// The separator line: a full row of asterisks between two line ends.
void underline(Console& con);

}  // namespace dialogue
