// SPDX-License-Identifier: MIT
#pragma once

#include "console/console.h"
#include "dialogue/system.h"

namespace dialogue {

// Solves the system by Cramer's rule and reports: every substituted matrix
// A[k], shown from the texts of A and B already made, then the variables
// or the verdict. The determinants land in e and l, the variables in x; c
// is scratch and a is consumed.
void solve(console::Console& con, System& s);

// The same, with A's rows shown first, in one pass: the determinants,
// then every row, heading and answer line under one room made. For a pipe.
void solve_in_one_pass(console::Console& con, System& s);

}  // namespace dialogue
