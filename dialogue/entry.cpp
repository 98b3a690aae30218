// SPDX-License-Identifier: MIT
#include "dialogue/entry.h"

namespace dialogue {

bool get(Console& con, Matrix& a, int m, int n) {
    for (int i = 1; i <= m; ++i) {
        for (int j = 1; j <= n; ++j) {
            if (!ask(con, a[i][j], "e%d%d=\t", i, j)) {
                return false;
            }
        }
    }
    return true;
}

void dis(Console& con, const Matrix& a, int m, int n) {
    // A row at once: the same text as printf "\n" and then printf "%g\t"
    // for each value.
    const int columns = n > 0 ? n : 0;
    for (int i = 1; i <= m; ++i) {
        console::print_row(con, &a[i][1], &a[i][1] + columns);
    }
}

void underline(Console& con) {
    // A full row of the console, written at once; it wraps by itself, so
    // the closing line end leaves an empty line below it.
    static constexpr std::string_view kRow =
        "********************************************************************************";
    static_assert(kRow.size() == console::kWidth);
    console::printf(con, "\n");
    console::put(con, kRow);
    console::printf(con, "\n");
}

}  // namespace dialogue
