// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The terms a chart draws are the rows' own: for every run, term k printed
// as row k gives the row the run writes, the terms stop where the rows stop
// and fail as the run fails; a term prints as zero exactly when the reader
// says so.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "table/terms.h"
#include "table_test_support.h"

namespace {

class Rows : public OutputArea {
 public:
  void Clear() override { cleared = true; }
  void AppendLine(std::string_view line) override { rows.emplace_back(line); }
  bool cleared = false;
  std::vector<std::string> rows;
};

class TermRows : public TermReader {
 public:
  void Begin(Extended, int32_t m) override { begun_with = m; }
  void Term(int32_t k, Extended p) override {
    rows.push_back(FormatRow(k, p));
    if (PrintsAsZero(p) != (rows.back().find("0.00000000000000E+000") != std::string::npos)) zero_mismatches.push_back(k);
  }
  int32_t begun_with = -1;
  std::vector<std::string> rows;
  std::vector<int32_t> zero_mismatches;
};

struct TermsCase {
  const char* name;
  const char* a;
  const char* m;
};

void PrintTo(const TermsCase& c, std::ostream* os) { *os << c.name; }

const TermsCase kTermsCases[] = {
    {"AOneMThree", "1", "3"},
    {"AOneMHundredThousand", "1", "100000"},
    {"AFiveIntoTheZeros", "5", "3000"},  // zero from about row 2230 on
    {"AZero", "0", "5"},
    {"ANegativeAlternates", "-1", "40"},
    {"SubnormalBand", "11380", "300"},  // e^-a subnormal, rows grow back into the normal range
    {"AllZeros", "20000", "10"},
    {"FailsPartWay", "-6000", "5000"},  // rows 1 ... 3439, then an overflow
    {"FailsAtTheFirstRow", "-11350", "5"},
    {"FailsBeforeTheRows", "-20000", "3"},
    {"NoReal", "abc", "3"},
    {"NoInteger", "1", "x"},
    {"NoRows", "1", "0"},
    {"NegativeM", "1", "-5"},
};

class TermsTest : public TableTestWithParam<TermsCase> {};

TEST_P(TermsTest, AreTheRowsOfTheRun) {
  const TermsCase& c = GetParam();
  Rows run;
  const std::string runFailure = FailureOf([&] { RunTable(c.a, c.m, run); });
  TermRows terms;
  const std::string termsFailure = FailureOf([&] { RunTerms(c.a, c.m, terms); });
  EXPECT_EQ(termsFailure, runFailure);
  EXPECT_EQ(terms.rows, run.rows);
  EXPECT_THAT(terms.zero_mismatches, ::testing::IsEmpty());
  // Begin comes where the run clears its output, with m as read.
  EXPECT_EQ(terms.begun_with != -1, run.cleared);
  if (run.cleared) {
    EXPECT_EQ(terms.begun_with, TextToInteger(c.m));
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, TermsTest, ::testing::ValuesIn(kTermsCases), NameOfCase());

TEST_F(TableTest, PrintsAsZeroBelowTheNormalRange) {
  EXPECT_TRUE(PrintsAsZero(ExtendedFrom(kPlusZero)));
  EXPECT_TRUE(PrintsAsZero(ExtendedFrom(kMinusZero)));
  EXPECT_TRUE(PrintsAsZero(ExtendedFrom(kSmallestSubnormal)));
  EXPECT_TRUE(PrintsAsZero(ExtendedFrom(kLargestSubnormal)));
  EXPECT_FALSE(PrintsAsZero(ExtendedFrom(kSmallestNormal)));
  EXPECT_FALSE(PrintsAsZero(ExtendedFrom(Bits(true, 1, 0))));
}

}  // namespace
