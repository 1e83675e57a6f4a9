// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "platform/translations.h"

#include <QLibraryInfo>
#include <QLocale>
#include <cstdlib>

QString MessagesLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return QString::fromLocal8Bit(value);
  }
  return QStringLiteral("C");
}

bool LoadQtTexts(QTranslator& translator) {
  // Qt reads "ru_RU.UTF-8" as Russian in Russia, tries qtbase_ru_RU.qm, then
  // qtbase_ru.qm; "C" and "POSIX" have no translation.
  return translator.load(QLocale(MessagesLocaleName()), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}
