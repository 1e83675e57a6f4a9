// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include <utility>

#include "table/table.h"

Exception::Exception(std::string message) : message_(std::move(message)) {}
