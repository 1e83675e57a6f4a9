// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The decimal mark: where RefreshDecimalMark takes it from, and that the
// reader and the row format follow it as soon as it changes.
//
// The locales ru_RU.UTF-8, de_DE.UTF-8 and en_US.UTF-8 are part of the test
// machine (scripts/setup generates them); a missing one is a failure, since
// a skipped test would hide that the mark was never read.

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <locale.h>

#include "table_test_support.h"

namespace {

const char* const kVariables[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
const char* const kMachineLocales[] = {"ru_RU.UTF-8", "de_DE.UTF-8", "en_US.UTF-8"};

bool LocaleInstalled(const char* name) {
  const locale_t locale = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return false;
  freelocale(locale);
  return true;
}

// Starts each test with none of the three variables set and puts them back
// afterwards.
class DecimalMarkTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    for (int i = 0; i < 3; ++i) {
      if (const char* value = std::getenv(kVariables[i])) saved_[i] = value;
      unsetenv(kVariables[i]);
    }
  }
  void TearDown() override {
    for (int i = 0; i < 3; ++i) {
      if (saved_[i])
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      else
        unsetenv(kVariables[i]);
    }
    TableTest::TearDown();
  }

  // Sets a variable; false (with a failure) when it names one of the
  // machine's locales and that one is missing.
  bool SetLocaleVariable(const char* variable, const char* locale) {
    for (const char* needed : kMachineLocales) {
      if (std::strcmp(locale, needed) == 0 && !LocaleInstalled(locale)) {
        ADD_FAILURE() << "The locale " << locale << " is not installed on this machine; run scripts/setup.";
        return false;
      }
    }
    setenv(variable, locale, 1);
    return true;
  }

 private:
  std::optional<std::string> saved_[3];
};

TEST_F(DecimalMarkTest, SetAndReadBack) {
  SetDecimalMark(',');
  EXPECT_EQ(DecimalMark(), ',');
  SetDecimalMark('.');
  EXPECT_EQ(DecimalMark(), '.');
}

struct EnvironmentCase {
  const char* name;
  const char* lc_all;  // nullptr: unset
  const char* lc_numeric;
  const char* lang;
  char mark;
};

void PrintTo(const EnvironmentCase& c, std::ostream* os) { *os << c.name; }

const EnvironmentCase kEnvironmentCases[] = {
    {"Russian", "ru_RU.UTF-8", nullptr, nullptr, ','},
    {"German", "de_DE.UTF-8", nullptr, nullptr, ','},
    {"English", "en_US.UTF-8", nullptr, nullptr, '.'},
    {"C", "C", nullptr, nullptr, '.'},
    {"Posix", "POSIX", nullptr, nullptr, '.'},
    {"UnknownLocale", "xx_XX.UTF-8", nullptr, nullptr, '.'},
    {"NothingSet", nullptr, nullptr, nullptr, '.'},
    {"LcAllBeatsLcNumeric", "en_US.UTF-8", "ru_RU.UTF-8", nullptr, '.'},
    {"LcAllBeatsLcNumericToComma", "de_DE.UTF-8", "en_US.UTF-8", nullptr, ','},
    {"LcAllBeatsLang", "en_US.UTF-8", nullptr, "ru_RU.UTF-8", '.'},
    {"LcNumericBeatsLang", nullptr, "ru_RU.UTF-8", "en_US.UTF-8", ','},
    {"LcNumericBeatsLangToPoint", nullptr, "C", "de_DE.UTF-8", '.'},
    {"LangAlone", nullptr, nullptr, "ru_RU.UTF-8", ','},
    // An empty variable counts as unset.
    {"EmptyLcAllPassesToLang", "", nullptr, "de_DE.UTF-8", ','},
};

class DecimalMarkEnvironmentTest : public DecimalMarkTest, public ::testing::WithParamInterface<EnvironmentCase> {};

TEST_P(DecimalMarkEnvironmentTest, RefreshTakesTheMarkOfTheFirstSetVariable) {
  const EnvironmentCase& c = GetParam();
  const char* const values[] = {c.lc_all, c.lc_numeric, c.lang};
  for (int i = 0; i < 3; ++i) {
    if (values[i] && !SetLocaleVariable(kVariables[i], values[i])) return;
  }
  // Start from the other mark, so that a refresh that changes nothing shows.
  SetDecimalMark(c.mark == ',' ? '.' : ',');
  RefreshDecimalMark();
  EXPECT_EQ(DecimalMark(), c.mark);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecimalMarkEnvironmentTest, ::testing::ValuesIn(kEnvironmentCases), NameOfCase());

TEST_F(DecimalMarkTest, ReaderAndRowsFollowARefresh) {
  ASSERT_TRUE(SetLocaleVariable("LC_ALL", "ru_RU.UTF-8"));
  RefreshDecimalMark();
  ASSERT_EQ(DecimalMark(), ',');
  Extended x = ExtendedFrom(kPlusZero);
  ASSERT_EQ(FailureOf([&] { x = TextToReal("2,5"); }), "");
  EXPECT_EQ(FieldsOf(x), Bits(false, 5, -1));
  EXPECT_EQ(FailureOf([&] { (void)TextToReal("2.5"); }), NotARealMessage("2.5"));
  EXPECT_EQ(FormatRow(1, x), "m=   1 :  2,50000000000000E+000");

  ASSERT_TRUE(SetLocaleVariable("LC_ALL", "en_US.UTF-8"));
  RefreshDecimalMark();
  ASSERT_EQ(DecimalMark(), '.');
  ASSERT_EQ(FailureOf([&] { x = TextToReal("2.5"); }), "");
  EXPECT_EQ(FieldsOf(x), Bits(false, 5, -1));
  EXPECT_EQ(FailureOf([&] { (void)TextToReal("2,5"); }), NotARealMessage("2,5"));
  EXPECT_EQ(FormatRow(1, x), "m=   1 :  2.50000000000000E+000");
}

}  // namespace
