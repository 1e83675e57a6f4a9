// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Rows per second of the row format, the reader and whole runs.
#include <benchmark/benchmark.h>

#include <string>

#include "extended_bits.h"
#include "table/floating_point.h"
#include "table/table.h"

namespace {

// Takes the rows and drops them, so that only the run itself is timed.
class DiscardingOutput : public OutputArea {
 public:
  void Clear() override {}
  void AppendLine(std::string_view line) override { benchmark::DoNotOptimize(line.data()); }
};

void BM_FormatRow(benchmark::State& state) {
  const Extended p = ExtendedFromSignificand(false, 0xBC5AB1B16779BF6C, -65);  // e^-1
  int32_t k = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatRow(k, p));
    ++k;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatRow);

void BM_TextToReal(benchmark::State& state) {
  const std::string text = "3,14159265358979323846E-2";
  SetDecimalMark(',');
  for (auto _ : state) benchmark::DoNotOptimize(TextToReal(text));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextToReal);

// A whole run: a = 5 (rows reach zero after about 1750), a = 11000 (the
// first 30,248 rows are non-zero, exponents near -4800), a = -1 (alternating
// signs).
void BM_RunTable(benchmark::State& state, const char* a) {
  const std::string m = std::to_string(state.range(0));
  DiscardingOutput output;
  for (auto _ : state) RunTable(a, m, output);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(BM_RunTable, a5, "5")->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunTable, a11000, "11000")->Arg(30'248)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunTable, aMinus1, "-1")->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  SetUpFloatingPoint();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
