// SPDX-License-Identifier: MIT
#pragma once

#include <array>

#include "console/console.h"
#include "console/passes.h"
#include "solver/matrix.h"

namespace dialogue {

// Texts of values, indexed from 1 as the tables are.
using TextRow = std::array<text::Text, solver::kSize>;
using TextMatrix = std::array<TextRow, solver::kSize>;

// The element prompts e11= to e99= and e1= to e9=, each as last laid out.
struct Prompts {
    std::array<std::array<console::CachedPrintf, solver::kSize>, solver::kSize> a{};
    std::array<console::CachedPrintf, solver::kSize> b{};
};

// Everything one pass works on, kept for the whole run and never cleared
// between passes: the order, A and B as typed, the substituted matrix, the
// determinants and the variables; the texts of A and B, made once for
// every matrix they are shown in, and the prompts, which come alike in
// every pass of an order.
struct System {
    int n = 0;
    solver::Matrix a{};  // A; consumed by its determinant
    solver::Matrix m{};  // A as entered, kept for the verdict
    solver::Vector b{};  // B
    solver::Matrix c{};  // A[k], rebuilt for every k
    solver::Vector e{};  // e[k] = det A[k]
    solver::Vector x{};  // x[k] = e[k] / l
    float l = 0.0F;      // det A
    TextMatrix shown_a{};
    TextRow shown_b{};
    TextMatrix shown_c{};  // of A[k]
    Prompts prompts{};
    // In a pipe: A's rows as last laid out, each row of an A[k] a copy with
    // one text replaced.
    std::array<console::KeptRow, solver::kSize> kept_rows{};
    // In a pipe: the entry's prompts and headings of each order, the
    // heading of a pass and the menu, each as first laid out.
    std::array<console::CachedBlock, solver::kSize> entry{};
    console::CachedBlock heading;
    console::CachedBlock menu;
};

}  // namespace dialogue
