// Event handlers as the window's design binds them: by name, to a function of
// the form that takes the object that raised the event.
#pragma once

#include <QObject>
#include <functional>

using TObject = QObject;

using TNotifyEvent = std::function<void(TObject* Sender)>;
// Key is the typed character; a handler may change it, and 0 swallows it.
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

// Runs one event handler. Whatever leaves it goes to the application's
// default handling, so no exception ever crosses Qt's event delivery.
void CallHandler(const std::function<void()>& handler);
