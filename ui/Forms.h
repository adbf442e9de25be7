// What every form unit of the desktop program uses: the form layer's names
// and the core's number text rules.
#pragma once

#include "number_text.h"
#include "platform.h"

namespace tarnelo::ui {
using namespace tarnelo::platform;
}  // namespace tarnelo::ui
