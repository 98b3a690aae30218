// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "console/state.h"

// The terminal's answer to where its cursor stands.
namespace console::cursor_report {

// Asks the terminal (through `query_fd`) where its cursor stands, once the
// output has left its pipe and `after_ms` more have passed: the column from
// 0, or nothing when no answer comes in time. Keys typed meanwhile stay
// queued in their order.
std::optional<int> ask_column(Console& con, int query_fd, int after_ms = 0);

}  // namespace console::cursor_report
