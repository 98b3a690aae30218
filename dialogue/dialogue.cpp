// SPDX-License-Identifier: MIT
#include "dialogue/dialogue.h"

#include "dialogue/display.h"
#include "dialogue/entry.h"
#include "dialogue/screens.h"
#include "dialogue/solve.h"

namespace dialogue {

namespace {

constexpr std::string_view kOrderPrompt = "Input the system's dimension:\t";

// The heading of a pass, and the first prompt for its order.
void print_heading(Console& con) {
    underline(con);
    console::printf(con, "Solving Equation System Linear AX=B\n");
    console::printf(con, kOrderPrompt);
}

// Shows the heading of a pass, then asks for the order until one the
// tables hold arrives.
bool ask_order(Console& con, System& s) {
    int& n = s.n;
    bool heading = true;
    const auto prompt = [&] {
        if (heading) {
            console::print_block(con, s.heading, print_heading);
            heading = false;
        } else {
            console::printf(con, kOrderPrompt);
        }
    };
    for (;;) {
        if (!ask_with(con, n, prompt)) {
            return false;
        }
        if (n <= solver::kMaxOrder) {
            return true;
        }
        console::drop_line(con);
        console::fresh_line(con);
        console::printf(con, "The dimension can be at most 9, please type it again.\n");
    }
}

// One system from its order to its answer. False when the input ends first.
bool pass(Console& con, System& s) {
    if (!ask_order(con, s)) {
        return false;
    }
    if (!get_at_hand(con, s)) {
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
        make_texts(s.a, s.n, s.n, s.shown_a);
        make_texts(s.b, s.n, s.shown_b);
    }
    console::printf(con, "Matrix A:\n");
    if (console::piped(con)) {
        solve_in_one_pass(con, s);
    } else {
        dis(con, s.shown_a, s.n, s.n);
        solve(con, s);
    }
    return true;
}

void print_menu(Console& con) {
    underline(con);
    console::printf(con, "Would you like to continu?\n");
    console::printf(con, "Please selectt your option\n");
    console::printf(con, "'c' to continu\n");
    console::printf(con, "'h' for help\n");
    console::printf(con, "'a' about the author\n");
    console::printf(con, "Input your choice here:");
}

// The menu, as first laid out from the same column, until 'c'. False when
// the input ends first.
bool menu(Console& con, System& s) {
    for (;;) {
        console::print_block(con, s.menu, print_menu);
        const std::optional<char> g = console::getche(con);
        if (!g) {
            return false;
        }
        console::printf(con, "\n");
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
    System s;

    console::clrscr(con);
    help(con);
    while (pass(con, s) && menu(con, s)) {
    }
    return console::finish(con);
}

}  // namespace dialogue
