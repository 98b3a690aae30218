// SPDX-License-Identifier: MIT
// The determinants of a system from one shared elimination, on every lane
// width the build and the processor have, against det of each matrix on
// its own: every result and every cell det leaves behind, bit for bit.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <tuple>

#include "extended_steps.h"
#include "matrix_draw.h"
#include "solver/det.h"
#include "solver/determinants.h"
#include "solver/lanes.h"

namespace {

using matrix_draw::bits;
using solver::Lanes;
using solver::Matrices;
using solver::Matrix;
using solver::Vector;

// The kinds of systems: those of tests/matrix_draw.h, small integers, and
// constructed binary32 ties in the first condensation of A and of B.
enum class Kind {
    session,
    zeros,
    rank_deficient,
    wide_exponents,
    subnormals,
    overflow,
    any_bits,
    mixed,
    integers,
    ties
};

constexpr Kind kKinds[] = {Kind::session,  Kind::zeros,    Kind::rank_deficient, Kind::wide_exponents, Kind::subnormals,
                           Kind::overflow, Kind::any_bits, Kind::mixed,          Kind::integers,       Kind::ties};

const char* name(Kind kind) {
    static const char* const kNames[] = {"session",  "zeros",    "rank_deficient", "wide_exponents", "subnormals",
                                         "overflow", "any_bits", "mixed",          "integers",       "ties"};
    return kNames[static_cast<int>(kind)];
}

const char* name(Lanes lanes) {
    switch (lanes) {
        case Lanes::one:
            return "one";
        case Lanes::four:
            return "four";
        case Lanes::eight:
            return "eight";
        case Lanes::eight_avx2:
            return "eight_avx2";
    }
    return "?";
}

struct System {
    int n;
    Matrix a;
    Vector b;
    Matrix c;  // what the table for A[k] held before: det must leave it but in 1 .. n
};

matrix_draw::Kind drawn_kind(Kind kind) {
    switch (kind) {
        case Kind::zeros:
            return matrix_draw::Kind::zeros;
        case Kind::rank_deficient:
            return matrix_draw::Kind::singular_integers;
        case Kind::wide_exponents:
            return matrix_draw::Kind::wide_exponents;
        case Kind::subnormals:
            return matrix_draw::Kind::underflow;
        case Kind::overflow:
            return matrix_draw::Kind::overflow;
        case Kind::any_bits:
            return matrix_draw::Kind::any_bits;
        case Kind::mixed:
            return matrix_draw::Kind::mixed;
        default:
            return matrix_draw::Kind::session;
    }
}

class SystemDraw {
public:
    explicit SystemDraw(std::uint32_t seed) : draw_(seed), steps_(seed) {}

    System next(Kind kind) {
        // Mostly order 9, where the sharing goes deepest.
        const int n = draw_.below(4) == 0 ? 1 + static_cast<int>(draw_.below(9)) : solver::kMaxOrder;
        System s{n, draw_.matrix(drawn_kind(kind), n), {}, draw_.matrix(matrix_draw::Kind::session, n)};
        const Matrix column = draw_.matrix(drawn_kind(kind), n);
        for (int i = 0; i < solver::kSize; ++i) {
            s.b[static_cast<std::size_t>(i)] = column[static_cast<std::size_t>(i)][1];
        }
        if (kind == Kind::rank_deficient && n >= 2 && draw_.below(2) == 0) {
            // B in A's columns' span too: many roots rather than none.
            for (int i = 1; i <= n; ++i) {
                s.b[static_cast<std::size_t>(i)] =
                    s.a[static_cast<std::size_t>(i)][1] - s.a[static_cast<std::size_t>(i)][n];
            }
        }
        if (kind == Kind::integers) {
            for (int i = 1; i <= n; ++i) {
                for (int j = 1; j <= n; ++j) {
                    s.a[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = integer();
                }
                s.b[static_cast<std::size_t>(i)] = integer();
            }
        }
        if (kind == Kind::ties && n >= 2) {
            // A = (q r; s p) in its corner and B = (r, p, ...): A's first
            // step and B's carried one are the constructed step, whose
            // quotient is a binary32 midpoint or a few units of binary64
            // beside one.
            const auto tie =
                draw_.below(2) == 0 ? extended_steps::Kind::midpoint : extended_steps::Kind::difference_tie;
            const extended_steps::Step step = steps_.next(tie);
            s.a[1][1] = step.q;
            s.a[1][2] = step.r;
            s.a[2][1] = step.s;
            s.a[2][2] = step.p;
            s.b[1] = step.r;
            s.b[2] = step.p;
        }
        // Quiet NaNs only, as the reader makes them: an x87 meets a
        // signalling one by where the compiler put it in the instructions.
        for (std::size_t i = 0; i < solver::kSize; ++i) {
            for (std::size_t j = 0; j < solver::kSize; ++j) {
                s.a[i][j] = extended_steps::quieted(s.a[i][j]);
            }
            s.b[i] = extended_steps::quieted(s.b[i]);
        }
        return s;
    }

private:
    float integer() { return static_cast<float>(static_cast<int>(draw_.below(19)) - 9); }

    matrix_draw::Draw draw_;
    extended_steps::StepDraw steps_;
};

bool same_bits(const Matrix& x, const Matrix& y) {
    for (std::size_t i = 0; i < solver::kSize; ++i) {
        for (std::size_t j = 0; j < solver::kSize; ++j) {
            if (bits(x[i][j]) != bits(y[i][j])) {
                return false;
            }
        }
    }
    return true;
}

std::string show(const Matrix& a, const Vector& b, int n) {
    std::string text;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(n); ++i) {
        for (std::size_t j = 1; j <= static_cast<std::size_t>(n); ++j) {
            char cell[16];
            (void)std::snprintf(cell, sizeof cell, "%08x ", bits(a[i][j]));
            text += cell;
        }
        char cell[16];
        (void)std::snprintf(cell, sizeof cell, "| %08x\n", bits(b[i]));
        text += cell;
    }
    return text;
}

// What is wrong with the shared elimination of s on the lanes, or "".
std::string fault(Lanes lanes, const System& s) {
    const int n = s.n;
    Vector expected_e{};
    Matrices expected_left;
    for (int k = 1; k <= n; ++k) {
        Matrix& c = expected_left[static_cast<std::size_t>(k)];
        c = s.c;
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j) {
                c[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                    j == k ? s.b[static_cast<std::size_t>(i)]
                           : s.a[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            }
        }
        expected_e[static_cast<std::size_t>(k)] = solver::det(c, n);
    }
    Matrix expected_a = s.a;
    const float expected_l = solver::det(expected_a, n);

    Matrix a = s.a;
    Vector e{};
    Matrix c = s.c;
    Matrices others;
    others.fill(s.c);
    const float l = solver::determinants_on(lanes, a, s.b, n, e, c, others);
    std::string what;
    char line[96];
    if (bits(l) != bits(expected_l)) {
        (void)std::snprintf(line, sizeof line, "det A %08x, alone %08x\n", bits(l), bits(expected_l));
        what += line;
    }
    if (!same_bits(a, expected_a)) {
        what += "A left otherwise\n";
    }
    for (int k = 1; k <= n; ++k) {
        const auto at = static_cast<std::size_t>(k);
        if (bits(e[at]) != bits(expected_e[at])) {
            (void)std::snprintf(line, sizeof line, "det A[%d] %08x, alone %08x\n", k, bits(e[at]),
                                bits(expected_e[at]));
            what += line;
        }
        if (!same_bits(k == n ? c : others[at], expected_left[at])) {
            (void)std::snprintf(line, sizeof line, "A[%d] left otherwise\n", k);
            what += line;
        }
    }
    return what.empty() ? what : what + show(s.a, s.b, n);
}

class SharedElimination : public ::testing::TestWithParam<std::tuple<Lanes, Kind>> {};

TEST_P(SharedElimination, GivesEveryDeterminantAndLeftCellAsDetAlone) {
    const auto [lanes, kind] = GetParam();
    if (!solver::has_lanes(lanes)) {
        GTEST_SKIP() << "no " << name(lanes) << " lanes on this processor";
    }
    // 10^6 systems over the four widths and ten kinds; under an emulator,
    // where each costs a hundred times as much, a tenth of them: still
    // every width and kind, within CI's time.
    constexpr int kSystems = CRAMER_EMULATED ? 2500 : 25000;
    SystemDraw draw(20270103U + static_cast<std::uint32_t>(kind));
    int reported = 0;
    for (int i = 0; i < kSystems; ++i) {
        const System s = draw.next(kind);
        const std::string what = fault(lanes, s);
        if (!what.empty() && reported++ < 3) {
            ADD_FAILURE() << name(kind) << " system " << i << ", order " << s.n << ":\n" << what;
        }
    }
    EXPECT_EQ(reported, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryWidthAndKind, SharedElimination,
                         ::testing::Combine(::testing::Values(Lanes::one, Lanes::four, Lanes::eight, Lanes::eight_avx2),
                                            ::testing::ValuesIn(kKinds)),
                         [](const ::testing::TestParamInfo<std::tuple<Lanes, Kind>>& info) {
                             return std::string(name(std::get<0>(info.param))) + "_" + name(std::get<1>(info.param));
                         });

// Systems whose A has its first zero pivot in block z, for z = 1 .. 9:
// A = L U, L unit lower triangular, U upper triangular with ones on its
// diagonal but U[z][z] = 0, the other entries of both and B's in -1 .. 1,
// so that every step up to z divides by 1 and is exact. det rotates A's
// rows in block z, and those of every A[k] with k > z, which shares A's
// pivots up to there: A leaves the lanes before, at and after the first
// block of each group of matrices, on every width.
TEST(SharedElimination, GoesOnAloneFromAZeroPivotInEveryBlock) {
    matrix_draw::Draw draw(20270106U);
    const auto small = [&draw] { return static_cast<float>(static_cast<int>(draw.below(3)) - 1); };
    constexpr int n = solver::kMaxOrder;
    int reported = 0;
    for (int z = 1; z <= n; ++z) {
        for (int trial = 0; trial < 100; ++trial) {
            Matrix l{};
            Matrix u{};
            for (int i = 1; i <= n; ++i) {
                const auto row = static_cast<std::size_t>(i);
                l[row][row] = 1.0F;
                u[row][row] = i == z ? 0.0F : 1.0F;
                for (int j = 1; j < i; ++j) {
                    l[row][static_cast<std::size_t>(j)] = small();
                }
                for (int j = i + 1; j <= n; ++j) {
                    u[row][static_cast<std::size_t>(j)] = small();
                }
            }
            System s{n, {}, {}, {}};
            for (std::size_t i = 1; i <= n; ++i) {
                for (std::size_t j = 1; j <= n; ++j) {
                    float sum = 0.0F;
                    for (std::size_t t = 1; t <= n; ++t) {
                        sum += l[i][t] * u[t][j];
                    }
                    s.a[i][j] = sum;
                }
                s.b[i] = small();
            }
            for (const Lanes lanes : {Lanes::one, Lanes::four, Lanes::eight, Lanes::eight_avx2}) {
                if (!solver::has_lanes(lanes)) {
                    continue;
                }
                const std::string what = fault(lanes, s);
                if (!what.empty() && reported++ < 3) {
                    ADD_FAILURE() << name(lanes) << ", zero pivot in block " << z << ":\n" << what;
                }
            }
        }
    }
    EXPECT_EQ(reported, 0);
}

// The steps of every kind the extended arithmetic must get right, the
// constructed ties and the results about the largest float and the least
// normal among them, through a row of each lane width: every lane the exact
// step's bits, every cell past the row's end as it was.
template <class Lanes>
std::string row_fault(const extended_steps::Step& step, int k) {
    constexpr float kSentinel = -12345.0F;
    Vector below{};
    Vector top{};
    Vector out{};
    below.fill(step.p);
    top.fill(step.r);
    out.fill(kSentinel);
    below[1] = step.s;
    top[1] = step.q;
    const double wide_q = step.q;
    Lanes::row(below, top, k, out, wide_q, 1.0 / wide_q);
    const float expected = solver::Extended::condense(step.p, step.q, step.r, step.s);
    for (int i = 1; i < solver::kSize; ++i) {
        const float want = i < k ? expected : kSentinel;
        if (bits(out[static_cast<std::size_t>(i)]) != bits(want)) {
            char line[192];
            (void)std::snprintf(line, sizeof line, "(%a*%a - %a*%a)/q, order %d, cell %d: %08x, not %08x", step.p,
                                step.q, step.r, step.s, k, i, bits(out[static_cast<std::size_t>(i)]), bits(want));
            return line;
        }
    }
    return "";
}

// A step where binary64 rounds otherwise than the x87 unless the exact
// step takes it: (2u*49 - 49*2^-75 * 2^-75)/49 with u the least subnormal
// is 1.5u exactly, which rounds to even, 2u; binary64's product by the
// rounded reciprocal of 49 lies just below it and would give u.
TEST(Lanes, TakeTheExactStepForASubnormalTie) {
    const extended_steps::Step step{std::ldexp(2.0F, -149), 49.0F, std::ldexp(49.0F, -75),
                                    std::ldexp(1.0F, -75),  true,  2U};
    ASSERT_EQ(bits(solver::Extended::condense(step.p, step.q, step.r, step.s)), step.result);
    for (int k = 2; k <= solver::kMaxOrder; ++k) {
        EXPECT_EQ(row_fault<solver::lanes::One>(step, k), "");
        EXPECT_EQ(row_fault<solver::lanes::Four>(step, k), "");
        EXPECT_EQ(row_fault<solver::lanes::Eight>(step, k), "");
    }
}

TEST(Lanes, GiveTheExactStepsBitsOnEveryKindOfStep) {
    extended_steps::StepDraw draw(20270104U);
    int reported = 0;
    for (int kind = 0; kind < extended_steps::kKinds; ++kind) {
        for (int i = 0; i < 100000; ++i) {
            extended_steps::Step step = draw.next(static_cast<extended_steps::Kind>(kind));
            step.p = extended_steps::quieted(step.p);
            step.q = extended_steps::quieted(step.q);
            step.r = extended_steps::quieted(step.r);
            step.s = extended_steps::quieted(step.s);
            const int k = 2 + i % 8;
            for (const std::string& what :
                 {row_fault<solver::lanes::One>(step, k), row_fault<solver::lanes::Four>(step, k),
                  row_fault<solver::lanes::Eight>(step, k)}) {
                if (!what.empty() && reported++ < 5) {
                    ADD_FAILURE() << "kind " << kind << ": " << what;
                }
            }
        }
    }
    EXPECT_EQ(reported, 0);
}

// One lane a matrix: a block of every order filled with one step in every
// matrix of each group, that step the subnormal tie above and the kinds of
// steps the extended arithmetic must get right: every cell the block makes,
// in every lane, the exact step's bits.
//
// The step's operands in every cell of every matrix: q and r in the top
// row, s and p below it.
float operand(const extended_steps::Step& step, std::size_t r, std::size_t i) {
    return r == 1 ? (i == 1 ? step.q : step.r) : (i == 1 ? step.s : step.p);
}

void fill(solver::lanes::SideBySide& x, const extended_steps::Step& step) {
    for (std::size_t r = 1; r < solver::kSize; ++r) {
        for (std::size_t i = 1; i < solver::kSize; ++i) {
            x.cells[r][i].fill(operand(step, r, i));
        }
    }
}

// The block of order k of matrices at .. at + W - 1 of x, filled by fill,
// against `expected`; the cells the block made are then given their
// operands back, so that x is as fill left it for the next block.
template <int W>
std::string across_fault(solver::lanes::SideBySide& x, const extended_steps::Step& step, float expected, int k,
                         int at) {
    solver::lanes::Across<W>::block(x, k, at, (std::int64_t{1} << W) - 1);
    std::string fault;
    for (int m = at; m < at + W; ++m) {
        const auto l = static_cast<std::size_t>(m);
        for (int r = 1; r < k; ++r) {
            for (int i = 1; i < k; ++i) {
                const auto row = static_cast<std::size_t>(r);
                const auto column = static_cast<std::size_t>(i);
                float& cell = x.cells[row][column][l];
                if (bits(cell) != bits(expected) && fault.empty()) {
                    char line[192];
                    (void)std::snprintf(line, sizeof line,
                                        "(%a*%a - %a*%a)/q, order %d, matrix %d, cell (%d, %d): %08x, not %08x", step.p,
                                        step.q, step.r, step.s, k, m, r, i, bits(cell), bits(expected));
                    fault = line;
                }
                cell = operand(step, row, column);
            }
        }
    }
    return fault;
}

TEST(Lanes, AcrossMatricesTakeTheExactStepInEveryLane) {
    const extended_steps::Step tie{std::ldexp(2.0F, -149), 49.0F, std::ldexp(49.0F, -75),
                                   std::ldexp(1.0F, -75),  true,  2U};
    extended_steps::StepDraw draw(20270105U);
    solver::lanes::SideBySide x{};
    int reported = 0;
    for (int kind = -1; kind < extended_steps::kKinds; ++kind) {
        for (int i = 0; i < (kind < 0 ? 1 : 2000); ++i) {
            extended_steps::Step step = kind < 0 ? tie : draw.next(static_cast<extended_steps::Kind>(kind));
            step.p = extended_steps::quieted(step.p);
            step.q = extended_steps::quieted(step.q);
            step.r = extended_steps::quieted(step.r);
            step.s = extended_steps::quieted(step.s);
            const float expected = solver::Extended::condense(step.p, step.q, step.r, step.s);
            fill(x, step);
            for (int k = 2; k <= solver::kMaxOrder; ++k) {
                for (int at = 0; at + 4 <= solver::lanes::kMatrices; at += 4) {
                    for (const std::string& what :
                         {across_fault<2>(x, step, expected, k, at), across_fault<2>(x, step, expected, k, at + 2),
                          across_fault<4>(x, step, expected, k, at)}) {
                        if (!what.empty() && reported++ < 5) {
                            ADD_FAILURE() << "kind " << kind << ": " << what;
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(reported, 0);
}

}  // namespace
