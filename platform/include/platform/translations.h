// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Qt's own texts in the user's language: the context menus of the fields and
// the output area, the standard dialogs. The design's texts never pass
// through a translation; they stand as the design has them.
#pragma once

#include <QString>
#include <QTranslator>

// The locale named for messages, by the order of precedence of the C
// library: LC_ALL, else LC_MESSAGES, else LANG, the first that is set and not
// empty; "C" when none is. LC_NUMERIC, which gives the decimal mark, plays no
// part here.
QString MessagesLocaleName();

// Loads Qt's translation for the messages locale from Qt's translations
// folder into `translator`; false when there is none for that language (or
// the locale is C), and Qt's texts stay English.
bool LoadQtTexts(QTranslator& translator);
