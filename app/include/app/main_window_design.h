// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The main window as designed, at 120 pixels per inch.
#pragma once

#include "platform/design.h"

const FormDesign& MainWindowDesign();
