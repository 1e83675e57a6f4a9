// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "power_of_ten.h"

#include "arithmetic.h"

// Each entry is the Extended value nearest to its power of ten, written as
// significand x 2^power; a test recomputes every one from the exact integer
// 10^n.
const Extended kTenToThe[32] = {
    ExtendedConstant(0x8000000000000000, -63),  // 10^0
    ExtendedConstant(0xA000000000000000, -60),  // 10^1
    ExtendedConstant(0xC800000000000000, -57),  // 10^2
    ExtendedConstant(0xFA00000000000000, -54),  // 10^3
    ExtendedConstant(0x9C40000000000000, -50),  // 10^4
    ExtendedConstant(0xC350000000000000, -47),  // 10^5
    ExtendedConstant(0xF424000000000000, -44),  // 10^6
    ExtendedConstant(0x9896800000000000, -40),  // 10^7
    ExtendedConstant(0xBEBC200000000000, -37),  // 10^8
    ExtendedConstant(0xEE6B280000000000, -34),  // 10^9
    ExtendedConstant(0x9502F90000000000, -30),  // 10^10
    ExtendedConstant(0xBA43B74000000000, -27),  // 10^11
    ExtendedConstant(0xE8D4A51000000000, -24),  // 10^12
    ExtendedConstant(0x9184E72A00000000, -20),  // 10^13
    ExtendedConstant(0xB5E620F480000000, -17),  // 10^14
    ExtendedConstant(0xE35FA931A0000000, -14),  // 10^15
    ExtendedConstant(0x8E1BC9BF04000000, -10),  // 10^16
    ExtendedConstant(0xB1A2BC2EC5000000, -7),  // 10^17
    ExtendedConstant(0xDE0B6B3A76400000, -4),  // 10^18
    ExtendedConstant(0x8AC7230489E80000, 0),  // 10^19
    ExtendedConstant(0xAD78EBC5AC620000, 3),  // 10^20
    ExtendedConstant(0xD8D726B7177A8000, 6),  // 10^21
    ExtendedConstant(0x878678326EAC9000, 10),  // 10^22
    ExtendedConstant(0xA968163F0A57B400, 13),  // 10^23
    ExtendedConstant(0xD3C21BCECCEDA100, 16),  // 10^24
    ExtendedConstant(0x84595161401484A0, 20),  // 10^25
    ExtendedConstant(0xA56FA5B99019A5C8, 23),  // 10^26
    ExtendedConstant(0xCECB8F27F4200F3A, 26),  // 10^27
    ExtendedConstant(0x813F3978F8940984, 30),  // 10^28
    ExtendedConstant(0xA18F07D736B90BE5, 33),  // 10^29
    ExtendedConstant(0xC9F2C9CD04674EDF, 36),  // 10^30
    ExtendedConstant(0xFC6F7C4045812296, 39),  // 10^31
};

// Steps of 32 decades. From 10^32 on, the exact value needs more than 64 significant bits, so
// these entries are rounded, and each use adds that rounding to the operation's own.
const Extended kTenToThe32Times[16] = {
    ExtendedConstant(0x8000000000000000, -63),  // 10^0
    ExtendedConstant(0x9DC5ADA82B70B59E, 43),  // 10^32
    ExtendedConstant(0xC2781F49FFCFA6D5, 149),  // 10^64
    ExtendedConstant(0xEFB3AB16C59B14A3, 255),  // 10^96
    ExtendedConstant(0x93BA47C980E98CE0, 362),  // 10^128
    ExtendedConstant(0xB616A12B7FE617AA, 468),  // 10^160
    ExtendedConstant(0xE070F78D3927556B, 574),  // 10^192
    ExtendedConstant(0x8A5296FFE33CC930, 681),  // 10^224
    ExtendedConstant(0xAA7EEBFB9DF9DE8E, 787),  // 10^256
    ExtendedConstant(0xD226FC195C6A2F8C, 893),  // 10^288
    ExtendedConstant(0x81842F29F2CCE376, 1000),  // 10^320
    ExtendedConstant(0x9FA42700DB900AD2, 1106),  // 10^352
    ExtendedConstant(0xC4C5E310AEF8AA17, 1212),  // 10^384
    ExtendedConstant(0xF28A9C07E9B09C59, 1318),  // 10^416
    ExtendedConstant(0x957A4AE1EBF7F3D4, 1425),  // 10^448
    ExtendedConstant(0xB83ED8DC0795A262, 1531),  // 10^480
};

// Steps of 512 decades. Nine entries past 10^0 are enough because n stays below 5120, which keeps
// m / 512 at 9 or less.
const Extended kTenToThe512Times[10] = {
    ExtendedConstant(0x8000000000000000, -63),  // 10^0
    ExtendedConstant(0xE319A0AEA60E91C7, 1637),  // 10^512
    ExtendedConstant(0xC976758681750C17, 3338),  // 10^1024
    ExtendedConstant(0xB2B8353B3993A7E4, 5039),  // 10^1536
    ExtendedConstant(0x9E8B3B5DC53D5DE5, 6740),  // 10^2048
    ExtendedConstant(0x8CA554C020A1F0A6, 8441),  // 10^2560
    ExtendedConstant(0xF9895D25D88B5A8B, 10141),  // 10^3072
    ExtendedConstant(0xDD5DC8A2BF27F3F8, 11842),  // 10^3584
    ExtendedConstant(0xC46052028A20979B, 13543),  // 10^4096
    ExtendedConstant(0xAE3511626ED559F0, 15244),  // 10^4608
};

Extended ScaleByPowerOfTen(Extended x, int n) {
  // Zero returns x untouched, so even an infinity or NaN passes without an operation.
  if (n == 0) return x;
  // These limits keep m below 5120, so the three indices stay inside their tables; beyond them the
  // result is fixed, whatever x is.
  if (n >= kScaleLimit) return kPlusInfinity;
  if (n <= -kScaleLimit) return Extended{};  // +0
  // n is above -5120 here, so negating it cannot overflow.
  const unsigned m = n > 0 ? static_cast<unsigned>(n) : static_cast<unsigned>(-n);
  // m is split into m mod 32, (m / 32) mod 16 and m / 512, one index per table. Example: n = 1000
  // gives 8, 15 and 1, and 8 + 15 x 32 + 1 x 512 = 1000.
  const unsigned i = (m / 32) % 16;
  const unsigned j = m / 512;
  // Smallest factor first, each step rounded on its own.
  if (n > 0) {
    x = x * kTenToThe[m % 32];
    // A zero index stands for 10^0, a multiplication by exactly 1, so that step is skipped.
    if (i != 0) x = x * kTenToThe32Times[i];
    if (j != 0) x = x * kTenToThe512Times[j];
  } else {
    // A negative n divides by the same entries instead of multiplying by reciprocals, since no
    // negative power of ten is exact in binary; each step then rounds once.
    x = x / kTenToThe[m % 32];
    if (i != 0) x = x / kTenToThe32Times[i];
    if (j != 0) x = x / kTenToThe512Times[j];
  }
  return x;
}
