// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "plain_text.h"

#include <QTextBlock>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace {

// Makes room for `size` bytes, in 2 MiB pages where the system offers them:
// a fresh 4 KiB page costs 10-15 us on the machines we measured, which would
// be most of the time a large copy takes.
void ReserveInLargePages(QByteArray& bytes, qsizetype size) {
  bytes.reserve(size);
#ifdef MADV_HUGEPAGE
  constexpr uintptr_t kLargePage = uintptr_t{1} << 21;
  const auto first = reinterpret_cast<uintptr_t>(bytes.data());
  const uintptr_t begin = (first + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t end = (first + static_cast<uintptr_t>(bytes.capacity())) & ~(kLargePage - 1);
  // Only advice: without large pages the copy is slower, not wrong.
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

// Appends a piece of the document as plain UTF-8: its line separators become
// '\n' and its no-break spaces blanks, as Qt's own plain text has them.
void AppendPlainText(QByteArray& text, QStringView piece) {
  // The rows are ASCII: byte by byte into the room reserved for them.
  const qsizetype at = text.size();
  text.resize(at + piece.size());
  char* out = text.data() + at;
  for (const QChar c : piece) {
    if (c.unicode() < 0x80)
      *out++ = static_cast<char>(c.unicode());
    else if (c == QChar::LineSeparator)
      *out++ = '\n';
    else if (c == QChar::Nbsp)
      *out++ = ' ';
    else {
      text.resize(at);
      QString plain = piece.toString();
      plain.replace(QChar::LineSeparator, QLatin1Char('\n')).replace(QChar::Nbsp, QLatin1Char(' '));
      text += plain.toUtf8();
      return;
    }
  }
}

}  // namespace

QByteArray PlainText(const QTextDocument& document, int start, int end) {
  QByteArray text;
  ReserveInLargePages(text, end - start);
  for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end; block = block.next()) {
    const int from = std::max(start - block.position(), 0);
    const int to = std::min(end - block.position(), block.length());
    AppendPlainText(text, QStringView(block.text()).mid(from, to - from));
    // The range goes on past the end of the block's text: its paragraph break.
    if (to == block.length()) text += '\n';
  }
  return text;
}
