// poisson-table A M: the rows of one run on standard output, one a line.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "error_text/error_text.h"
#include "table/floating_point.h"
#include "table/table.h"

namespace {

// Collects lines and writes them in large blocks.
class StandardOutput : public OutputArea {
 public:
  StandardOutput() : buffer_(new char[kBlockSize]) {}
  ~StandardOutput() override { Flush(); }

  void Clear() override {}  // nothing has been written before a run's rows

  void AppendLine(std::string_view line) override {
    if (used_ + line.size() + 1 > kBlockSize) Flush();
    std::memcpy(buffer_.get() + used_, line.data(), line.size());
    used_ += line.size();
    buffer_[used_++] = '\n';
  }

  void Flush() {
    const char* data = buffer_.get();
    size_t left = used_;
    while (left > 0) {
      const ssize_t written = write(STDOUT_FILENO, data, left);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        std::fprintf(stderr, "poisson-table: cannot write the rows: %s\n", std::strerror(errno));
        _exit(1);
      }
      data += written;
      left -= static_cast<size_t>(written);
    }
    used_ = 0;
  }

 private:
  // Longer than any line: a row is at most 39 characters.
  static constexpr size_t kBlockSize = size_t{1} << 20;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: poisson-table A M   (the rows P(X = k), k = 1 ... M, for the mean A)\n");
    return 2;
  }
  SetUpFloatingPoint();
  RefreshDecimalMark();
  StandardOutput output;
  try {
    RunTable(argv[1], argv[2], output);
  } catch (const Exception& failure) {
    output.Flush();
    const std::string text = ErrorBoxText(failure.Message());
    std::fprintf(stderr, "%s\n", text.c_str());
    return 1;
  }
  return 0;
}
