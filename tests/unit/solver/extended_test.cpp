// SPDX-License-Identifier: MIT
// The software extended arithmetic on any processor: the x87's vectors
// (tests/support/extended_table.h), and ties whose results are known from their
// construction.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "extended_steps.h"
#include "extended_table.h"
#include "solver/cramer.h"
#include "solver/det_with.h"
#include "solver/extended.h"
#include "solver/extended_chosen.h"

namespace {

using extended_steps::bits;
using extended_steps::from_bits;

std::string hex(std::uint32_t b) {
    char text[16];
    (void)std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(b));
    return text;
}

TEST(SoftExtended, GivesTheX87sSteps) {
    for (const extended_table::StepVector& v : extended_table::kSteps) {
        const float p = from_bits(v.p);
        const float q = from_bits(v.q);
        const float r = from_bits(v.r);
        const float s = from_bits(v.s);
        EXPECT_EQ(hex(bits(solver::Soft::condense(p, q, r, s))), hex(v.result))
            << v.what << ": " << hex(v.p) << " " << hex(v.q) << " " << hex(v.r) << " " << hex(v.s);
        // The same step as the row of a 2 x 2 block.
        solver::Vector top{};
        solver::Vector below{};
        solver::Vector out{};
        top[1] = q;
        top[2] = r;
        below[1] = s;
        below[2] = p;
        solver::Soft::condense_row(below, top, 2, out);
        EXPECT_EQ(hex(bits(out[1])), hex(v.result)) << v.what << ", as a row";
    }
}

TEST(SoftExtended, GivesX86sProductsAndQuotients) {
    for (const extended_table::PairVector& v : extended_table::kPairs) {
        const float a = from_bits(v.a);
        const float b = from_bits(v.b);
        EXPECT_EQ(hex(bits(solver::Soft::product(a, b))), hex(v.product)) << hex(v.a) << " * " << hex(v.b);
        EXPECT_EQ(hex(bits(solver::Soft::quotient(a, b))), hex(v.quotient)) << hex(v.a) << " / " << hex(v.b);
    }
}

TEST(SoftExtended, GivesX86sDeterminants) {
    for (const extended_table::DetVector& v : extended_table::kDeterminants) {
        solver::Matrix a{};
        for (int i = 1; i <= v.n; ++i) {
            a[i][i] = v.diagonal[i - 1];
        }
        EXPECT_EQ(hex(bits(solver::det_with<solver::Soft>(a, v.n))), hex(v.result)) << v.what;
    }
}

// Binary32 midpoints as exact quotients, and 64-bit ties of the difference
// beside them, across the exponents: each gives the result its
// construction knows.
TEST(SoftExtended, ConstructedTiesGiveTheirResults) {
    extended_steps::StepDraw draw(4242U);
    int wrong = 0;
    for (int i = 0; i < 400000; ++i) {
        const auto kind = i % 2 == 0 ? extended_steps::Kind::midpoint : extended_steps::Kind::difference_tie;
        const extended_steps::Step st = draw.next(kind);
        ASSERT_TRUE(st.known);
        const std::uint32_t got = bits(solver::Soft::condense(st.p, st.q, st.r, st.s));
        if (got != st.result && wrong++ < 10) {
            ADD_FAILURE() << "kind " << static_cast<int>(kind) << ": " << hex(bits(st.p)) << " " << hex(bits(st.q))
                          << " " << hex(bits(st.r)) << " " << hex(bits(st.s)) << ": " << hex(got) << ", expected "
                          << hex(st.result);
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Binary32 products and quotients whose exact value lies just past a
// midpoint of the subnormals' grid, by less than a 24-bit significand
// holds: rounded once they give `once`; rounded first to 24 bits with a
// wide exponent (as an x87 set to single precision does) and then to the
// grid, the neighbour `twice`. Found, and both roundings made, in exact
// rational arithmetic. The program's own arithmetic (on i386 the x87's
// registers) and the software one must give `once`.
struct SubnormalRounding {
    char op;
    std::uint32_t a;
    std::uint32_t b;
    std::uint32_t once;
    std::uint32_t twice;
};

constexpr SubnormalRounding kSubnormalRoundings[] = {
    {'*', 0x2d5add92U, 0x10a36696U, 0x0008bb2dU, 0x0008bb2cU},
    {'*', 0x2d087ee1U, 0x12717f5eU, 0x004061adU, 0x004061aeU},
    {'*', 0x2d027586U, 0x126c96edU, 0x003c48a1U, 0x003c48a0U},
    {'/', 0x0da88bc7U, 0x4dee405dU, 0x0016a343U, 0x0016a342U},
    {'/', 0x0de147dbU, 0x4d36631bU, 0x004f0d2bU, 0x004f0d2aU},
    {'/', 0x0dae64c3U, 0x4d180269U, 0x00496ca1U, 0x00496ca2U},
};

template <class Arithmetic>
std::uint32_t result_of(const SubnormalRounding& c) {
    const float a = from_bits(c.a);
    const float b = from_bits(c.b);
    return bits(c.op == '*' ? Arithmetic::product(a, b) : Arithmetic::quotient(a, b));
}

TEST(SubnormalResults, RoundOnceInEveryArithmetic) {
    for (const SubnormalRounding& c : kSubnormalRoundings) {
        const std::string what = hex(c.a) + " " + c.op + " " + hex(c.b) + ", not " + hex(c.twice);
        EXPECT_EQ(hex(result_of<solver::Soft>(c)), hex(c.once)) << "soft: " << what;
        EXPECT_EQ(hex(result_of<solver::Extended>(c)), hex(c.once)) << "the program's: " << what;
        if (c.op == '/') {
            EXPECT_EQ(hex(bits(solver::quotient(from_bits(c.a), from_bits(c.b)))), hex(c.once)) << what;
        }
    }
}

}  // namespace
