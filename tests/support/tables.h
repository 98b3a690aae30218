// SPDX-License-Identifier: MIT
#pragma once
// A matrix and a vector as a test writes them, row by row from 0, put into
// the program's tables, which count from 1 as the dialogue does.

#include <cstddef>
#include <vector>

#include "solver/matrix.h"

namespace tables {

using Rows = std::vector<std::vector<float>>;

inline solver::Matrix matrix(const Rows& rows) {
    solver::Matrix a{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = 0; j < rows[i].size(); ++j) {
            a[i + 1][j + 1] = rows[i][j];
        }
    }
    return a;
}

inline solver::Vector vector(const std::vector<float>& values) {
    solver::Vector v{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        v[i + 1] = values[i];
    }
    return v;
}

}  // namespace tables
