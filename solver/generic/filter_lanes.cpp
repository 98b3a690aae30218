// SPDX-License-Identifier: MIT
#include "solver/filter_lanes.h"

namespace solver::filter_lanes {

// No lanes beyond the build's own on this processor family.
Entry lanes() { return nullptr; }

Entry fallback() { return nullptr; }

}  // namespace solver::filter_lanes
