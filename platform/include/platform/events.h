// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Event handlers as the window's design binds them: by name, to a function of
// the form that takes the object that raised the event.
#pragma once

#include <exception>
#include <functional>

// Whatever raises events: the form and its controls.
class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
// Key is the typed character; a handler may change it, and 0 swallows it.
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

// What happens to an exception that leaves an event handler.
using TExceptionHandler = std::function<void(const std::exception& exception)>;

// The application object installs its default handling here. With none
// installed, the exception's message goes to Qt's message handler as a
// critical message, so that controls work without an application object.
void SetExceptionHandler(TExceptionHandler handler);

// Runs one event handler. Whatever leaves it goes to the installed exception
// handler, so no exception ever crosses Qt's event delivery.
void CallHandler(const std::function<void()>& handler);
