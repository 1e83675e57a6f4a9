// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Whole runs against their replay in MPFR (run_replay.h): every row's text,
// where the run stops, and how it fails, for chosen a and for seeded random a,
// over runs of thousands of rows that go through the subnormal range to zero.
//
// 2^f - 1 is the one step that differs between arithmetics: the x87's f2xm1
// is not always correctly rounded, a software arithmetic is. Where the
// processor has an x87, every a is replayed both ways; where the two give the
// same e^-a (all but about one a in 200), there is one expected
// table, and elsewhere the run must give one of the two tables whole, and the
// same choice for every a of a test. So the check is exact for whichever
// arithmetic the library was built with, and no a is left out.
//
// POISSON_TEST_SEED (decimal, or hexadecimal after 0x) picks the seed of the
// random a; without it a fixed seed keeps every run the same. A failure names
// the seed and the texts of a and m, which alone reproduce it.

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "run_replay.h"
#include "table/table.h"
#include "table_test_support.h"

namespace {

// What a run did to its output area, and how it ended.
struct RunRecord {
  std::string calls;    // one line for each: "Clear", or the line appended
  int64_t count = 0;    // of calls, so that a line end inside a line shows
  std::string failure;  // as FailureOf gives it

  friend bool operator==(const RunRecord&, const RunRecord&) = default;
};

class RecordingOutput : public OutputArea {
 public:
  explicit RecordingOutput(RunRecord& record) : record_(record) {}
  void Clear() override { AddCall("Clear"); }
  void AppendLine(std::string_view line) override { AddCall(line); }

 private:
  void AddCall(std::string_view call) {
    record_.calls.append(call);
    record_.calls += '\n';
    ++record_.count;
  }
  RunRecord& record_;
};

RunRecord Run(const std::string& a, int32_t m) {
  RunRecord record;
  RecordingOutput output(record);
  record.failure = FailureOf([&] { RunTable(a, std::to_string(m), output); });
  return record;
}

RunRecord Expected(const ReplayedRun& run) {
  RunRecord record;
  if (run.cleared) record.calls = "Clear\n";
  record.calls += run.rows;
  record.count = (run.cleared ? 1 : 0) + run.count;
  if (!run.cleared || run.overflow) record.failure = kOverflowFailure;
  return record;
}

// e^-a by the run's steps with the given 2^f - 1, or +infinity where the run
// fails before it clears the output area.
void ExpOfMinus(mpfr_srcptr a, PowerOfTwoMinusOne source, mpfr_ptr result) {
  if (!ReplayExpOfMinus(a, source, Reduction::kToNearest, result)) mpfr_set_inf(result, 1);
}

// The run for a, from e^-a.
RunRecord Replayed(mpfr_srcptr a, mpfr_srcptr exp_of_minus_a, int32_t m, char mark) {
  return Expected(mpfr_inf_p(exp_of_minus_a) ? ReplayedRun{} : ReplayRows(a, exp_of_minus_a, m, mark));
}

std::vector<std::string_view> Lines(const std::string& calls) {
  std::vector<std::string_view> lines;
  for (size_t start = 0, end; start < calls.size(); start = end + 1) {
    end = calls.find('\n', start);
    lines.push_back(std::string_view(calls).substr(start, end - start));
  }
  return lines;
}

std::string Describe(const RunRecord& r) {
  const bool cleared = r.calls.starts_with("Clear\n");
  std::string text =
      cleared ? std::to_string(r.count - 1) + " rows" : std::to_string(r.count) + " calls, no Clear first";
  return text + (r.failure.empty() ? ", no failure" : ", then " + r.failure);
}

// Where a run and its replay part, in a few lines.
std::string Difference(const RunRecord& actual, const RunRecord& expected) {
  constexpr int kShown = 3;
  const std::vector<std::string_view> run = Lines(actual.calls), replay = Lines(expected.calls);
  std::string text;
  int differing = 0;
  for (size_t i = 0; i < std::min(run.size(), replay.size()); ++i) {
    if (run[i] == replay[i] || ++differing > kShown) continue;
    text += "\n    run    \"" + std::string(run[i]) + "\"\n    replay \"" + std::string(replay[i]) + "\"";
  }
  if (differing > kShown) text += "\n    ... " + std::to_string(differing) + " lines differ in all";
  if (run.size() > replay.size())
    text += "\n    run    \"" + std::string(run[replay.size()]) + "\" (beyond the replay)";
  if (replay.size() > run.size()) text += "\n    replay \"" + std::string(replay[run.size()]) + "\" (beyond the run)";
  if (actual.count != expected.count || run.size() != replay.size() || actual.failure != expected.failure)
    text += "\n    the run: " + Describe(actual) + "; the replay: " + Describe(expected);
  return text;
}

// Checks whole runs and keeps account of where the two 2^f - 1 part.
class RunChecker {
 public:
  // a is the text the run reads, `exact` the value it reads as (MPFR's syntax),
  // `note` what reproduces a failure besides the texts.
  void Check(const std::string& a, std::string_view exact, int32_t m, char mark, const std::string& note) {
    Real value, exp_rounded, exp_unit;
    mpfr_strtofr(value.get(), std::string(exact).c_str(), nullptr, 10, MPFR_RNDN);
    ExpOfMinus(value.get(), PowerOfTwoMinusOne::kCorrectlyRounded, exp_rounded.get());
    const RunRecord expected = Replayed(value.get(), exp_rounded.get(), m, mark);
    const RunRecord actual = Run(a, m);
    ++runs_;
    const std::string what = "a = \"" + a + "\", m = " + std::to_string(m) + " (mark '" + mark + "')" + note;

    // Where the unit's f2xm1 leads to other rows, the run may follow either.
    if (HasUnit()) {
      ExpOfMinus(value.get(), PowerOfTwoMinusOne::kUnit, exp_unit.get());
      if (!mpfr_equal_p(exp_rounded.get(), exp_unit.get())) {
        ++other_exp_;
        const RunRecord by_unit = Replayed(value.get(), exp_unit.get(), m, mark);
        if (by_unit != expected) {
          if (actual == expected)
            correctly_rounded_.push_back(a);
          else if (actual == by_unit)
            unit_.push_back(a);
          else
            Report(what + ", where the unit's f2xm1 gives other rows, matches neither replay:" +
                   "\n  with 2^f - 1 correctly rounded:" + Difference(actual, expected) +
                   "\n  with the unit's f2xm1:" + Difference(actual, by_unit));
          return;
        }
      }
    }
    if (actual != expected) Report(what + ":" + Difference(actual, expected));
  }

  // Fails the test with every report, once all runs are done.
  void Finish() {
    if (!correctly_rounded_.empty() && !unit_.empty())
      Report("the runs take 2^f - 1 now correctly rounded (a = " + List(correctly_rounded_) +
             "), now from the unit's f2xm1 (a = " + List(unit_) + ")");
    if (reports_.empty()) return;
    std::string text;
    for (const std::string& report : reports_) text += report + "\n";
    ADD_FAILURE() << text << Account();
  }

 private:
  void Report(const std::string& text) {
    if (reports_.size() < 10) reports_.push_back(text);
  }

  static std::string List(const std::vector<std::string>& texts) {
    std::string list;
    for (const std::string& text : texts) list += (list.empty() ? "" : ", ") + text;
    return list;
  }

  // How many a were open to either 2^f - 1, and which one the run followed.
  std::string Account() const {
    if (!HasUnit()) return "2^f - 1 correctly rounded (no x87 here); " + std::to_string(runs_) + " a, none left out";
    return "2^f - 1: for " + std::to_string(other_exp_) + " of " + std::to_string(runs_) +
           " a the x87's f2xm1 gives another e^-a than the correctly rounded value, for " +
           std::to_string(correctly_rounded_.size() + unit_.size()) + " of them other rows; the run followed " +
           std::to_string(correctly_rounded_.size()) + " times the correctly rounded value and " +
           std::to_string(unit_.size()) + " times the unit's; no a left out";
  }

  int runs_ = 0, other_exp_ = 0;
  std::vector<std::string> correctly_rounded_, unit_;
  std::vector<std::string> reports_;
};

class RunOracleTest : public TableTest {};

// ---------------------------------------------------------------------------
// Chosen a. Most are a whose t = -a log2 e has a fraction beyond one half, so
// that cutting t toward zero moves n by one and f by one, and 2^f comes out
// one unit different in its last place; about 8 % of a are so, but a single
// unit reaches a printed digit in few of them. These were found by replaying
// rounded against cut reductions for every a on a grid (steps of 0.01 up to
// 30, 0.25 up to 1000, 1 up to 11355, 0.01 through the subnormal band, 0.5
// from -11357 to -5600, with the x87's f2xm1 and the correctly rounded one
// alike) and keeping, in each stretch, those where a printed row changes
// earliest. `why` names that row; the other a are corners of the run.

struct ChosenRun {
  const char* a;
  int32_t m;
  bool cut_changes_exp;  // cutting t toward zero gives another e^-a
  const char* why;
};

const ChosenRun kChosenRuns[] = {
    {"17.32", 2850, true, "cut t: row 5 changes; rows print zero from 2780, the term is zero from 2788"},
    {"2.55", 2100, true, "cut t: row 532 changes; the term is zero from 2010"},
    {"825.5", 8250, true, "cut t: row 75 changes; the term is zero from 8175"},
    {"9916", 28450, true, "cut t: row 7 changes; rows print zero from 28352, the term is zero from 28395"},
    {"11355.61", 30950, true, "cut t: row 348 changes; e^-a is subnormal, the term is zero from 30906"},
    {"-1.75", 1950, true, "cut t: row 1088 changes; the term is zero from 1903"},
    {"-663", 8100, true, "cut t: row 39 changes; the term is zero from 8054"},
    {"-6575", 3000, true, "cut t: row 28 changes; row 2361 overflows"},
    {"-8518.5", 1000, true, "cut t: row 25 changes; row 862 overflows"},
    {"2.5", 2100, false, "product x (1/k) in place of product / k: row 216 changes"},
    {"11399.49", 31050, false,
     "e^-a is the smallest subnormal value; rows 1-5 print zero, the term is zero from 30982"},
    {"-11350", 10, false, "e^-a fits, the first row overflows"},
    {"-11356.53", 10, false, "e^-a overflows before the output is cleared"},
};

TEST_F(RunOracleTest, ChosenRunsMatchTheReplay) {
  RunChecker checker;
  for (const ChosenRun& c : kChosenRuns) {
    checker.Check(c.a, c.a, c.m, '.', " [" + std::string(c.why) + "]");
    if (!c.cut_changes_exp) continue;
    Real a, rounded, cut;
    mpfr_strtofr(a.get(), c.a, nullptr, 10, MPFR_RNDN);
    ReplayExpOfMinus(a.get(), PowerOfTwoMinusOne::kCorrectlyRounded, Reduction::kToNearest, rounded.get());
    ReplayExpOfMinus(a.get(), PowerOfTwoMinusOne::kCorrectlyRounded, Reduction::kTowardZero, cut.get());
    EXPECT_FALSE(mpfr_equal_p(rounded.get(), cut.get()))
        << "a = " << c.a << " no longer tells a cut t from a rounded one";
  }
  checker.Finish();
}

// ---------------------------------------------------------------------------
// Random a.

constexpr int kRandomRuns = 60;

uint64_t Seed() {
  static const uint64_t seed = [] {
    const char* text = std::getenv("POISSON_TEST_SEED");
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 0) : uint64_t{20261216};
  }();
  return seed;
}

class Random {
 public:
  explicit Random(uint64_t stream) : engine_(Seed() ^ (stream * 0x9E3779B97F4A7C15u)) {}
  // Uniform in [0, n).
  uint64_t Below(uint64_t n) { return static_cast<uint64_t>((static_cast<unsigned __int128>(engine_()) * n) >> 64); }
  int Between(int low, int high) { return low + static_cast<int>(Below(static_cast<uint64_t>(high - low) + 1)); }
  bool OneIn(uint64_t n) { return Below(n) == 0; }
  double Uniform(double low, double high) {
    return low + (high - low) * std::ldexp(static_cast<double>(engine_() >> 11), -53);
  }
  double LogUniform(double low, double high) { return std::exp(Uniform(std::log(low), std::log(high))); }

 private:
  std::mt19937_64 engine_;
};

// A text for a value near x > 0 with 1 to 19 significant digits and a net
// power of ten of at most 27 either way: the reader rounds such a text once,
// to the nearest Extended value, which is what `exact` stands for.
struct AText {
  std::string text;   // with the mark, as typed
  std::string exact;  // digits "e" power
};

AText TextNear(double x, bool negative, char mark, Random& random) {
  // The leading digits of x as a double holds them, then random ones.
  const int count = random.Between(1, 19);
  const int kept = std::min(count, 15);
  char leading[32];
  std::snprintf(leading, sizeof leading, "%.*e", kept - 1, x);
  std::string digits =
      std::string(1, leading[0]) + (kept > 1 ? std::string(leading + 2, static_cast<size_t>(kept - 1)) : "");
  for (int i = kept; i < count; ++i) digits += static_cast<char>('0' + random.Below(10));
  const int power = std::atoi(std::strchr(leading, 'e') + 1) - (count - 1);
  digits.erase(digits.find_last_not_of('0') + 1);  // a shorter text for the same value
  const int size = static_cast<int>(digits.size());
  const int net = power + (count - size);

  AText a;
  a.exact = (negative ? "-" : "") + digits + "e" + std::to_string(net);
  a.text = negative ? "-" : "";
  if (net >= 0)
    a.text += digits + (net > 0 ? "E" + std::to_string(net) : "");
  else if (-net < size)
    a.text += digits.substr(0, static_cast<size_t>(size + net)) + mark + digits.substr(static_cast<size_t>(size + net));
  else
    a.text += std::string("0") + mark + std::string(static_cast<size_t>(-net - size), '0') + digits;
  return a;
}

// The first k at which |a^k e^-a / k!| is far below the smallest subnormal
// value (e^-11399.5), so that the term is zero from there on; at most 40000.
int32_t RowsToZero(double a) {
  const double log_a = std::log(std::fabs(a));
  for (int32_t k = 1; k < 40000; ++k)
    if (-a + k * log_a - std::lgamma(k + 1.0) < -11420) return k;
  return 40000;
}

// Mostly runs that end with zero rows, past the subnormal range; one in
// eight is cut short anywhere.
int32_t RandomRows(double a, Random& random) {
  const int32_t zero = RowsToZero(a);
  return random.OneIn(8) ? random.Between(1, zero) : std::min(zero + random.Between(0, 60), 40000);
}

TEST_F(RunOracleTest, RandomRunsMatchTheReplay) {
  Random random(11);
  RunChecker checker;
  for (int i = 0; i < kRandomRuns; ++i) {
    const char mark = random.OneIn(2) ? ',' : '.';
    SetDecimalMark(mark);
    double x;
    bool negative;
    switch (random.Below(8)) {
      case 0:  // small, of either sign: the terms fall soon
      case 1:
      case 2:
        x = random.LogUniform(1e-9, 1000);
        negative = random.OneIn(2);
        break;
      case 3:  // e^-a small, the terms rise and fall again
        x = random.Uniform(1000, 11355.2);
        negative = false;
        break;
      case 4:  // e^-a subnormal or zero
        x = random.Uniform(11355, 11400);
        negative = false;
        break;
      case 5:  // large terms, a failing row, e^-a beyond the range
      case 6:
        x = random.Uniform(1000, 11400);
        negative = true;
        break;
      default:  // e^-a zero, or beyond the range
        x = random.LogUniform(11400, 1e26);
        negative = random.OneIn(2);
        break;
    }
    const AText a = TextNear(x, negative, mark, random);
    const int32_t m = RandomRows(negative ? -x : x, random);
    checker.Check(a.text, a.exact, m, mark, ", POISSON_TEST_SEED=" + std::to_string(Seed()));
  }
  checker.Finish();
}

}  // namespace
