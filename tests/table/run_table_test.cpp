// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// A whole run: which calls reach the output area, in which order, and what a
// failure leaves behind.
//
// Row texts not quoted from the worked rows were derived from the exact
// value a^k e^-a / k! (Python decimal, 80 digits). The closest to a rounding
// boundary is a = 0.5, k = 8: 5.87614183904383|50966..., ten units of the
// 18th digit above the half, far more than the error of the run.

#include <gmock/gmock.h>

#include <cstdio>
#include <string>
#include <vector>

#include "table_test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Records every call as one entry: "Clear", or the appended line itself.
class RecordingOutput : public OutputArea {
 public:
  void Clear() override { calls.push_back("Clear"); }
  void AppendLine(std::string_view line) override { calls.emplace_back(line); }

  std::vector<std::string> calls;
};

struct RunCase {
  const char* name;
  const char* a;
  const char* m;
  std::vector<std::string> rows;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

const std::string kZeroRow = ":  0.00000000000000E+000";

const RunCase kRunCases[] = {
    {"AOneMThree",
     "1",
     "3",
     {"m=   1 :  3.67879441171442E-001", "m=   2 :  1.83939720585721E-001", "m=   3 :  6.13132401952404E-002"}},
    {"AHalfMTen",
     "0.5",
     "10",
     {"m=   1 :  3.03265329856317E-001", "m=   2 :  7.58163324640792E-002", "m=   3 :  1.26360554106799E-002",
      "m=   4 :  1.57950692633498E-003", "m=   5 :  1.57950692633498E-004", "m=   6 :  1.31625577194582E-005",
      "m=   7 :  9.40182694247014E-007", "m=   8 :  5.87614183904384E-008", "m=   9 :  3.26452324391324E-009",
      "m=  10 :  1.63226162195662E-010"}},
    {"AFiveMFive",
     "5",
     "5",
     {"m=   1 :  3.36897349954273E-002", "m=   2 :  8.42243374885683E-002", "m=   3 :  1.40373895814281E-001",
      "m=   4 :  1.75467369767851E-001", "m=   5 :  1.75467369767851E-001"}},
    {"AMinusOneMFour",
     "-1",
     "4",
     {"m=   1 :  -2.71828182845905E+000", "m=   2 :  1.35914091422952E+000", "m=   3 :  -4.53046971409841E-001",
      "m=   4 :  1.13261742852460E-001"}},
    {"ATwoMOne", "2", "1", {"m=   1 :  2.70670566473225E-001"}},
    {"AZeroMThree", "0", "3", {"m=   1 " + kZeroRow, "m=   2 " + kZeroRow, "m=   3 " + kZeroRow}},
    // e^-20000 is far below the subnormal range: zero, quietly.
    {"ATwentyThousandMFive",
     "20000",
     "5",
     {"m=   1 " + kZeroRow, "m=   2 " + kZeroRow, "m=   3 " + kZeroRow, "m=   4 " + kZeroRow, "m=   5 " + kZeroRow}},
    {"MZero", "1", "0", {}},
    {"MNegative", "1", "-5", {}},
};

class RunTableTest : public TableTestWithParam<RunCase> {};

TEST_P(RunTableTest, ClearsThenAppendsOneRowPerK) {
  const RunCase& c = GetParam();
  RecordingOutput output;
  ASSERT_EQ(FailureOf([&] { RunTable(c.a, c.m, output); }), "");
  std::vector<std::string> expected{"Clear"};
  expected.insert(expected.end(), c.rows.begin(), c.rows.end());
  EXPECT_THAT(output.calls, ElementsAreArray(expected));
  EXPECT_EQ(StatusWord() & kErrorFlags, 0) << "an error flag was left pending";
}

INSTANTIATE_TEST_SUITE_P(Cases, RunTableTest, ::testing::ValuesIn(kRunCases), NameOfCase());

class RunTableMarkTest : public TableTest {};

TEST_F(RunTableMarkTest, CommaMarkReadsAAndWritesRows) {
  SetDecimalMark(',');
  RecordingOutput output;
  ASSERT_EQ(FailureOf([&] { RunTable("0,5", "10", output); }), "");
  ASSERT_EQ(output.calls.size(), 11u);
  EXPECT_EQ(output.calls.back(), "m=  10 :  1,63226162195662E-010");

  output.calls.clear();
  ASSERT_EQ(FailureOf([&] { RunTable("1", "1", output); }), "");
  EXPECT_THAT(output.calls, ElementsAre("Clear", "m=   1 :  3,67879441171442E-001"));
}

// ---------------------------------------------------------------------------
// Failures: the exception, what reached the output area before it, and a
// clean floating-point state afterwards, so that the next run gives the normal
// rows.

struct FailureCase {
  const char* name;
  const char* a;
  const char* m;
  std::string failure;
  std::vector<std::string> calls;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

const FailureCase kFailureCases[] = {
    {"InvalidA", "abc", "3", NotARealMessage("abc"), {}},
    {"InvalidAOtherSeparator", "0,5", "3", NotARealMessage("0,5"), {}},
    {"InvalidAOverflow", "1E4933", "3", NotARealMessage("1E4933"), {}},
    {"InvalidM", "1", "3.5", NotAnIntegerMessage("3.5"), {}},
    {"InvalidMOutOfRange", "1", "2147483648", NotAnIntegerMessage("2147483648"), {}},
    {"InvalidMWithGoodA", "-20000", " 3 ", NotAnIntegerMessage(" 3 "), {}},
    // e^20000 and a x log2(e) for a = 1E4932 are beyond the range: the run
    // fails before it clears the output area.
    {"AMinusTwentyThousand", "-20000", "3", kOverflowFailure, {}},
    {"ATenToThe4932", "1E4932", "3", kOverflowFailure, {}},
    {"AMinusTwelveThousand", "-12000", "0", kOverflowFailure, {}},
    // e^a leaves the range where a log2(e) reaches 16384, at a = 11356.5234...
    {"AJustBeyondTheExponentialRange", "-11356.53", "10", kOverflowFailure, {}},
    {"AJustInsideTheExponentialRange", "-11356.52", "10", kOverflowFailure, {"Clear"}},
    // e^11350 fits, but 11350 e^11350 does not: the first row fails.
    {"AMinusElevenThousand350", "-11350", "10", kOverflowFailure, {"Clear"}},
};

class RunTableFailureTest : public TableTestWithParam<FailureCase> {};

TEST_P(RunTableFailureTest, LeavesTheOutputAndTheUnitClean) {
  const FailureCase& c = GetParam();
  const uint16_t control = ControlWord();
  RecordingOutput output;
  EXPECT_EQ(FailureOf([&] { RunTable(c.a, c.m, output); }), c.failure);
  EXPECT_THAT(output.calls, ElementsAreArray(c.calls));
  EXPECT_EQ(ControlWord(), control);
  EXPECT_EQ(StatusWord() & kErrorFlags, 0) << "an error flag was left pending";

  RecordingOutput next;
  ASSERT_EQ(FailureOf([&] { RunTable("1", "3", next); }), "");
  EXPECT_THAT(next.calls, ElementsAre("Clear", "m=   1 :  3.67879441171442E-001", "m=   2 :  1.83939720585721E-001",
                                      "m=   3 :  6.13132401952404E-002"));
}

INSTANTIATE_TEST_SUITE_P(Cases, RunTableFailureTest, ::testing::ValuesIn(kFailureCases), NameOfCase());

class RunTableOverflowTest : public TableTest {};

// For a = -6000, |a| + k ln|a| - ln((k-1)!) passes ln(largest Extended) between
// k = 3439 (0.30 below) and k = 3440 (0.26 above). Row 3439 is
// -(6000^3439 e^6000 / 3439!) = -2.5715534546499322...E+4928; thirteen
// digits are safe from the error of e^6000.
TEST_F(RunTableOverflowTest, RowsBeforeTheOverflowStay) {
  RecordingOutput output;
  EXPECT_EQ(FailureOf([&] { RunTable("-6000", "5000", output); }), kOverflowFailure);
  ASSERT_EQ(output.calls.size(), 1u + 3439u);
  EXPECT_EQ(output.calls.front(), "Clear");
  for (int k = 1; k <= 3439; ++k) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "m=%4d :  ", k);
    ASSERT_THAT(output.calls[k], StartsWith(prefix));
  }
  EXPECT_THAT(output.calls.back(), StartsWith("m=3439 :  -2.571553454649"));
  EXPECT_THAT(output.calls.back(), ::testing::EndsWith("E+4928"));
  EXPECT_EQ(StatusWord() & kErrorFlags, 0) << "an error flag was left pending";
}

}  // namespace
