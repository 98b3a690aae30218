// SPDX-License-Identifier: MIT
#include "dialogue/entry.h"

namespace dialogue {

// For m = n = 2 the prompts run e11, e12, e21, e22. Elements read before the input ends stay in a.
bool get(Console& con, Matrix& a, int m, int n, Prompts& prompts) {
    for (int i = 1; i <= m; ++i) {
        for (int j = 1; j <= n; ++j) {
            if (!ask(con, a[i][j], prompts.a[i][j], "e%d%d=\t", i, j)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace dialogue
