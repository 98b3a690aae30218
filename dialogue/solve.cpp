// SPDX-License-Identifier: MIT
#include "dialogue/solve.h"

#include "dialogue/display.h"
#include "solver/cramer.h"
#include "solver/determinants.h"

namespace dialogue {

void solve(Console& con, System& s) {
    const int n = s.n;
    Matrix& a = s.a;
    const Vector& b = s.b;
    Matrix& c = s.c;
    Vector& e = s.e;
    float& l = s.l;
    s.shown_c = s.shown_a;
    for (int k = 1; k <= n; ++k) {
        substitute_texts(s.shown_a, s.shown_b, n, k, s.shown_c);
        console::printf(con, "\n\nMatrix A[%d]:\n", k);
        dis(con, s.shown_c, n, n);
    }
    s.m = a;
    // c is left as A[n]'s determinant leaves it, a as A's.
    l = solver::determinants(a, b, n, e, c);
    switch (solver::verdict(l, e, n, s.m, b)) {
        case solver::Verdict::unique: {
            Vector& x = s.x;
            text::Text l_text;  // on every line
            text::format_text(l, l_text);
            console::printf(con, "\n\nYour answer is here\n");
            for (int i = 1; i <= n; ++i) {
                x[i] = solver::quotient(e[i], l);
                console::printf(con, "\nx[%d]=\t%g/%g=\t%g", i, e[i], l_text, x[i]);
            }
            console::printf(con, "\n");
            break;
        }
        case solver::Verdict::no_root:
            console::printf(con, "\n\nNo root\n");
            break;
        case solver::Verdict::many_root:
            console::printf(con, "\n\nMany root\n");
            break;
    }
}

}  // namespace dialogue
