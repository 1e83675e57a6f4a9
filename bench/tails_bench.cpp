// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// What the two tails cost a row, beside the plain run's rows: both runs are
// RunTable into an output that copies each line into a 64 KiB buffer as
// poisson-table does (without the writes), the cumulative one after it
// appends P(X <= k) and P(X > k) to each row, as `poisson-table --cumulative`
// prints them. a = 11000, m = 30248: every row non-zero; a = 5, m = 10^6:
// rows are zeros after about 1750 and every upper tail a tiny value of its
// own. The stream alone and the text alone are timed too.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "table/floating_point.h"
#include "table/table.h"
#include "table/tails.h"

namespace {

// Copies every line into one reused buffer, as the tool does before writing.
class BufferOutput : public OutputArea {
 public:
  BufferOutput() : buffer_(new char[kBlockSize]) {}
  void Clear() override { used_ = 0; }
  void AppendLine(std::string_view line) override {
    char* o = Reserve(line.size() + 1);
    std::memcpy(o, line.data(), line.size());
    o[line.size()] = '\n';
    used_ += line.size() + 1;
  }

 protected:
  // Room for `size` more bytes at the end of the buffer.
  char* Reserve(size_t size) {
    if (used_ + size > kBlockSize) {
      benchmark::DoNotOptimize(buffer_.get());
      used_ = 0;
    }
    return buffer_.get() + used_;
  }
  void Advance(size_t size) { used_ += size; }

 private:
  static constexpr size_t kBlockSize = size_t{64} << 10;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
};

// Each row followed by "  " P(X <= k) "  " P(X > k), written in place.
class CumulativeOutput : public BufferOutput {
 public:
  explicit CumulativeOutput(Extended a) : tails_(a) {}
  void AppendLine(std::string_view row) override {
    char* const line = Reserve(row.size() + 2 * (2 + kScaledTextCapacity) + 1);
    std::memcpy(line, row.data(), row.size());
    char* o = line + row.size();
    const TailPair pair = tails_.Next();
    *o++ = ' ';
    *o++ = ' ';
    o += WriteScaledText(o, pair.at_most, '.');
    *o++ = ' ';
    *o++ = ' ';
    o += WriteScaledText(o, pair.above, '.');
    *o++ = '\n';
    Advance(static_cast<size_t>(o - line));
  }

 private:
  Tails tails_;
};

void BM_PlainRun(benchmark::State& state, const char* a) {
  const std::string m = std::to_string(state.range(0));
  BufferOutput output;
  for (auto _ : state) RunTable(a, m, output);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(BM_PlainRun, a11000, "11000")->Arg(30'248)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainRun, a5, "5")->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_CumulativeRun(benchmark::State& state, const char* a) {
  const std::string m = std::to_string(state.range(0));
  for (auto _ : state) {
    ProgramFloatingPointMode mode;
    CumulativeOutput output(TextToReal(a));
    RunTable(a, m, output);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(BM_CumulativeRun, a11000, "11000")->Arg(30'248)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CumulativeRun, a5, "5")->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The stream alone, and its texts alone.
void BM_TailStream(benchmark::State& state, const char* a) {
  const int64_t m = state.range(0);
  ProgramFloatingPointMode mode;
  for (auto _ : state) {
    Tails tails(TextToReal(a));
    for (int64_t k = 1; k <= m; ++k) benchmark::DoNotOptimize(tails.Next());
  }
  state.SetItemsProcessed(state.iterations() * m);
}
BENCHMARK_CAPTURE(BM_TailStream, a11000, "11000")->Arg(30'248)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TailStream, a5, "5")->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_ScaledText(benchmark::State& state) {
  ProgramFloatingPointMode mode;
  Tails tails(TextToReal("5"), 1'000'000);
  const ScaledValue value = tails.Next().above;  // 4.11764244739325E-4866747
  char text[kScaledTextCapacity];
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(WriteScaledText(text, value, '.'));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScaledText);

// Where a chart spends its time: the logarithm of a row.
void BM_Log10OfExtended(benchmark::State& state) {
  ProgramFloatingPointMode mode;
  Extended x = TextToReal("3.67879441171442321595523770161460867E-4000");
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(Log10Of(x));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Log10OfExtended);

}  // namespace

int main(int argc, char** argv) {
  SetUpFloatingPoint();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
