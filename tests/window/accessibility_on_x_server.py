#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
"""The window as a screen reader sees it, read over AT-SPI.

Starts a virtual X server on a free display, a session bus of its own and the
accessibility bus on it, then the program with Qt's accessibility on, and reads
the tree as a screen reader does: the window is a frame named by its caption,
the formula an image, every control has its role and name, the focus moves as
Enter and Tab move it, the error box is an alert with its text and a focused
OK. Ctrl+G in the output area opens the chart window, a frame whose chart has
the focus, its name and a description that tells the law's shape; Escape
closes it, and closing the main window with the chart open ends the program
with code 0. The progress dialog of a long run is read in held_run_window,
where the run stands still while its dialog is up. Whatever the test started
is ended, also when a check fails.

Usage: accessibility_on_x_server.py path/to/poisson path/to/held_run_window
"""
import os
import re
import selectors
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.realpath(__file__))
CAPTION = "Закон Пуассона"
# A sanitizer build on a busy machine is slow to start and to answer.
PATIENCE = 60

# What a screen reader hears of the window's controls: role and name.
CONTROLS = [
    ("label", "Подсчет вероятности\nпо закону Пуссона"),
    ("image", "Формула"),
    ("label", "a ="),
    ("text", "a"),
    ("push button", "Повтор"),
    ("label", "m = "),
    ("text", "m"),
    ("push button", "OK"),
    ("text", "Результат"),
]
ROWS_PER_BATCH = 65536  # as the window writes them
# More than two batches: the dialog shows after the first or the second, and
# the run is still going then.
LONG_RUN = 200000


class Failure(Exception):
    pass


def wait_for(what, condition, seconds=PATIENCE):
    """Polls `condition` until it gives a true value, which is returned."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            result = condition()
        except Failure:
            raise
        except Exception as error:  # a tree read while the program changes it
            result, last_error = None, error
        else:
            last_error = None
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"{what}: not within {seconds} s" + (f" ({last_error})" if last_error else ""))
        time.sleep(0.05)


class Desktop:
    """A virtual X server, a session bus and the accessibility bus."""

    def __init__(self):
        self.processes = []
        self.env = dict(os.environ)
        for name in ("AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM"):
            self.env.pop(name, None)

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _start(self):
        read_end, write_end = os.pipe()
        self.processes.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "640x480x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.close(write_end)
        # Xvfb writes the number of the free display it took, and a line end.
        display = b""
        with selectors.DefaultSelector() as selector:
            selector.register(read_end, selectors.EVENT_READ)
            while not display.endswith(b"\n"):
                if not selector.select(PATIENCE):
                    raise Failure("Xvfb: no display")
                part = os.read(read_end, 64)
                if not part:
                    raise Failure(f"Xvfb ended: {display!r}")
                display += part
        os.close(read_end)
        self.env["DISPLAY"] = ":" + display.decode().strip()

        # The bus ends with the X server, should this test be killed before it ends both.
        launched = subprocess.run(["dbus-launch", "--sh-syntax", "--exit-with-x11"], env=self.env,
                                  capture_output=True, text=True, timeout=PATIENCE, check=True).stdout
        values = dict(re.findall(r"^(DBUS_SESSION_BUS_\w+)='?(.*?)'?;$", launched, re.M))
        self.bus_pid = int(values["DBUS_SESSION_BUS_PID"])
        self.env["DBUS_SESSION_BUS_ADDRESS"] = values["DBUS_SESSION_BUS_ADDRESS"]

        self.processes.append(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                               env=self.env, stdout=subprocess.DEVNULL))
        # The launcher takes its name once its bus runs. Until then a call to
        # the name would have the session bus start a second launcher.
        wait_for("the accessibility bus", lambda: subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
             "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
            env=self.env, capture_output=True, text=True).stdout.rstrip().endswith("true"))

    def __exit__(self, *exception):
        for process in reversed(self.processes[1:]):
            end(process)
        if hasattr(self, "bus_pid"):
            try:
                os.kill(self.bus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        if self.processes:
            end(self.processes[0])


def end(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Window:
    """The program, and its tree as AT-SPI gives it."""

    def __init__(self, desktop, binary, **popen):
        env = dict(desktop.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.desktop = desktop
        # The application title, the error box's caption: the file name up to
        # its first full stop, in lower case after the first character.
        name = os.path.basename(binary).split(".")[0]
        self.title = name[:1] + name[1:].lower()
        self.process = subprocess.Popen([binary], env=env, **popen)
        desktop.processes.append(self.process)
        self.application = wait_for("the program in the accessibility tree", self._find_application)
        # Every read goes to the program: the library's cache follows the
        # program's changes only while a main loop runs here.
        self.application.set_cache_mask(Atspi.Cache.NONE)
        self.application.clear_cache()

    def _find_application(self):
        if self.process.poll() is not None:
            raise Failure(f"the program ended with code {self.process.returncode}")
        desktop = pyatspi.Registry.getDesktop(0)
        desktop.clear_cache()
        return next((app for app in desktop if app is not None and app.get_process_id() == self.process.pid), None)

    def windows(self, role):
        return [w for w in self.application if w is not None and w.getRoleName() == role
                and w.getState().contains(pyatspi.STATE_SHOWING)]

    def window(self, role, name=None):
        """The one window of `role` shown, once it is there."""
        def found():
            shown = self.windows(role)
            return shown[0] if len(shown) == 1 and (name is None or shown[0].name == name) else None
        try:
            return wait_for(f"{role} {name or ''}".strip(), found)
        except Failure as failure:
            shown = [(w.getRoleName(), w.name) for w in self.application if w is not None]
            raise Failure(f"{failure}; the program's windows: {shown}") from None

    def focus(self):
        """(role, name, window's role) of the control with the focus."""
        focused = None
        for window in self.application:
            if window is None:
                continue
            # A box around the focused button counts as focused too: the
            # focus is the innermost.
            for node in descendants(window):
                if node.getState().contains(pyatspi.STATE_FOCUSED):
                    focused = node.getRoleName(), node.name, window.getRoleName()
        return focused

    def focused(self):
        """(role, name) of every node that says it has the focus."""
        return [(node.getRoleName(), node.name) for window in self.application if window is not None
                for node in descendants(window) if node.getState().contains(pyatspi.STATE_FOCUSED)]

    def wait_for_focus_in_output_area(self):
        # The area's inner part says it has the focus too, as a nameless filler.
        try:
            wait_for("focus on the output area", lambda: ("text", "Результат") in self.focused())
        except Failure as failure:
            raise Failure(f"{failure}; the focus: {self.focused()}") from None

    def wait_for_focus(self, role, name, window_role="frame"):
        try:
            wait_for(f"focus on {role} {name!r} of the {window_role}",
                     lambda: self.focus() == (role, name, window_role))
        except Failure as failure:
            raise Failure(f"{failure}; the focus: {self.focus()}") from None

    def main_window_id(self):
        return subprocess.run(
            ["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.process.pid), "--name", CAPTION],
            env=self.desktop.env, capture_output=True, text=True, timeout=PATIENCE, check=True).stdout.split()[0]

    def close_and_check_exit(self):
        window_id = self.main_window_id()
        subprocess.run([sys.executable, os.path.join(HERE, "close_window.py"), window_id], env=self.desktop.env,
                       check=True)
        try:
            status = self.process.wait(PATIENCE)
        except subprocess.TimeoutExpired:
            raise Failure(f"still running {PATIENCE} s after the close request")
        if status != 0:
            raise Failure(f"exit code {status}")


def descendants(node):
    for child in node:
        if child is not None:
            yield child
            yield from descendants(child)


def only(what, nodes):
    if len(nodes) != 1:
        raise Failure(f"{len(nodes)} {what}, not one: {[(n.getRoleName(), n.name) for n in nodes]}")
    return nodes[0]


def named(window, name):
    return only(f"nodes named {name!r}", [n for n in descendants(window) if n.name == name])


def keys(desktop, *arguments):
    subprocess.run(["xdotool", *arguments], env=desktop.env, check=True)


def check(what, got, wanted):
    if got != wanted:
        raise Failure(f"{what}: {got!r}, not {wanted!r}")
    print(f"{what}: {got!r}")


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        raise Failure(f"{node.getRoleName()} {node.name!r} has no Press action: {names}")
    action.doAction(names.index("Press"))


def the_window_and_its_keys(desktop, binary):
    window = Window(desktop, binary)
    frame = window.window("frame", CAPTION)
    print(f"the window: frame {frame.name!r}")
    for role, name in CONTROLS:
        check(f"{name!r} in the window", named(frame, name).getRoleName(), role)

    window.wait_for_focus("text", "a")
    print("focus at start: text 'a'")
    keys(desktop, "type", "x")
    a_field = named(frame, "a").queryText()
    wait_for("the a-field to hold the x typed", lambda: a_field.getText(0, -1) == "x")
    print("the a-field after typing x: 'x'")
    keys(desktop, "key", "Return")
    window.wait_for_focus("text", "m")
    print("focus after Enter: text 'm'")
    keys(desktop, "type", "3")
    keys(desktop, "key", "Tab")
    window.wait_for_focus("push button", "OK")
    print("focus after Tab: push button 'OK'")

    keys(desktop, "key", "space")
    box = window.window("alert")
    check("the error box's name", box.name, window.title)
    text = "'x' is not a valid floating point value."
    check("its text", named(box, text).getRoleName(), "label")
    check("its button", named(box, "OK").getRoleName(), "push button")
    window.wait_for_focus("push button", "OK", "alert")
    print("focus in the error box: push button 'OK'")
    keys(desktop, "key", "Return")
    wait_for("the error box to close", lambda: not window.windows("alert"))
    window.wait_for_focus("push button", "OK")
    print("focus after the box: push button 'OK' of the window")
    window.close_and_check_exit()


def the_chart_window(desktop, binary):
    window = Window(desktop, binary)
    window.window("frame", CAPTION)
    window.wait_for_focus("text", "a")
    keys(desktop, "type", "1")
    keys(desktop, "key", "Return")
    keys(desktop, "type", "20")
    keys(desktop, "key", "Tab", "space", "Tab")
    window.wait_for_focus_in_output_area()
    keys(desktop, "key", "ctrl+g")
    caption = "График: a = 1, m = 20"
    wait_for("the chart window", lambda: [w for w in window.windows("frame") if w.name == caption])
    frame = only("chart windows", [w for w in window.windows("frame") if w.name == caption])
    print(f"the chart window: frame {frame.name!r}")
    chart = named(frame, "График")
    check("the chart's role", chart.getRoleName(), "chart")
    description = chart.description
    shape = r"Закон Пуассона, a = 1, m = 20\. Столбцы P\(X = k\) для k = 1 … 20; наибольшая P\(X = 1\) = 3[.,]67879441171442E-001"
    if not re.match(shape, description):
        raise Failure(f"the chart's description: {description!r}")
    print(f"its description: {description!r}")
    window.wait_for_focus("chart", "График")
    print("focus in the chart window: chart 'График'")
    keys(desktop, "key", "Escape")
    wait_for("the chart window to close", lambda: not [w for w in window.windows("frame") if w.name == caption])
    print("Escape closed the chart window")

    # Again, and then the main window closes with the chart open.
    keys(desktop, "windowfocus", "--sync", window.main_window_id())
    window.wait_for_focus_in_output_area()
    keys(desktop, "key", "ctrl+g")
    wait_for("the chart window again", lambda: [w for w in window.windows("frame") if w.name == caption])
    window.close_and_check_exit()
    print("closing the main window with the chart open: exit code 0")


def held_line(process):
    """The line the held run prints, once it is held."""
    with selectors.DefaultSelector() as selector:
        selector.register(process.stdout, selectors.EVENT_READ)
        if not selector.select(PATIENCE):
            raise Failure(f"the run not held within {PATIENCE} s")
    line = process.stdout.readline().strip()
    match = re.fullmatch(r"held at (\d+) of (\d+)", line)
    if match is None:
        raise Failure(f"the held program said {line!r}")
    return int(match[1]), int(match[2])


def the_progress_dialog(desktop, binary):
    window = Window(desktop, binary, stdout=subprocess.PIPE, text=True)
    window.window("frame", CAPTION)
    window.wait_for_focus("text", "a")
    keys(desktop, "type", "1")
    keys(desktop, "key", "Return")
    window.wait_for_focus("text", "m")
    keys(desktop, "type", str(LONG_RUN))
    keys(desktop, "key", "Tab")
    window.wait_for_focus("push button", "OK")
    keys(desktop, "key", "space")

    done, steps = held_line(window.process)
    # The dialog shows after the first batch where that took half a second,
    # else after the second.
    if steps != LONG_RUN or done not in (ROWS_PER_BATCH, 2 * ROWS_PER_BATCH):
        raise Failure(f"held at {done} of {steps}")
    dialog = window.window("dialog", CAPTION)
    print(f"the progress: dialog {dialog.name!r}")
    bar = only("progress bars", [n for n in descendants(dialog) if n.getRoleName() == "progress bar"])
    value = bar.queryValue()
    check("its bar's value", (value.currentValue, value.minimumValue, value.maximumValue), (done, 0, steps))
    check("its text", named(dialog, "Вывод строк в окно").getRoleName(), "label")
    cancel = named(dialog, "Отмена")
    check("its button", cancel.getRoleName(), "push button")

    press(cancel)
    wait_for("the progress to close", lambda: not window.windows("dialog"))
    window.wait_for_focus("push button", "OK")
    print("focus after Отмена: push button 'OK' of the window")
    window.close_and_check_exit()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    program, held_program = map(os.path.realpath, sys.argv[1:])
    # An end by ctest's timeout or by Ctrl+C still ends what was started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("ended by SIGTERM"))
    with Desktop() as desktop:
        os.environ.update(DISPLAY=desktop.env["DISPLAY"],
                          DBUS_SESSION_BUS_ADDRESS=desktop.env["DBUS_SESSION_BUS_ADDRESS"])
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        # The accessibility library finds its bus through these, on first use.
        global pyatspi, Atspi
        import pyatspi
        from gi.repository import Atspi
        try:
            the_window_and_its_keys(desktop, program)
            the_chart_window(desktop, program)
            the_progress_dialog(desktop, held_program)
        except Failure as failure:
            print(f"FAIL: {failure}", file=sys.stderr)
            return 1
    print("OK")
    return 0


if __name__ == "__main__":
    sys.exit(main())
