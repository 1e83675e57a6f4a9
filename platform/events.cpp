// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "platform/events.h"

#include <QtGlobal>
#include <stdexcept>
#include <utility>

namespace {

// Holds one process-wide exception handler in a function-local static; CallHandler runs a handler
// and passes whatever escapes it to that handler, or to qCritical while none is set.
TExceptionHandler& InstalledHandler() {
  static TExceptionHandler handler;
  return handler;
}

void Report(const std::exception& exception) {
  if (const TExceptionHandler& handler = InstalledHandler())
    handler(exception);
  else
    qCritical("%s", exception.what());
}

}  // namespace

void SetExceptionHandler(TExceptionHandler handler) { InstalledHandler() = std::move(handler); }

void CallHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& exception) {
    Report(exception);
  } catch (...) {
    // Anything not derived from std::exception still reaches the handler, with a fixed message.
    Report(std::runtime_error("Unknown exception"));
  }
}
