// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Operands for comparing the software arithmetic with the x87: the edge
// values of every encoding class, and seeded random bit patterns that favour
// the places where rounding, underflow, overflow and cancellation happen.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "software_arithmetic/software_arithmetic.h"

namespace arithmetic_test {

using software::Extended;

inline constexpr int kBias = 16383;
inline constexpr uint64_t kIntegerBit = uint64_t{1} << 63;

inline constexpr Extended Make(bool sign, int exponent, uint64_t significand) {
  return {significand, static_cast<uint16_t>((sign ? 0x8000 : 0) | exponent)};
}

// "+3FFF:8000000000000000", the form every failure is shown in.
inline std::string Hex(Extended x) {
  char text[32];
  std::snprintf(text, sizeof text, "%c%04X:%016llX", (x.sign_exponent & 0x8000) ? '-' : '+', x.sign_exponent & 0x7FFF,
                static_cast<unsigned long long>(x.significand));
  return text;
}

inline std::string FlagNames(uint16_t flags) {
  static const char* const kNames[] = {"invalid", "denormal", "zero-divide", "overflow", "underflow", "inexact"};
  std::string text;
  for (int i = 0; i < 6; ++i)
    if (flags & (1 << i)) text += (text.empty() ? "" : "|") + std::string(kNames[i]);
  return text.empty() ? "none" : text;
}

inline bool SameBytes(Extended a, Extended b) {
  return a.significand == b.significand && a.sign_exponent == b.sign_exponent;
}

// Both signs of each magnitude.
inline std::vector<Extended> EdgeOperands() {
  const struct {
    int exponent;
    uint64_t significand;
  } kMagnitudes[] = {
      {0, 0},                   // zero
      {0, 1},                   // smallest denormal
      {0, 0x7FFFFFFFFFFFFFFF},  // largest denormal
      {0, 0x4000000000000000},  // denormal, one bit
      {0, 0x0000000100000001},  // denormal, two bits far apart
      {0, kIntegerBit},         // pseudo-denormal of the smallest normal's value
      {0, 0xFFFFFFFFFFFFFFFF},  // largest pseudo-denormal
      {1, kIntegerBit},         // smallest normal
      {1, 0xFFFFFFFFFFFFFFFF},
      {2, kIntegerBit | 1},
      {64, kIntegerBit},                   // 2^-16319: times a denormal lands below the range
      {kBias - 8192, kIntegerBit},         // squares to the smallest normal's neighbourhood
      {kBias - 8191, 0xB504F333F9DE6484},  // near sqrt(2) x 2^-8191
      {kBias - 64, kIntegerBit | 1},
      {kBias - 2, 0xB8AA3B295C17F0BC},     // log2 e / 4
      {kBias - 1, kIntegerBit},            // 1/2
      {kBias - 1, 0xFFFFFFFFFFFFFFFF},     // just below 1
      {kBias, kIntegerBit},                // 1
      {kBias, kIntegerBit | 1},            // just above 1
      {kBias, 0xC000000000000000},         // 1.5
      {kBias, 0xFFFFFFFFFFFFFFFF},         // just below 2
      {kBias + 1, 0xC000000000000000},     // 3
      {kBias + 3, 0xA000000000000000},     // 10
      {kBias + 59, 0xDE0B6B3A76400000},    // 10^18
      {kBias + 62, 0xFFFFFFFFFFFFFFFF},    // 2^63 - 1
      {kBias + 63, kIntegerBit},           // 2^63
      {kBias + 63, 0xFFFFFFFFFFFFFFFF},    // 2^64 - 1, an integer
      {kBias + 14, kIntegerBit},           // 16384
      {kBias + 13, 0x807E000000000000},    // 16446
      {kBias + 8191, kIntegerBit},         // squares to 2^16382
      {kBias + 8192, kIntegerBit},         // squares to 2^16384: overflow
      {kBias + 8191, 0xB504F333F9DE6484},  // near sqrt(2) x 2^8191
      {0x7FFE, kIntegerBit},
      {0x7FFE, 0xFFFFFFFFFFFFFFFF},  // largest finite
      {0x7FFF, kIntegerBit},         // infinity
      {0x7FFF, 0xC000000000000000},  // quiet NaN (the indefinite's significand)
      {0x7FFF, 0xC000000000000001},
      {0x7FFF, 0xFFFFFFFFFFFFFFFF},
      {0x7FFF, kIntegerBit | 1},  // signalling NaNs
      {0x7FFF, 0xBFFFFFFFFFFFFFFF},
      {0x7FFF, 0},                   // pseudo-infinity
      {0x7FFF, 0x4000000000000000},  // pseudo-NaNs
      {0x7FFF, 1},
      {kBias, 0},                    // pseudo-zero
      {kBias, 0x4000000000000000},   // unnormal of value 1/2
      {1, 0x7FFFFFFFFFFFFFFF},       // unnormal at the bottom
      {0x7FFE, 0x7FFFFFFFFFFFFFFF},  // unnormal at the top
  };
  std::vector<Extended> operands;
  for (const auto& m : kMagnitudes)
    for (bool sign : {false, true}) operands.push_back(Make(sign, m.exponent, m.significand));
  return operands;
}

// POISSON_TEST_SEED (decimal, or hexadecimal after 0x) picks the seed.
inline uint64_t Seed() {
  const char* text = std::getenv("POISSON_TEST_SEED");
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 0) : uint64_t{20261216};
}

class RandomOperands {
 public:
  explicit RandomOperands(uint64_t stream) : engine_(Seed() ^ (stream * 0x9E3779B97F4A7C15u)) {}

  uint64_t Bits() { return engine_(); }
  uint64_t Below(uint64_t n) { return static_cast<uint64_t>((static_cast<unsigned __int128>(engine_()) * n) >> 64); }
  bool OneIn(uint64_t n) { return Below(n) == 0; }

  // A significand rich in the patterns that meet rounding ties and carries:
  // random, a few bits, or all ones but a few.
  uint64_t Significand() {
    switch (Below(4)) {
      case 0:
      case 1:
        return Bits();
      case 2: {
        uint64_t s = 0;
        for (uint64_t i = Below(4); i-- > 0;) s |= uint64_t{1} << Below(64);
        return s;
      }
      default: {
        uint64_t s = ~uint64_t{0};
        for (uint64_t i = Below(4); i-- > 0;) s &= ~(uint64_t{1} << Below(64));
        return s;
      }
    }
  }

  // An exponent field: anywhere, or near the bottom, the middle or the top.
  int Exponent() {
    switch (Below(6)) {
      case 0:
        return static_cast<int>(Below(0x8000));
      case 1:
        return static_cast<int>(Below(70));
      case 2:
        return 0;
      case 3:
        return 0x7FFF - static_cast<int>(Below(70));
      default:
        return kBias - 70 + static_cast<int>(Below(140));
    }
  }

  Extended Operand() {
    if (OneIn(8)) {
      static const std::vector<Extended> edges = EdgeOperands();
      return edges[Below(edges.size())];
    }
    if (OneIn(4)) return Make(OneIn(2), static_cast<int>(Below(0x8000)), Bits());
    const int exponent = Exponent();
    uint64_t significand = Significand();
    // Mostly the integer bit the field asks for; now and then the opposite.
    const bool integer_bit = (exponent != 0) != OneIn(32);
    significand = integer_bit ? significand | kIntegerBit : significand & ~kIntegerBit;
    return Make(OneIn(2), exponent, significand);
  }

  // A second operand, often close to the first: the same exponent or a
  // neighbouring one (cancellation, quotients near 1), or the first with a
  // few low bits changed.
  Extended Partner(Extended a) {
    const int a_exponent = a.sign_exponent & 0x7FFF;
    switch (Below(8)) {
      case 0: {
        int exponent = a_exponent + static_cast<int>(Below(5)) - 2;
        exponent = exponent < 0 ? 0 : exponent > 0x7FFF ? 0x7FFF : exponent;
        return Make(OneIn(2), exponent, Significand() | (exponent != 0 ? kIntegerBit : 0));
      }
      case 1:
        return Make(OneIn(2), a_exponent, a.significand ^ (Bits() & 0xFF));
      case 2:  // the sum or product lands near the range's ends
        return Make(
            OneIn(2),
            static_cast<int>(OneIn(2) ? 2 * kBias - a_exponent + Below(5) - 2 : kBias + 64 - a_exponent + Below(5)) &
                0x7FFF,
            Significand() | kIntegerBit);
      default:
        return Operand();
    }
  }

  // A power for fscale: mostly a small or range-sized integer, sometimes
  // with a fraction, sometimes any operand.
  Extended Power() {
    if (OneIn(4)) return Operand();
    const int64_t magnitude = OneIn(2) ? static_cast<int64_t>(Below(70)) : static_cast<int64_t>(Below(33000));
    if (magnitude == 0) return Make(OneIn(2), 0, 0);
    const int shift = __builtin_clzll(static_cast<uint64_t>(magnitude));
    uint64_t significand = static_cast<uint64_t>(magnitude) << shift;
    if (OneIn(4)) significand |= Bits() >> (64 - shift);  // a fraction below the integer
    return Make(OneIn(2), kBias + 63 - shift, significand);
  }

 private:
  std::mt19937_64 engine_;
};

// How many random cases each operation gets: POISSON_DIFFERENTIAL_CASES, or
// the default.
inline int64_t RandomCases(int64_t fallback) {
  const char* text = std::getenv("POISSON_DIFFERENTIAL_CASES");
  return text != nullptr && *text != '\0' ? std::strtoll(text, nullptr, 0) : fallback;
}

}  // namespace arithmetic_test
