// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "app/save_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

QString AskFileToSave(QWidget* parent, const QString& caption, const QString& suggested,
                      const QList<FileType>& types) {
  // Qt's own dialog, not the desktop's: it speaks the language Qt's texts
  // were loaded in and behaves the same on every desktop.
  QFileDialog dialog(parent, caption);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  QStringList filters;
  for (const FileType& type : types) filters << QStringLiteral("%1 (*.%2)").arg(type.name, type.suffix);
  dialog.setNameFilters(filters);
  if (!types.isEmpty()) dialog.setDefaultSuffix(types.front().suffix);
  // Another type chosen: a name that ends in one type's suffix takes the
  // new one's.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
    const qsizetype chosen = filters.indexOf(filter);
    if (chosen < 0) return;
    dialog.setDefaultSuffix(types[chosen].suffix);
    const QStringList selected = dialog.selectedFiles();
    if (selected.isEmpty()) return;
    const QFileInfo name(selected.front());
    for (const FileType& type : types)
      if (name.suffix().compare(type.suffix, Qt::CaseInsensitive) == 0) {
        dialog.selectFile(name.completeBaseName() + QLatin1Char('.') + types[chosen].suffix);
        return;
      }
  });
  dialog.selectFile(suggested);
  return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                : QString();
}
