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
    for (int i = 1; i <= m; ++i) {
        console::printf(con, "\n");
        for (int j = 1; j <= n; ++j) {
            console::printf(con, "%g\t", a[i][j]);
        }
    }
}

void underline(Console& con) {
    console::printf(con, "\n");
    for (int i = 1; i <= console::kWidth; ++i) {
        console::printf(con, "*");
    }
    console::printf(con, "\n");
}

}  // namespace dialogue
