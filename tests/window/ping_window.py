#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
"""Pings an X window as a window manager does, and returns once the program
that owns it answers: it has then handled everything that it was sent or had
queued for itself before the ping, such as the first layout of a window that
has just appeared.

Usage: ping_window.py WINDOW
"""
import sys

from Xlib import X, display
from Xlib.protocol import event

screen = display.Display()
root = screen.screen().root
window = screen.create_resource_object("window", int(sys.argv[1]))
protocols = screen.intern_atom("WM_PROTOCOLS")
ping = screen.intern_atom("_NET_WM_PING")
# The answer is the same message, sent to the root window for those who
# watch its structure (or its children's, as some versions send it).
root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
request = event.ClientMessage(window=window, client_type=protocols, data=(32, [ping, X.CurrentTime, window.id, 0, 0]))
window.send_event(request, event_mask=X.NoEventMask)
screen.flush()
while True:
    answer = screen.next_event()
    if (isinstance(answer, event.ClientMessage) and answer.client_type == protocols
            and answer.data[1][0] == ping and answer.data[1][2] == window.id):
        break
