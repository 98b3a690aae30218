// SPDX-License-Identifier: MIT
// make verify-det: 10^9 condensation steps of every kind
// (tests/extended_steps.h), each with its binary32 product and quotient,
// through the software extended arithmetic and the x87, on all cores.
// Prints what it checked and the first differences; exits 1 on any.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "extended_steps.h"
#include "solver/extended.h"

namespace {

using extended_steps::bits;

// Not a multiple of kSlice: 953 full slices cover 999292928 steps, and a 954th takes the remaining
// 707072.
constexpr std::uint64_t kSteps = 1'000'000'000;
constexpr std::uint64_t kSlice = 1U << 20;
constexpr std::size_t kShown = 10;

struct Tally {
    std::uint64_t steps = 0;
    std::uint64_t known = 0;
    std::uint64_t differences = 0;
};

// One Check is shared by the worker threads. Each claims slices from next_, counts into its own
// Tally and adds that to total_ under mutex_ when the slices run out. total() and shown() return
// references without locking, so they may be read only after the workers are joined.
class Check {
public:
    void run() {
        Tally tally;
        for (;;) {
            // The atomic add gives each slice to exactly one thread. Every thread ends by claiming
            // a start at or past kSteps, so next_ finishes beyond it.
            const std::uint64_t first = next_.fetch_add(kSlice);
            if (first >= kSteps) {
                break;
            }
            // Each slice its own seed: the same steps whatever the threads.
            extended_steps::StepDraw draw(first);
            for (std::uint64_t i = first; i < std::min(first + kSlice, kSteps); ++i) {
                // The kind follows from the global index, not from the thread, so the kinds take
                // turns across slice borders too.
                one(draw, static_cast<int>(i % extended_steps::kKinds), tally);
            }
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        total_.steps += tally.steps;
        total_.known += tally.known;
        total_.differences += tally.differences;
    }

    const Tally& total() const { return total_; }
    const std::vector<std::string>& shown() const { return shown_; }

private:
    void one(extended_steps::StepDraw& draw, int kind, Tally& tally) {
        const extended_steps::Step step = draw.next(static_cast<extended_steps::Kind>(kind));
        const float p = extended_steps::quieted(step.p);
        const float q = extended_steps::quieted(step.q);
        const float r = extended_steps::quieted(step.r);
        const float s = extended_steps::quieted(step.s);
        ++tally.steps;
        tally.known += step.known ? 1 : 0;
        const std::uint32_t x87 = bits(solver::X87::condense(p, q, r, s));
        const std::uint32_t soft = bits(solver::Soft::condense(p, q, r, s));
        // Bit patterns are compared, so 0 and -0 differ and a NaN equals itself. Where the result
        // is known, checking the x87 against it covers the software side as well, since the two
        // must already agree.
        const bool same = x87 == soft && (!step.known || x87 == step.result) &&
                          bits(solver::X87::product(p, q)) == bits(solver::Soft::product(p, q)) &&
                          bits(solver::X87::quotient(s, r)) == bits(solver::Soft::quotient(s, r));
        if (same) {
            return;
        }
        // A step counts once, however many of its three operations differ. The line below shows
        // only the condensation results, so these can be equal when it was the product or the
        // quotient that differed.
        ++tally.differences;
        const std::lock_guard<std::mutex> lock(mutex_);
        if (shown_.size() < kShown) {
            char line[160];
            (void)std::snprintf(line, sizeof line, "kind %d: %08x %08x %08x %08x: x87 %08x, soft %08x", kind,
                                static_cast<unsigned>(bits(p)), static_cast<unsigned>(bits(q)),
                                static_cast<unsigned>(bits(r)), static_cast<unsigned>(bits(s)),
                                static_cast<unsigned>(x87), static_cast<unsigned>(soft));
            shown_.emplace_back(line);
        }
    }

    std::atomic<std::uint64_t> next_{0};
    std::mutex mutex_;
    Tally total_;
    std::vector<std::string> shown_;
};

}  // namespace

int main() {
    const auto start = std::chrono::steady_clock::now();
    // hardware_concurrency() may return 0 when the count is unknown; at least one worker must run.
    const unsigned threads = std::max(1U, std::thread::hardware_concurrency());
    Check check;
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) {
        workers.emplace_back([&check] { check.run(); });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Tally& total = check.total();
    for (const std::string& line : check.shown()) {
        std::printf("%s\n", line.c_str());
    }
    std::printf(
        "checked %llu condensation steps (%llu constructed ties with known results), each with a product and a "
        "quotient, on %u threads in %.1f s: %llu differences\n",
        static_cast<unsigned long long>(total.steps), static_cast<unsigned long long>(total.known), threads, seconds,
        static_cast<unsigned long long>(total.differences));
    // The step count must also match, so a run that skipped a slice cannot pass for want of
    // differences.
    return total.differences == 0 && total.steps == kSteps ? 0 : 1;
}
