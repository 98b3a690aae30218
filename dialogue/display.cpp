// SPDX-License-Identifier: MIT
#include "dialogue/display.h"

#include <string_view>

namespace dialogue {

void make_texts(const Matrix& a, int m, int n, TextMatrix& texts) {
    for (int i = 1; i <= m; ++i) {
        for (int j = 1; j <= n; ++j) {
            text::format_text(a[i][j], texts[i][j]);
        }
    }
}

void make_texts(const Vector& b, int n, TextRow& texts) {
    for (int i = 1; i <= n; ++i) {
        text::format_text(b[i], texts[i]);
    }
}

void dis(Console& con, const TextMatrix& texts, int m, int n) {
    // A row at once: the same text as printf "\n" and then printf "%g\t"
    // for each value.
    const int columns = n > 0 ? n : 0;
    for (int i = 1; i <= m; ++i) {
        console::print_row(con, &texts[i][1], &texts[i][1] + columns);
    }
}

void dis(Console& con, const Matrix& a, int m, int n) {
    TextMatrix texts;
    make_texts(a, m, n, texts);
    dis(con, texts, m, n);
}

void substitute_texts(const TextMatrix& a, const TextRow& b, int n, int k, TextMatrix& c) {
    for (int i = 1; i <= n; ++i) {
        c[i][k - 1] = a[i][k - 1];
        c[i][k] = b[i];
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
