// SPDX-License-Identifier: MIT
#include "dialogue/dialogue.h"

#include "dialogue/display.h"
#include "dialogue/entry.h"
#include "dialogue/screens.h"
#include "dialogue/solve.h"

namespace dialogue {

namespace {

// Asks for the order until one the tables hold arrives.
bool ask_order(Console& con, int& n) {
    // Ends only with an order the tables hold or with the input; words that are not numbers are
    // asked again inside ask.
    for (;;) {
        if (!ask(con, n, "Input the system's dimension:\t")) {
            return false;
        }
        if (n <= solver::kMaxOrder) {
            return true;
        }
        // The rest of the typed line goes too, so after "12 3" the 3 is not taken as the next
        // order.
        console::drop_line(con);
        console::fresh_line(con);
        console::printf(con, "The dimension can be at most 9, please type it again.\n");
    }
}

// One system from its order to its answer. False when the input ends first.
bool pass(Console& con, System& s) {
    underline(con);
    console::printf(con, "Solving Equation System Linear AX=B\n");
    if (!ask_order(con, s.n)) {
        return false;
    }
    console::printf(con, "Matrix A:\n");
    if (!get(con, s.a, s.n, s.n, s.prompts)) {
        return false;
    }
    console::printf(con, "Matrix B:\n");
    for (int i = 1; i <= s.n; ++i) {
        if (!ask(con, s.b[i], s.prompts.b[i], "e%d=\t", i)) {
            return false;
        }
    }
    console::printf(con, "Matrix A:\n");
    // The texts must be made before solve, which consumes s.a and shows each A[k] from them. Those
    // of B are not shown here: they fill column k there.
    make_texts(s.a, s.n, s.n, s.shown_a);
    make_texts(s.b, s.n, s.shown_b);
    dis(con, s.shown_a, s.n, s.n);
    solve(con, s);
    return true;
}

// The menu until 'c'. False when the input ends first.
bool menu(Console& con) {
    for (;;) {
        underline(con);
        console::printf(con, "Would you like to continu?\n");
        console::printf(con, "Please selectt your option\n");
        console::printf(con, "'c' to continu\n");
        console::printf(con, "'h' for help\n");
        console::printf(con, "'a' about the author\n");
        console::printf(con, "Input your choice here:");
        const std::optional<char> g = console::getche(con);
        if (!g) {
            return false;
        }
        console::printf(con, "\n");
        // Only a lower-case 'c' leaves with true; after help, about or a wrong key the loop shows
        // the menu again.
        switch (*g) {
            case 'c':
                return true;
            case 'h':
                help(con);
                break;
            case 'a':
                about(con);
                break;
            default:
                console::printf(con, "No way! You choose the wrong option.\n");
                break;
        }
    }
}

}  // namespace

int run(Console& con) {
    // Lives outside the loop so the cached prompts last from pass to pass. After order 3, a pass
    // of order 2 leaves old values in row 3, beyond its loops.
    System s;

    console::clrscr(con);
    help(con);
    // The condition does all the work: once pass returns false, the menu is skipped and the run
    // goes straight to finish.
    while (pass(con, s) && menu(con)) {
    }
    return console::finish(con);
}

}  // namespace dialogue
