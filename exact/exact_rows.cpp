// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The rows as a stream: one recurrence at a working precision with guard bits
// for every row, its error bound counted along; a row whose rounding that
// bound leaves open is computed again on its own at more bits.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "certain_rounding.h"
#include "exact/exact.h"
#include "multiple_precision.h"
#include "poisson_terms.h"

namespace {

constexpr double kLog2Of10 = 3.32192809488736234787;
// Guard bits beyond those the counted roundings take: the chance that a
// value's interval holds a halfway point, and the row is computed again, is
// about 2^-20 a value.
constexpr int kSpareBits = 20;
// The upper tail's ratios are computed backwards in blocks of this many rows
// at least, each starting from the series at its last row.
constexpr int64_t kSmallestBlock = 1024;
constexpr int64_t kLargestBlock = 65536;

}  // namespace

class ExactRows::Engine {
 public:
  Engine(const ExactDecimal& a, int digits, bool cumulative, int64_t last_k, int64_t first_k);
  const ExactRow& Next();

 private:
  void Term();
  void Tails();
  void FillBlock();
  void SettleTerm();
  void SettleTails(bool lower, bool upper);

  const ExactDecimal a_;
  const int n_;
  const bool cumulative_;
  const int64_t last_k_;
  const MeanBounds bounds_;
  const bool zero_;
  int64_t k_;
  mpfr_prec_t p_ = 0;
  std::unique_ptr<TermRecurrence> recurrence_;  // P(X = k)
  int64_t switch_k_ = 0;  // the first k whose upper tail is summed
  Bounded lower_;    // P(X <= k): below switch_k_, the running sum
  double lower_count_ = 0;
  Bounded upper_;
  // The upper tail's ratios P(X > k) / P(X = k) for k in [block_first_, block_last_].
  std::vector<BigFloat> ratios_;
  int64_t block_first_ = 0, block_last_ = -1, block_size_ = kSmallestBlock;
  double block_last_count_ = 0;
  BigFloat scratch_number_;
  std::string scratch_text_;
  ExactRow row_;
};

ExactRows::Engine::Engine(const ExactDecimal& a, int digits, bool cumulative, int64_t last_k, int64_t first_k)
    : a_(a),
      n_(digits),
      cumulative_(cumulative),
      last_k_(last_k),
      bounds_(BoundsOf(a)),
      zero_(a.IsZero()),
      k_(first_k - 1),
      lower_(2),
      upper_(2),
      scratch_number_(2) {
  if (zero_) {
    row_.term = ExactZero(n_);
    row_.lower = ExactOne(n_);
    row_.upper = ExactZero(n_);
    return;
  }
  // The working precision: the digits' bits, the bits the counted roundings
  // take at the last row (3 a row for the term, one more for a sum, 4 a row
  // of a block and its series, of about sqrt(2 ln 2 a p) terms near the
  // mean), and the spare bits.
  const double digit_bits = std::ceil(n_ * kLog2Of10);
  const double series_terms = std::sqrt(1.4 * bounds_.above * (digit_bits + 64)) + 64;
  block_size_ = std::clamp(static_cast<int64_t>(series_terms), kSmallestBlock, kLargestBlock);
  const double last = static_cast<double>(std::max<int64_t>(last_k, first_k));
  const bool upper_tail_summed = cumulative && last + 1 >= bounds_.below;
  const double most_roundings =
      4.0 * (last + 1) + (upper_tail_summed ? 4.0 * (static_cast<double>(block_size_) + series_terms) : 0) + 16;
  p_ = static_cast<mpfr_prec_t>(digit_bits + std::ceil(std::log2(most_roundings))) + kSpareBits;

  lower_ = Bounded(p_);
  upper_ = Bounded(p_);
  scratch_number_ = BigFloat(p_);

  // The row before the first, computed on its own.
  const auto k0 = static_cast<uint64_t>(k_);
  recurrence_ = std::make_unique<TermRecurrence>(a_, k0, p_);
  if (!cumulative_) return;
  switch_k_ = std::max<int64_t>(0, static_cast<int64_t>(std::ceil(bounds_.below - 1)));
  if (k_ < switch_k_) {
    Counted ratio(p_);
    LowerRatio(recurrence_->RoundedMean(), bounds_.below, k0, ratio);
    const Counted& term = recurrence_->Term();
    mpfr_mul(lower_.value.get(), term.value.get(), ratio.value.get(), MPFR_RNDN);
    lower_count_ = term.count + ratio.count + 1;
  }
}

const ExactRow& ExactRows::Engine::Next() {
  row_.k = ++k_;
  if (zero_) return row_;
  Term();
  if (cumulative_) Tails();
  return row_;
}

void ExactRows::Engine::Term() {
  recurrence_->Step();
  const Counted& term = recurrence_->Term();
  if (!RoundCertainly(term.value.get(), RadiusOfRoundings(term.count, p_), n_, row_.term, scratch_text_))
    SettleTerm();
}

void ExactRows::Engine::Tails() {
  const Counted& term = recurrence_->Term();
  if (k_ < switch_k_) {
    // A sum of positive terms: one rounding more than the larger part's.
    mpfr_add(lower_.value.get(), lower_.value.get(), term.value.get(), MPFR_RNDN);
    lower_count_ = std::max(lower_count_, term.count) + 1;
    lower_.radius = RadiusOfRoundings(lower_count_, p_);
    Complement(lower_, upper_);
  } else {
    if (k_ > block_last_) FillBlock();
    // Each step back in the block is four roundings: 1 + r, a~, the product,
    // the quotient; the error of r itself does not grow, since
    // d(1 + r)/(1 + r) = (r / (1 + r)) dr/r.
    const double ratio_count = block_last_count_ + 4.0 * static_cast<double>(block_last_ - k_);
    mpfr_mul(upper_.value.get(), term.value.get(), ratios_[static_cast<size_t>(k_ - block_first_)].get(),
             MPFR_RNDN);
    upper_.radius = RadiusOfRoundings(term.count + ratio_count + 1, p_);
    Complement(upper_, lower_);
  }
  const bool lower_certain = RoundCertainly(lower_.value.get(), lower_.radius, n_, row_.lower, scratch_text_);
  const bool upper_certain = RoundCertainly(upper_.value.get(), upper_.radius, n_, row_.upper, scratch_text_);
  if (!lower_certain || !upper_certain) SettleTails(!lower_certain, !upper_certain);
}

void ExactRows::Engine::FillBlock() {
  // r_k = P(X > k) / P(X = k) at the block's last row from its series, and
  // before it by r_(k-1) = a (1 + r_k) / k, which damps its errors.
  block_first_ = k_;
  block_last_ = std::min(last_k_, k_ + block_size_ - 1);
  if (block_last_ < block_first_) block_last_ = block_first_;
  const auto size = static_cast<size_t>(block_last_ - block_first_ + 1);
  while (ratios_.size() < size) ratios_.emplace_back(p_);
  Counted last(p_);
  const mpfr_srcptr a_p = recurrence_->RoundedMean();
  UpperRatio(a_p, bounds_.above, static_cast<uint64_t>(block_last_), last);
  block_last_count_ = last.count;
  mpfr_swap(ratios_[size - 1].get(), last.value.get());
  for (int64_t k = block_last_; k > block_first_; --k) {
    const auto i = static_cast<size_t>(k - block_first_);
    mpfr_add_ui(scratch_number_.get(), ratios_[i].get(), 1, MPFR_RNDN);
    mpfr_mul(scratch_number_.get(), scratch_number_.get(), a_p, MPFR_RNDN);
    mpfr_div_ui(ratios_[i - 1].get(), scratch_number_.get(), static_cast<unsigned long>(k), MPFR_RNDN);
  }
}

// A value whose rounding is still open is computed on its own, 64 bits
// further, then with twice the bits each time, until it is certain. The loop
// ends: for a != 0 every value is irrational, so no halfway point is one.
void ExactRows::Engine::SettleTerm() {
  for (mpfr_prec_t q = p_ + 64;; q *= 2) {
    const Counted t = DirectTerm(a_, static_cast<uint64_t>(k_), q);
    if (RoundCertainly(t.value.get(), RadiusOfRoundings(t.count, q), n_, row_.term, scratch_text_)) return;
  }
}

void ExactRows::Engine::SettleTails(bool lower, bool upper) {
  for (mpfr_prec_t q = p_ + 64; lower || upper; q *= 2) {
    ::Tails tails(q);
    DirectTails(a_, static_cast<uint64_t>(k_), tails);
    if (lower) lower = !RoundCertainly(tails.lower.value.get(), tails.lower.radius, n_, row_.lower, scratch_text_);
    if (upper) upper = !RoundCertainly(tails.upper.value.get(), tails.upper.radius, n_, row_.upper, scratch_text_);
  }
}

ExactRows::ExactRows(const ExactDecimal& a, int digits, bool cumulative, int64_t last_k, int64_t first_k) {
  WidenExponentRange();
  if (digits < kFewestDigits || digits > kMostDigits) {
    throw EDigitsOutOfRange("The count of digits " + std::to_string(digits) + " is outside " +
                            std::to_string(kFewestDigits) + " ... " + std::to_string(kMostDigits));
  }
  CheckMeanRange(a);
  if (cumulative && a.negative) {
    throw ENegativeMean("The mean '" + a.text + "' is negative: the sums of a probability law need a >= 0");
  }
  engine_ = std::make_unique<Engine>(a, digits, cumulative, last_k, std::max<int64_t>(first_k, 1));
}

ExactRows::~ExactRows() = default;

const ExactRow& ExactRows::Next() { return engine_->Next(); }
