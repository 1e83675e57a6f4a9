// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The text of a document as the clipboard takes it.
#pragma once

#include <QByteArray>
#include <QTextDocument>

// The characters from `start` to `end` as plain UTF-8: every line break, of a
// paragraph or inside one (U+2028), as '\n', no-break spaces as blanks. Costs
// the bytes it returns and little more: the document is read block by block.
QByteArray PlainText(const QTextDocument& document, int start, int end);
