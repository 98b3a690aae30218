// SPDX-License-Identifier: MIT
#include "solver/wide_lanes.h"

namespace solver::wide {

// No lanes beyond the build's own on this processor family.
Entry lanes() { return nullptr; }

Entry fallback() { return nullptr; }

}  // namespace solver::wide
