// SPDX-License-Identifier: MIT
#include "console/keys.h"

// A POSIX terminal sends its keys as bytes.
namespace console::keys {

KeySource source() { return from_bytes; }

}  // namespace console::keys
