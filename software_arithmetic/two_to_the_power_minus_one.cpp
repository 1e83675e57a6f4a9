// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// 2^f - 1 for |f| <= 1, the exact value rounded once to 64 bits.
//
// With f = M x 2^E and x = f ln 2:
//   2^f - 1 = e^x - 1 = f ln 2 g(x),  g(x) = sum over k >= 0 of x^k / (k+1)!
// g lies in [0.72, 1.45] for |x| <= ln 2, so fixed point with n words
// below the point carries it with an absolute error of a few units of
// 2^-64n, however small f is; the result M x (ln 2 g) x 2^E then has the
// same relative error, and the factor 2^E costs nothing. The rounding to
// 64 bits is taken when the error bound cannot move the value across the
// midpoint between two neighbours; otherwise the computation is repeated
// with more words. No f but 0 and +-1 has a rational 2^f - 1, so a midpoint
// is never hit exactly.
#include <algorithm>

#include "operands.h"
#include "wide.h"

namespace software {

namespace {

constexpr int kMostWords = 16;

// ln 2 = 0.B17217F7D1CF79AB C9E3B398... (hexadecimal), the first 17 words of
// its fraction, truncated.
constexpr uint64_t kLn2[kMostWords + 1] = {
    0xB17217F7D1CF79AB, 0xC9E3B39803F2F6AF, 0x40F343267298B62D, 0x8A0D175B8BAAFA2B, 0xE7B876206DEBAC98,
    0x559552FB4AFA1B10, 0xED2EAE35C1382144, 0x27573B291169B825, 0x3E96CA16224AE8C5, 0x1ACBDA11317C387E,
    0xB9EA9BC3B136603B, 0x256FA0EC7657F74B, 0x72CE87B19D6548CA, 0xF5DFA6BD38303248, 0x655FA1872F20E3A2,
    0xDA2D97C50F3FD5C6, 0x07F4CA11FB5BFB90,
};

// An unsigned fixed-point number: word[n] is the integer part, word[0 ... n-1]
// the fraction, least significant first. Every operation truncates.
class Fixed {
 public:
  explicit Fixed(int n) : n_(n) { std::fill(word_, word_ + n_ + 1, 0); }

  static Fixed One(int n) {
    Fixed one(n);
    one.word_[n] = 1;
    return one;
  }
  static Fixed Ln2(int n) {
    Fixed ln2(n);
    for (int j = 0; j < n; ++j) ln2.word_[n - 1 - j] = kLn2[j];
    return ln2;
  }
  // m / 2^64, for a 64-bit m.
  static Fixed Fraction(int n, uint64_t m) {
    Fixed f(n);
    f.word_[n - 1] = m;
    return f;
  }

  bool IsZero() const {
    return std::all_of(word_, word_ + n_ + 1, [](uint64_t w) { return w == 0; });
  }
  const uint64_t* Words() const { return word_; }

  Fixed operator*(const Fixed& b) const {
    uint64_t product[2 * kMostWords + 2] = {};
    for (int i = 0; i <= n_; ++i) {
      uint64_t carry = 0;
      for (int j = 0; j <= n_; ++j) {
        const wide::Pair p = wide::Multiply(word_[i], b.word_[j]);
        uint64_t sum = product[i + j] + p.low;
        uint64_t high = p.high + (sum < p.low ? 1 : 0);
        sum += carry;
        high += sum < carry ? 1 : 0;
        product[i + j] = sum;
        carry = high;
      }
      product[i + n_ + 1] = carry;
    }
    Fixed r(n_);
    std::copy(product + n_, product + 2 * n_ + 1, r.word_);  // the values stay below 4
    return r;
  }

  Fixed DividedBy(uint64_t k) const {
    Fixed r(n_);
    uint64_t remainder = 0;
    for (int i = n_; i >= 0; --i) {
      const wide::Pair d = wide::Divide(remainder, word_[i], k);
      r.word_[i] = d.high;
      remainder = d.low;
    }
    return r;
  }

  Fixed ShiftedRight(int64_t bits) const {
    Fixed r(n_);
    const int64_t words = bits / 64;
    const int rest = static_cast<int>(bits % 64);
    for (int i = 0; i + words <= n_; ++i) {
      const uint64_t low = word_[i + words];
      const uint64_t high = i + words + 1 <= n_ ? word_[i + words + 1] : 0;
      r.word_[i] = rest == 0 ? low : (low >> rest) | (high << (64 - rest));
    }
    return r;
  }

  void Add(const Fixed& b) {
    uint64_t carry = 0;
    for (int i = 0; i <= n_; ++i) {
      const uint64_t sum = word_[i] + b.word_[i];
      const uint64_t total = sum + carry;
      carry = (sum < word_[i] ? 1 : 0) + (total < sum ? 1 : 0);
      word_[i] = total;
    }
  }

  void Subtract(const Fixed& b) {  // needs *this >= b
    uint64_t borrow = 0;
    for (int i = 0; i <= n_; ++i) {
      const uint64_t difference = word_[i] - b.word_[i];
      const uint64_t total = difference - borrow;
      borrow = (word_[i] < b.word_[i] ? 1 : 0) + (difference < borrow ? 1 : 0);
      word_[i] = total;
    }
  }

 private:
  int n_;
  uint64_t word_[kMostWords + 1];
};

// The bits of a little-endian number of `count` words; 0 beyond them.
bool BitOf(const uint64_t* words, int count, int64_t index) {
  if (index < 0 || index >= 64 * int64_t{count}) return false;
  return (words[index / 64] >> (index % 64)) & 1;
}

// The rounding of |2^f - 1| = M x 2^(exponent - 63) x (ln 2 g) with n words,
// or false when the error bound reaches the midpoint (unless `last`).
bool TryRounding(bool sign, int32_t exponent, uint64_t m, int n, bool last, Extended& result) {
  const Fixed ln2 = Fixed::Ln2(n);
  // x = |f| ln 2, with |f| = (m / 2^64) x 2^(exponent + 1) and exponent + 1 <= 0.
  const Fixed x = (Fixed::Fraction(n, m) * ln2).ShiftedRight(-int64_t{exponent} - 1);

  // g(x) or g(-x) term by term, until a term vanishes in the last word.
  Fixed g = Fixed::One(n), term = Fixed::One(n);
  int terms = 0;
  for (uint64_t k = 1;; ++k) {
    term = (term * x).DividedBy(k + 1);
    if (term.IsZero()) break;
    ++terms;
    if (sign && (k & 1) != 0)
      g.Subtract(term);
    else
      g.Add(term);
  }
  const Fixed p = ln2 * g;  // in [1/2, 1)

  // q = m x p, in units of 2^-64n: |2^f - 1| = q x 2^(exponent - 63 - 64n).
  uint64_t q[kMostWords + 2] = {};
  for (int i = 0; i <= n; ++i) {
    const wide::Pair product = wide::Multiply(m, p.Words()[i]);
    q[i] += product.low;
    q[i + 1] = product.high + (q[i] < product.low ? 1 : 0);
  }
  const int count = n + 2;
  int top = count - 1;
  while (q[top] == 0) --top;
  const int64_t length = 64 * int64_t{top} + 64 - std::countl_zero(q[top]);
  const int32_t value_exponent = static_cast<int32_t>(length - 64 + exponent - 64 * int64_t{n});

  // The bits below the rounding position: those beyond 64, more for a
  // denormal result.
  const int64_t below_normal = std::max<int64_t>(0, 1 - (int64_t{value_exponent} + kBias));
  const int64_t guard = length - 64 + below_normal - 1;
  // The error of q is below m x (4 terms + 11) < 2^lambda; the value is safe
  // unless the bits between the error and the guard bit all differ from it.
  const uint64_t error_units = 4 * static_cast<uint64_t>(terms) + 11;
  const int64_t lambda = 64 + (64 - std::countl_zero(error_units));
  const bool guard_bit = BitOf(q, count, guard);
  bool decided = last;
  for (int64_t i = lambda + 1; i < guard && !decided; ++i) decided = BitOf(q, count, i) == guard_bit;
  if (!decided) return false;

  // The top 64 bits and the next 64; the value is irrational, so something
  // further down is never zero.
  uint64_t high = 0, low = 0;
  for (int i = 0; i < 128; ++i) {
    const bool bit = BitOf(q, count, length - 1 - i);
    if (i < 64)
      high |= uint64_t{bit} << (63 - i);
    else
      low |= uint64_t{bit} << (127 - i);
  }
  result = RoundAndPack(sign, value_exponent, high, low | 1);
  return true;
}

}  // namespace

Extended TwoToThePowerMinusOne(Extended x) {
  const Operand f = Unpack(x);
  if (!IsNumber(f)) return NoNumberResult(f, x);
  if (f.kind == Kind::kInfinity) return f.sign ? Pack(true, kBias, kIntegerBit) : x;  // -1 and +inf
  if (f.kind == Kind::kZero) return x;
  if (f.denormal) Raise(kDenormalFlag);
  if (f.exponent > 0 || (f.exponent == 0 && f.significand != kIntegerBit)) {
    Raise(kInvalidFlag);
    return kIndefinite;
  }
  if (f.exponent == 0) return f.sign ? Pack(true, kBias - 1, kIntegerBit) : x;  // 2^-1 - 1 and 2^1 - 1
  Extended result;
  // Two words decide all but about one f in 2^50; a value closer to a
  // midpoint than 2^-1000 relative is never met, and takes the rounding of
  // the last attempt.
  for (int n = 2;; n *= 2)
    if (TryRounding(f.sign, f.exponent, f.significand, n, n == kMostWords, result)) return result;
}

}  // namespace software
