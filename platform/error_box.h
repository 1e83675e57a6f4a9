// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The error box: the application's caption, the error icon, the text as plain
// text and one OK button, modal to the whole program.
#pragma once

#include <QString>
#include <QWidget>

// Shows the box over `parent` and returns once it is closed. A text that the
// box cannot show whole within three quarters of the screen (too wide, too
// tall, or a word wider than a line) is shown in a scrolling area that wraps
// at blanks where it can and anywhere where it must; shorter texts look as
// Qt's box always shows them.
void ShowErrorBox(const QString& text, const QString& caption, QWidget* parent);
