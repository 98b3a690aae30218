// SPDX-License-Identifier: MIT
// make verify-det: 10^9 condensation steps of every kind
// (tests/support/extended_steps.h), each with its binary32 product and quotient,
// through the software extended arithmetic and the x87, on all cores.
// Prints what it checked and the first differences; exits 1 on any.

#include <cstdint>
#include <cstdio>
#include <string>

#include "exhaustive_check.h"
#include "extended_steps.h"
#include "solver/extended.h"

namespace {

using extended_steps::bits;

// Runs the same drawn operands through the x87 and the software arithmetic and compares the
// results bit for bit. Each worker thread takes slices of the step indices, draws the steps of a
// slice in order, and counts into a tally of its own that is added to the total when the thread
// runs out of slices. Only the list of shown differences is shared while the checks run, and it
// locks itself.
constexpr std::uint64_t kSteps = 1'000'000'000;

// The counters must start at zero, because each thread makes its own Tally and += adds it to the
// total.
struct Tally {
    std::uint64_t steps = 0;
    std::uint64_t known = 0;
    std::uint64_t differences = 0;

    Tally& operator+=(const Tally& other) {
        steps += other.steps;
        known += other.known;
        differences += other.differences;
        return *this;
    }
};

void one(extended_steps::StepDraw& draw, int kind, Tally& tally, exhaustive_check::Shown& shown) {
    const extended_steps::Step step = draw.next(static_cast<extended_steps::Kind>(kind));
    const float p = extended_steps::quieted(step.p);
    const float q = extended_steps::quieted(step.q);
    const float r = extended_steps::quieted(step.r);
    const float s = extended_steps::quieted(step.s);
    ++tally.steps;
    tally.known += step.known ? 1 : 0;
    const std::uint32_t x87 = bits(solver::X87::condense(p, q, r, s));
    const std::uint32_t soft = bits(solver::Soft::condense(p, q, r, s));
    // A step built with a known result also holds the x87 to that result, so two sides that agree
    // on a wrong value still count as a difference. The quotient takes s and r, so it covers
    // operands the product does not.
    const bool same = x87 == soft && (!step.known || x87 == step.result) &&
                      bits(solver::X87::product(p, q)) == bits(solver::Soft::product(p, q)) &&
                      bits(solver::X87::quotient(s, r)) == bits(solver::Soft::quotient(s, r));
    if (same) {
        return;
    }
    ++tally.differences;
    // The line shows the condensation results alone. If its two values agree, the difference lay
    // in the product, the quotient or the known result.
    shown.add([&] {
        char line[160];
        (void)std::snprintf(line, sizeof line, "kind %d: %08x %08x %08x %08x: x87 %08x, soft %08x", kind,
                            static_cast<unsigned>(bits(p)), static_cast<unsigned>(bits(q)),
                            static_cast<unsigned>(bits(r)), static_cast<unsigned>(bits(s)), static_cast<unsigned>(x87),
                            static_cast<unsigned>(soft));
        return std::string(line);
    });
}

}  // namespace

int main() {
    Tally total;
    exhaustive_check::Shown shown;
    const exhaustive_check::Run run =
        exhaustive_check::on_all_cores(kSteps, total, [&shown](std::uint64_t first, std::uint64_t end, Tally& tally) {
            // Each slice its own seed: the same steps whatever the threads.
            extended_steps::StepDraw draw(first);
            for (std::uint64_t i = first; i < end; ++i) {
                // The kind follows from the index, so the kinds take turns within a slice. Drawing
                // out of order would change the steps, as each draw advances the slice's
                // generator.
                one(draw, static_cast<int>(i % extended_steps::kKinds), tally, shown);
            }
        });
    shown.print();
    std::printf(
        "checked %llu condensation steps (%llu constructed ties with known results), each with a product and a "
        "quotient, on %u threads in %.1f s: %llu differences\n",
        static_cast<unsigned long long>(total.steps), static_cast<unsigned long long>(total.known), run.threads,
        run.seconds, static_cast<unsigned long long>(total.differences));
    // The count must be complete too, so a run that skipped steps cannot pass for lack of
    // differences.
    return total.differences == 0 && total.steps == kSteps ? 0 : 1;
}
