// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Where to save a file: Qt's own file dialog, in the user's language.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

// One type of file the dialog offers: its description and its suffix
// ("PNG", "png").
struct FileType {
  QString name, suffix;
};

// Asks for a file to save, over `parent`, starting from the name `suggested`
// in the current folder; the first type is chosen, and a name typed without
// a suffix takes that of the type chosen. An existing file is only taken
// once the user agrees to replace it. Empty when the user cancels.
QString AskFileToSave(QWidget* parent, const QString& caption, const QString& suggested,
                      const QList<FileType>& types);
