// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Start-up and end of the program.
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/main_window.h"
#include "app/memo_output.h"
#include "command_line/command_line.h"
#include "platform/application.h"
#include "table/floating_point.h"
#include "table/table.h"

namespace {

// A printf format with one conversion, %d, which Help fills with kMostRowsInWindow; any further %
// in the text would be read as another conversion.
constexpr char kHelp[] =
    "usage: poisson\n"
    "       poisson --help | -h | --version\n"
    "\n"
    "Opens the window of the Poisson law P(X = k) = a^k e^-a / k!: type the mean a\n"
    "and the row count m, press OK, and it lists one row per k = 1 ... m, computed\n"
    "in 80-bit extended precision and written with 15 significant digits.\n"
    "\"Повтор\" empties both fields. The window holds at most %d rows;\n"
    "poisson-table writes tables of any length. The output area's context menu\n"
    "draws the last run's chart in a window of its own (\"График\", Ctrl+G) and\n"
    "saves its table as poisson-table writes it (\"Сохранить как…\", Ctrl+S).\n"
    "\n"
    "The decimal mark of a and of the rows is that of the locale named by LC_ALL,\n"
    "else LC_NUMERIC, else LANG; \".\" when none is set or the locale is not\n"
    "installed. A text that is no number is reported in an error box.\n"
    "\n"
    "Exit status: 0 when the window is closed; 1 when there is no display; 2 on a\n"
    "wrong call. The window takes no other arguments.\n";

// True when any of the three variables holds a non-empty value; one set to the empty string counts
// as unset.
bool HasDisplay() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return true;
  }
  return false;
}

// The help with the window's bound in it.
std::string Help() {
  // The first call only measures: with a null buffer and size 0, snprintf returns the length
  // without the terminating null. The second writes into the string with size + 1, so the null
  // lands on the string's own terminator and no character is cut.
  const int length = std::snprintf(nullptr, 0, kHelp, kMostRowsInWindow);
  std::string help(static_cast<size_t>(length), '\0');
  std::snprintf(help.data(), help.size() + 1, kHelp, kMostRowsInWindow);
  return help;
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before anything needs a display. Any other argument, Qt's own
  // (-platform, -style ...) among them, is refused rather than ignored.
  const std::string help = Help();
  const command_line::Program program{.name = "poisson", .version = POISSON_VERSION, .help = help};
  const command_line::Call call = command_line::Read(program, argc, argv);
  // A value means the call was answered (help, version or a wrong call) and is the exit status;
  // none means the window opens.
  if (const std::optional<int> status = command_line::Answer(program, call)) return *status;
  SetUpFloatingPoint();
  RefreshDecimalMark();
  // Qt's platform plugin would abort with a long message of its own.
  if (!HasDisplay()) {
    std::fputs("poisson: no display to show the window on (DISPLAY is not set)\n", stderr);
    return 1;
  }
  TApplication application(argc, argv);
  application.SetIcon(QIcon(QStringLiteral(":/poisson.xpm")));
  application.setDesktopFileName(QStringLiteral("poisson"));
  application.OnSettingChange = RefreshDecimalMark;
  // Form1 takes its value in TForm1's operator new, before the constructor loads the design.
  application.CreateForm(Form1);
  // The status of the event loop, which the help gives as 0 when the window is closed.
  return application.Run();
}
