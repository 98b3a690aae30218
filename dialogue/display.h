// SPDX-License-Identifier: MIT
#pragma once

#include "console/console.h"
#include "dialogue/system.h"
#include "solver/matrix.h"

namespace dialogue {

using console::Console;
using solver::Matrix;
using solver::Vector;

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
