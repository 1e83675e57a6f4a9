// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The table library's entry for the browser page: one run, whose rows go back
// to JavaScript in batches, and whose failure comes back as the text of the
// error box.
#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "error_text/error_text.h"
#include "table/table.h"

// The worker hands these to the module when it creates it.
EM_JS(void, ReportCleared, (int32_t rows), { Module["onCleared"](rows); });
// The rows leave as bytes (ASCII, one byte a character): the page takes
// them over without copying or decoding them, and decodes only the lines it
// shows.
EM_JS(void, ReportRows, (const char* text, size_t size, int32_t count), {
  Module["onRows"](HEAPU8.slice(text, text + size), count);
});
EM_JS(void, ReportFailure, (const char* text, size_t size), {
  Module["onFailed"](new TextDecoder().decode(HEAPU8.subarray(text, text + size)));
});

namespace {

// Collects the rows of a run and hands them over a batch at a time. The run
// hands over its m once both texts are read and e^-a is known, before it
// clears the area: that is where the page's bound on m applies.
class PageOutput final : public OutputArea {
 public:
  PageOutput(int32_t mostRows, int32_t rowsPerBatch) : mostRows_(mostRows), rowsPerBatch_(rowsPerBatch) {
    // A row is at most 39 characters and its line break.
    batch_.reserve(static_cast<size_t>(rowsPerBatch) * 40);
  }

  void Begin(int32_t m) override {
    if (m > mostRows_)
      throw Exception("m = " + std::to_string(m) + " is more rows than the window holds, at most " +
                      std::to_string(mostRows_));
    m_ = m;
  }

  void Clear() override { ReportCleared(m_ > 0 ? m_ : 0); }

  void AppendLine(std::string_view line) override {
    batch_.append(line);
    batch_ += '\n';
    if (++rows_ == rowsPerBatch_) Flush();
  }

  void Flush() {
    if (rows_ == 0) return;
    ReportRows(batch_.data(), batch_.size(), rows_);
    batch_.clear();
    rows_ = 0;
  }

 private:
  int32_t m_ = 0;
  int32_t mostRows_;
  int32_t rowsPerBatch_;
  std::string batch_;
  int32_t rows_ = 0;
};

}  // namespace

// Runs the table on the two UTF-8 texts with the given decimal mark. Returns
// true when every row was handed over; false after reporting a failure, with
// the rows before it handed over first.
extern "C" EMSCRIPTEN_KEEPALIVE bool RunTableForPage(const char* textA, size_t sizeA, const char* textM, size_t sizeM,
                                                     char mark, int32_t mostRows, int32_t rowsPerBatch) {
  SetDecimalMark(mark);
  PageOutput output(mostRows, rowsPerBatch);
  try {
    RunTable({textA, sizeA}, {textM, sizeM}, output);
  } catch (const std::exception& failure) {
    output.Flush();
    const std::string text = ErrorBoxText(failure.what());
    ReportFailure(text.data(), text.size());
    return false;
  }
  output.Flush();
  return true;
}
