// SPDX-License-Identifier: MIT
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "console/cursor_report.h"

#include "console/codes.h"
#include "console/csi.h"
#include "console/state.h"
#include "console/terminal.h"

namespace console::cursor_report {

namespace {

// How long the output may take to leave its pipe, and the terminal to
// answer: a terminal answers within milliseconds, also across a network.
// One that never answers costs this once.
constexpr int kDrainMs = 50;
constexpr int kAnswerMs = 200;
// Keys typed meanwhile are kept up to this much; past it the answer is
// given up.
constexpr std::size_t kMostHeld = 1 << 16;

struct Report {
    std::size_t at = 0;
    std::size_t end = 0;
    int column = 0;
};

// The answer ESC [ row ; column R in `text`.
std::optional<Report> find_report(std::string_view text) {
    for (std::size_t at = text.find(csi::kEscape); at != std::string_view::npos; at = text.find(csi::kEscape, at + 1)) {
        const csi::Sequence seq = csi::parse(text.substr(at));
        if (seq.complete && seq.introducer == '[' && seq.final == 'R' && seq.plain && seq.fields == 2 && seq.given[0] &&
            seq.given[1]) {
            return Report{at, at + seq.size, seq.numbers[1] > 0 ? seq.numbers[1] - 1 : 0};
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> ask_column(Console& con, int query_fd, int after_ms) {
    Input& in = con.in;
    if (in.queue.fd() < 0 || query_fd < 0) {
        return std::nullopt;
    }
    // Another program passes the output on: the answer is to come after it.
    terminal::wait_drained(con.out.fd, kDrainMs);
    if (after_ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(after_ms));
    }
    if (!terminal::write_all(query_fd, codes::kCursorQuery.data(), codes::kCursorQuery.size())) {
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMs);
    // What waits in the queue is copied out first: the reads go where it
    // lies.
    std::string kept(in.queue.pending());
    in.queue.take_all();
    std::string fresh;
    std::optional<Report> report;
    while (!report && fresh.size() < kMostHeld) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0 || !terminal::wait_readable(in.queue.fd(), static_cast<int>(left))) {
            break;
        }
        const long got = in.queue.read_into(fresh);
        if (got < 0 && errno == EINTR) {
            continue;  // resumed or resized: the next read for keys sees to it
        }
        if (got <= 0) {
            break;  // and the next read tells the end or the error again
        }
        report = find_report(fresh);
    }
    if (report) {
        fresh.erase(report->at, report->end - report->at);
    }
    in.queue.hold(kept + fresh);
    if (!report) {
        return std::nullopt;
    }
    return report->column;
}

}  // namespace console::cursor_report
