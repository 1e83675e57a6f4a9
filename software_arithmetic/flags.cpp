// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "operands.h"

namespace software {

thread_local constinit uint16_t raised_flags = 0;

uint16_t RaisedFlags() { return raised_flags; }
void SetRaisedFlags(uint16_t flags) { raised_flags = flags & kSixExceptionFlags; }

}  // namespace software
