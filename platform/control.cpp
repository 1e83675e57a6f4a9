// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "platform/control.h"

TControl::~TControl() { delete widget_.data(); }
