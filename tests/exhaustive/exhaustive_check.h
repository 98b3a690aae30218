// SPDX-License-Identifier: MIT
#pragma once
// The frame of the exhaustive checks (make verify-format, make verify-det):
// slices of the cases handed out to one thread a core, each thread's tally
// summed at the end, and the first few differences kept for the report.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace exhaustive_check {

constexpr std::uint64_t kSlice = std::uint64_t{1} << 20;
constexpr std::size_t kShown = 10;

// The first kShown differences any thread has found.
class Shown {
public:
    // line() makes the difference's line, only while there is room for it.
    template <class Line>
    void add(Line line) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (lines_.size() < kShown) {
            lines_.emplace_back(line());
        }
    }

    void print() const {
        for (const std::string& line : lines_) {
            std::printf("%s\n", line.c_str());
        }
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

struct Run {
    unsigned threads;
    double seconds;
};

// check(first, end, tally) for slices [first, end) of [0, cases), on every
// core; total is the sum of the threads' tallies (Tally's +=).
template <class Tally, class Check>
Run on_all_cores(std::uint64_t cases, Tally& total, Check check) {
    const auto start = std::chrono::steady_clock::now();
    const unsigned threads = std::max(1U, std::thread::hardware_concurrency());
    std::atomic<std::uint64_t> next{0};
    std::mutex mutex;
    const auto work = [&] {
        Tally tally;
        for (;;) {
            const std::uint64_t first = next.fetch_add(kSlice);
            if (first >= cases) {
                break;
            }
            check(first, std::min(first + kSlice, cases), tally);
        }
        const std::lock_guard<std::mutex> lock(mutex);
        total += tally;
    };
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) {
        workers.emplace_back(work);
    }
    for (auto& worker : workers) {
        worker.join();
    }
    return {threads, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

}  // namespace exhaustive_check
