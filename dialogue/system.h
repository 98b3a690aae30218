// SPDX-License-Identifier: MIT
#pragma once

#include "solver/tables.h"

namespace dialogue {

// Everything one pass works on, kept for the whole run and never cleared
// between passes: the order, A and B as typed, the substituted matrix, the
// determinants and the variables.
struct System {
    int n = 0;
    solver::Matrix a{};  // A; consumed by its determinant
    solver::Matrix m{};  // A as entered, kept for the verdict
    solver::Vector b{};  // B
    solver::Matrix c{};  // A[k], rebuilt for every k
    solver::Vector e{};  // e[k] = det A[k]
    solver::Vector x{};  // x[k] = e[k] / l
    float l = 0.0F;      // det A
};

}  // namespace dialogue
