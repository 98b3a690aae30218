// SPDX-License-Identifier: MIT
// The software extended arithmetic against the x87 itself, where both are
// built: every condensation step, product and quotient, and whole
// determinants with what they leave of the matrix, bit for bit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "extended_steps.h"
#include "extended_table.h"
#include "matrix_draw.h"
#include "solver/det_with.h"
#include "solver/extended.h"

namespace {

using extended_steps::bits;
using extended_steps::Kind;
using extended_steps::quieted;
using extended_steps::Step;
using extended_steps::StepDraw;

// Work split over a few threads (the suite runs beside other tests), each
// with a seed of its own; the first differences are kept for the message.
class Differences {
public:
    // Workers share one object, so the lock covers both the count and the text. Every difference
    // is counted, but only the first ten are written out, which keeps the message readable when an
    // arithmetic is wrong nearly everywhere.
    void add(const std::string& what) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (++count_ <= 10) {
            shown_ += what + "\n";
        }
    }
    // This and shown() read without the lock, so they may be called only once the workers have
    // been joined, as they are after on_threads returns.
    int count() const { return count_; }
    const std::string& shown() const { return shown_; }

private:
    std::mutex mutex_;
    int count_ = 0;
    std::string shown_;
};

// Runs work(t, threads) once for each t from 0 to threads - 1 and returns when all have finished.
// The division of work is left to the caller, who starts at t and steps by threads: of four
// threads, number 1 takes 1, 5, 9 and so on, so no index is missed or done twice.
template <class Work>
void on_threads(Work work) {
    // hardware_concurrency may give 0 when it cannot tell, and the clamp turns that into one
    // thread. The count also shapes the sample, since seeds go by thread: a difference found with
    // four threads may not come back with two.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1U, 4U);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        // The loop changes t, so each thread needs its own copy; work can be held by reference
        // because the joins below outlast every use of it.
        workers.emplace_back([&work, t, threads] { work(t, threads); });
    }
    for (auto& worker : workers) {
        worker.join();
    }
}

std::string hex(std::uint32_t b) {
    char text[16];
    (void)std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(b));
    return text;
}

void compare_pair(const char* what, float x87, float soft, float a, float b, Differences& differences) {
    // Bits are compared because == would pass +0 against -0 and fail a NaN against an identical
    // NaN.
    if (bits(x87) != bits(soft)) {
        differences.add(std::string(what) + "(" + hex(bits(a)) + ", " + hex(bits(b)) + "): x87 " + hex(bits(x87)) +
                        ", soft " + hex(bits(soft)));
    }
}

TEST(ExtendedAgainstX87, TenMillionStepsOfEveryKind) {
    constexpr std::uint64_t kSteps = 10'000'000;
    Differences differences;
    // Guards known_total alone; the differences have a lock of their own.
    std::mutex mutex;
    std::uint64_t known_total = 0;
    on_threads([&](unsigned thread, unsigned threads) {
        StepDraw draw(20261222U + thread);
        std::uint64_t known = 0;
        for (std::uint64_t i = thread; i < kSteps; i += threads) {
            // The kind follows the global index, not the thread's own count, so over all the
            // threads together the kinds get equal shares, give or take one step.
            const Step step = draw.next(static_cast<Kind>(i % extended_steps::kKinds));
            // Loading a signalling NaN into an x87 register can itself change its bits, so both
            // arithmetics start from the same quieted operands.
            const float p = quieted(step.p);
            const float q = quieted(step.q);
            const float r = quieted(step.r);
            const float s = quieted(step.s);
            const std::uint32_t x87 = bits(solver::X87::condense(p, q, r, s));
            const std::uint32_t soft = bits(solver::Soft::condense(p, q, r, s));
            // Checking the x87 against the constructed result is enough for both: where the two
            // agree, the software one has been held to it too.
            if (x87 != soft || (step.known && x87 != step.result)) {
                differences.add("kind " + std::to_string(i % extended_steps::kKinds) + ": (" + hex(bits(p)) + ", " +
                                hex(bits(q)) + ", " + hex(bits(r)) + ", " + hex(bits(s)) + "): x87 " + hex(x87) +
                                ", soft " + hex(soft) + (step.known ? ", by construction " + hex(step.result) : ""));
            }
            known += step.known ? 1 : 0;
            // The binary32 product and quotient on the same operands, both ways round.
            compare_pair("product", solver::X87::product(p, q), solver::Soft::product(p, q), p, q, differences);
            compare_pair("product", solver::X87::product(s, r), solver::Soft::product(s, r), s, r, differences);
            compare_pair("quotient", solver::X87::quotient(p, q), solver::Soft::quotient(p, q), p, q, differences);
            compare_pair("quotient", solver::X87::quotient(s, r), solver::Soft::quotient(s, r), s, r, differences);
        }
        // Each worker adds its own tally once at the end, so the lock is not taken at every step.
        const std::lock_guard<std::mutex> lock(mutex);
        known_total += known;
    });
    EXPECT_EQ(differences.count(), 0) << differences.shown();
    // Both constructed ties are in the sample, each held to its known result.
    EXPECT_GT(known_total, kSteps / extended_steps::kKinds);
}

// Compares the whole array, row and column 0 and the cells beyond the order included, so a stray
// write outside 1 .. n shows as well.
bool same_bits(const solver::Matrix& a, const solver::Matrix& b) {
    for (int i = 0; i < solver::kSize; ++i) {
        for (int j = 0; j < solver::kSize; ++j) {
            if (bits(a[i][j]) != bits(b[i][j])) {
                return false;
            }
        }
    }
    return true;
}

TEST(ExtendedAgainstX87, AMillionDeterminantsAndWhatTheyLeave) {
    constexpr int kDeterminants = 1'000'000;
    constexpr matrix_draw::Kind kinds[] = {matrix_draw::Kind::session,           matrix_draw::Kind::zeros,
                                           matrix_draw::Kind::singular_integers, matrix_draw::Kind::wide_exponents,
                                           matrix_draw::Kind::underflow,         matrix_draw::Kind::overflow,
                                           matrix_draw::Kind::any_bits,          matrix_draw::Kind::mixed};
    Differences differences;
    on_threads([&](unsigned thread, unsigned threads) {
        matrix_draw::Draw draw(77U + thread);
        for (int i = static_cast<int>(thread); i < kDeterminants; i += static_cast<int>(threads)) {
            const int n = 1 + i % solver::kMaxOrder;
            // The kind moves on after a full run of orders, so each kind meets each order. With
            // kMaxOrder 9, i = 20 gives order 3 and kinds[2], singular_integers. The 8 is the
            // length of kinds and must change with it.
            const matrix_draw::Kind kind = kinds[(i / solver::kMaxOrder) % 8];
            solver::Matrix x87 = draw.matrix(kind, n);
            for (auto& row : x87) {
                std::transform(row.begin(), row.end(), row.begin(), quieted);
            }
            // Copied after the quieting and before the first det_with, which works in place: both
            // eliminations must start from the same cells.
            solver::Matrix soft = x87;
            const float by_x87 = solver::det_with<solver::X87>(x87, n);
            const float by_soft = solver::det_with<solver::Soft>(soft, n);
            // The matrices are compared even when the determinants agree, since a wrong cell need
            // not reach the result.
            if (bits(by_x87) != bits(by_soft) || !same_bits(x87, soft)) {
                differences.add("kind " + std::to_string(static_cast<int>(kind)) + ", order " + std::to_string(n) +
                                ": x87 " + hex(bits(by_x87)) + ", soft " + hex(bits(by_soft)) +
                                (same_bits(x87, soft) ? "" : ", the matrices left differ"));
            }
        }
    });
    EXPECT_EQ(differences.count(), 0) << differences.shown();
}

// The fixed table that every processor runs is the x87's own.
TEST(ExtendedAgainstX87, TheTableIsTheX87s) {
    // The software arithmetic is tested against this same table where there is no x87, so a wrong
    // entry would make that test demand a wrong result.
    for (const extended_table::StepVector& v : extended_table::kSteps) {
        const float got = solver::X87::condense(extended_steps::from_bits(v.p), extended_steps::from_bits(v.q),
                                                extended_steps::from_bits(v.r), extended_steps::from_bits(v.s));
        EXPECT_EQ(hex(bits(got)), hex(v.result))
            << v.what << ": " << hex(v.p) << " " << hex(v.q) << " " << hex(v.r) << " " << hex(v.s);
    }
    for (const extended_table::PairVector& v : extended_table::kPairs) {
        const float a = extended_steps::from_bits(v.a);
        const float b = extended_steps::from_bits(v.b);
        EXPECT_EQ(hex(bits(solver::X87::product(a, b))), hex(v.product)) << hex(v.a) << " * " << hex(v.b);
        EXPECT_EQ(hex(bits(solver::X87::quotient(a, b))), hex(v.quotient)) << hex(v.a) << " / " << hex(v.b);
    }
    for (const extended_table::DetVector& v : extended_table::kDeterminants) {
        // A fresh zero matrix for each vector, as det_with changes the one it is given. The matrix
        // counts from 1 and the table from 0: for n = 2, a[1][1] is diagonal[0] and a[2][2] is
        // diagonal[1]. The exact determinant is then the product of the diagonal.
        solver::Matrix a{};
        for (int i = 1; i <= v.n; ++i) {
            a[i][i] = v.diagonal[i - 1];
        }
        EXPECT_EQ(hex(bits(solver::det_with<solver::X87>(a, v.n))), hex(v.result)) << v.what;
    }
}

}  // namespace
