// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Start-up and end of the program.
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/main_window.h"
#include "app/memo_output.h"
#include "platform/application.h"
#include "table/floating_point.h"
#include "table/table.h"

namespace {

constexpr char kUsage[] =
    "usage: poisson\n"
    "       poisson --help | -h | --version\n";
constexpr char kDescription[] =
    "\n"
    "Opens the window of the Poisson law P(X = k) = a^k e^-a / k!: type the mean a\n"
    "and the row count m, press OK, and it lists one row per k = 1 ... m, computed\n"
    "in 80-bit extended precision and written with 15 significant digits.\n"
    "\"Повтор\" empties both fields. The window holds at most %d rows;\n"
    "poisson-table writes tables of any length.\n"
    "\n"
    "The decimal mark of a and of the rows is that of the locale named by LC_ALL,\n"
    "else LC_NUMERIC, else LANG; \".\" when none is set or the locale is not\n"
    "installed. A text that is no number is reported in an error box.\n"
    "\n"
    "Exit status: 0 when the window is closed; 1 when there is no display; 2 on a\n"
    "wrong call. The window takes no other arguments.\n";

bool HasDisplay() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return true;
  }
  return false;
}

// Prints an answer to --help or --version; the exit status says whether it arrived.
int Answer(bool printed) { return printed && std::fflush(stdout) == 0 ? 0 : 1; }

}  // namespace

int main(int argc, char** argv) {
  // Answered before anything needs a display. Any other argument, Qt's own
  // (-platform, -style ...) among them, is refused rather than ignored.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    return Answer(std::fputs(kUsage, stdout) >= 0 && std::printf(kDescription, kMostRowsInWindow) >= 0);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    return Answer(std::fputs("poisson " POISSON_VERSION "\n", stdout) >= 0);
  if (argc > 1) {
    std::fprintf(stderr, "poisson: unexpected argument '%s'\n%sTry 'poisson --help' for more.\n", argv[1], kUsage);
    return 2;
  }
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
  application.CreateForm(Form1);
  return application.Run();
}
