// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The text that reports a failure to the user.
#pragma once

#include <string>
#include <string_view>

// The message with a full stop, unless it is empty or already ends in one of
// the characters up to "." (control characters, blank, ! " # ... , - .).
// A UTF-8 character of several bytes ends in a byte above ".", as it should.
inline std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}
