// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The title the application object derives for itself.
#pragma once

#include <string>
#include <string_view>

// The title from the program file's path: the name after the last '/' or
// '\\', cut before its first '.', every character after the first in lower
// case, the first as it is (UTF-8 characters are kept whole):
//   "/usr/bin/poisson" -> "poisson"   "C:\\BIN\\CALC.EXE" -> "Calc"
//   "my.tool.exe" -> "my"             ".hidden" -> ""
std::string ApplicationTitle(std::string_view programPath);
