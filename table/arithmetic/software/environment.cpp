// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The program's mode and the flags in the software arithmetic. It has only
// the one mode, and its flags are its own: no other code (Qt, the C library)
// can raise one.
#include "table/floating_point.h"
#include "table/table.h"

uint16_t ControlWord() { return kProgramControlWord; }

uint16_t StatusWord() { return software::RaisedFlags(); }

void ClearFloatingPointFlags() { software::SetRaisedFlags(0); }

void LoadControlAndStatus(uint16_t, uint16_t status) { software::SetRaisedFlags(status); }

void SetUpFloatingPoint() { software::SetRaisedFlags(0); }

ProgramFloatingPointMode::ProgramFloatingPointMode()
    : caller_control_(kProgramControlWord), caller_status_(software::RaisedFlags()) {
  software::SetRaisedFlags(0);
}

ProgramFloatingPointMode::~ProgramFloatingPointMode() { LoadControlAndStatus(caller_control_, caller_status_); }
