// SPDX-License-Identifier: MIT
#include "dialogue/solve.h"

#include <array>
#include <string_view>

#include "console/passes.h"
#include "dialogue/display.h"
#include "solver/cramer.h"
#include "solver/determinants.h"

namespace dialogue {

// Every A[k] is printed before any determinant is computed. The display needs only the texts of A
// and B, so it does not depend on a, which the determinants consume. For n below 1 the loop prints
// nothing and only the verdict is reported.
void solve(Console& con, System& s) {
    const int n = s.n;
    Matrix& a = s.a;
    const Vector& b = s.b;
    Matrix& c = s.c;
    Vector& e = s.e;
    float& l = s.l;
    // Each substitution touches just two columns, so the other columns must already hold A's
    // texts; without this copy they would show the previous system. For k = 2, column 1 returns to
    // A and column 2 takes B.
    s.shown_c = s.shown_a;
    for (int k = 1; k <= n; ++k) {
        substitute_texts(s.shown_a, s.shown_b, n, k, s.shown_c);
        console::printf(con, "\n\nMatrix A[%d]:\n", k);
        dis(con, s.shown_c, n, n);
    }
    // The verdict needs A's entered values, so they are copied before the determinants overwrite
    // a.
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
                // x is written only under this verdict; after the others it keeps whatever an
                // earlier system left there.
                x[i] = solver::quotient(e[i], l);
                // For 2x + y = 5 and x - y = 1, l is -3 and e[1] is -6, so the first line reads
                // -6/-3= and then 2.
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

void solve_in_one_pass(Console& con, System& s) {
    using console::Rows;
    const int n = s.n;
    // The order prompt refuses only orders that are too large, so zero and negative ones arrive
    // here. They must leave before the cast below, which would turn a negative order into a huge
    // count.
    if (n < 1) {
        solve(con, s);
        return;
    }
    const auto columns = static_cast<std::size_t>(n);
    Matrix& a = s.a;
    const Vector& b = s.b;
    s.m = a;
    // c is left as A[n]'s determinant leaves it, a as A's.
    s.l = solver::determinants(a, b, n, s.e, s.c);
    const solver::Verdict verdict = solver::verdict(s.l, s.e, n, s.m, b);

    // The headings of the A[k] and the starts of the answer lines, to the
    // tab before e[k].
    using console::line_start;
    // Entry 0 is an empty filler, so k indexes its own heading directly.
    static constexpr std::array<console::LineStart, solver::kSize> kHeadings = {console::LineStart{},
                                                                                line_start("\n\nMatrix A[1]:\n"),
                                                                                line_start("\n\nMatrix A[2]:\n"),
                                                                                line_start("\n\nMatrix A[3]:\n"),
                                                                                line_start("\n\nMatrix A[4]:\n"),
                                                                                line_start("\n\nMatrix A[5]:\n"),
                                                                                line_start("\n\nMatrix A[6]:\n"),
                                                                                line_start("\n\nMatrix A[7]:\n"),
                                                                                line_start("\n\nMatrix A[8]:\n"),
                                                                                line_start("\n\nMatrix A[9]:\n")};
    static constexpr std::array<console::LineStart, solver::kSize> kAnswers = {
        console::LineStart{},    line_start("\nx[1]=\t"), line_start("\nx[2]=\t"), line_start("\nx[3]=\t"),
        line_start("\nx[4]=\t"), line_start("\nx[5]=\t"), line_start("\nx[6]=\t"), line_start("\nx[7]=\t"),
        line_start("\nx[8]=\t"), line_start("\nx[9]=\t")};
    static constexpr console::LineStart kAnswerHeading = line_start("\n\nYour answer is here\n");
    static_assert(kAnswers[9].column == 8 && kAnswerHeading.size == 22 && kHeadings[9].size == 15);
    // An answer line: 52 bytes at most, and 32 written past them.
    constexpr std::size_t kLongestLine = 64;
    // Rows are counted as n of A plus n for each of the n matrices A[k]: for order 2 that is 2 * 3
    // = 6.
    Rows out(con,
             columns * (columns + 1) * Rows::room_for_row(columns) + (columns + 3) * Rows::room_for_line(kLongestLine));
    // A's rows, kept: each row of A[k] is a copy with one text replaced.
    console::KeptRow* const kept = &s.kept_rows[1];
    // This must run before any replacement, which copies from the rows kept here. The kept rows
    // count from 0 and the texts from 1, hence i + 1.
    for (std::size_t i = 0; i < columns; ++i) {
        out.row_kept(&s.shown_a[i + 1][1], columns, kept[i]);
    }
    for (int k = 1; k <= n; ++k) {
        out.lines(kHeadings[static_cast<std::size_t>(k)]);
        // The replaced column also counts from 0, so A[1] replaces column 0.
        out.rows_replaced(kept, columns, static_cast<std::size_t>(k - 1), &s.shown_b[1]);
    }
    switch (verdict) {
        case solver::Verdict::unique: {
            text::Text l_text;  // on every line
            text::format_text(s.l, l_text);
            out.lines(kAnswerHeading);
            for (int i = 1; i <= n; ++i) {
                s.x[i] = solver::quotient(s.e[i], s.l);
                out.lines(kAnswers[static_cast<std::size_t>(i)]);
                out.number(s.e[i]);
                out.plain("/");
                out.plain(l_text);
                out.plain("=");
                out.tab();
                out.number(s.x[i]);
            }
            // Answer lines begin with their line end instead of closing with one, so the last one
            // is closed here.
            static constexpr console::LineStart kEnd = line_start("\n");
            out.lines(kEnd);
            break;
        }
        case solver::Verdict::no_root:
            // Being static and constant, this may be declared in a case without braces, although
            // the jump to the next case passes over it.
            static constexpr console::LineStart kNoRoot = line_start("\n\nNo root\n");
            out.lines(kNoRoot);
            break;
        case solver::Verdict::many_root:
            static constexpr console::LineStart kManyRoot = line_start("\n\nMany root\n");
            out.lines(kManyRoot);
            break;
    }
}

}  // namespace dialogue
