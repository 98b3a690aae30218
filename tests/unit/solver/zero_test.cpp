// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>

#include "solver/zero.h"

namespace {

// Pins solver::is_zero to true for either signed zero and for NaN, and to false for the smallest
// subnormal and infinity.
TEST(IsZero, TakesBothZerosAndNaN) {
    EXPECT_TRUE(solver::is_zero(0.0F));
    EXPECT_TRUE(solver::is_zero(-0.0F));
    EXPECT_TRUE(solver::is_zero(std::nanf("")));
    EXPECT_FALSE(solver::is_zero(1e-45F));
    EXPECT_FALSE(solver::is_zero(INFINITY));
}

}  // namespace
