// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "platform/application_title.h"

#include <QString>

std::string ApplicationTitle(std::string_view programPath) {
  const size_t slash = programPath.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? programPath : programPath.substr(slash + 1);
  name = name.substr(0, name.find('.'));
  const QString title = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  if (title.isEmpty()) return {};
  // The first character may be a surrogate pair; it stays as it is.
  const qsizetype first = title.at(0).isHighSurrogate() && title.size() > 1 ? 2 : 1;
  return (title.left(first) + title.mid(first).toLower()).toStdString();
}
