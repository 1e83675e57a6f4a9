// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>

#include "table/table.h"

namespace {

char g_decimal_mark = '.';

// The locale the user chose for numbers, by the usual order of precedence.
const char* NumericLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "C";
}

}  // namespace

char DecimalMark() { return g_decimal_mark; }

void SetDecimalMark(char mark) { g_decimal_mark = mark; }

void RefreshDecimalMark() {
  char mark = '.';
  // A locale object of our own leaves the process's global locale alone.
  if (locale_t locale = newlocale(LC_NUMERIC_MASK, NumericLocaleName(), static_cast<locale_t>(0))) {
    const char* point = nl_langinfo_l(RADIXCHAR, locale);
    // A mark of several bytes (or none, or not ASCII) cannot stand in a row.
    if (point != nullptr && std::strlen(point) == 1 && static_cast<unsigned char>(point[0]) < 0x80)
      mark = point[0];
    freelocale(locale);
  }
  g_decimal_mark = mark;
}
