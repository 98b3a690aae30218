// SPDX-License-Identifier: MIT
#pragma once

#include "console/console.h"
#include "solver/tables.h"

namespace dialogue {

// Solves the system of order n by Cramer's rule and reports: every
// substituted matrix A[k], then the variables or the verdict. The
// determinants land in e and l, the variables in x; c is scratch and a is
// consumed.
void solve(console::Console& con, int n, solver::Matrix& a, const solver::Vector& b, solver::Matrix& c,
           solver::Vector& e, solver::Vector& x, float& l);

}  // namespace dialogue
