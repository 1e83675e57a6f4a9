// Start-up and end of the program.
#include <QIcon>
#include <cstdio>
#include <cstdlib>

#include "app/main_window.h"
#include "platform/application.h"
#include "table/floating_point.h"
#include "table/table.h"

namespace {

bool HasDisplay() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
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
