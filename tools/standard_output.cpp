// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// One block of kBlockSize bytes, allocated once and reused for every flush.
StandardOutput::StandardOutput() : buffer_(new char[kBlockSize]) {}

void StandardOutput::Append(std::string_view text) {
  // Longer text first flushes what is buffered, which keeps the bytes in order, and then is
  // written directly.
  if (text.size() > kBlockSize) {
    Flush();
    Write(text.data(), text.size());
    return;
  }
  std::memcpy(Reserve(text.size()), text.data(), text.size());
  Advance(text.size());
}

void StandardOutput::Flush() {
  Write(buffer_.get(), used_);
  used_ = 0;
}

void StandardOutput::Write(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(STDOUT_FILENO, data, size);
    // Interrupted writes are retried, and short writes go on with the rest.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      std::fprintf(stderr, "poisson-table: cannot write the rows: %s\n", std::strerror(errno));
      // _exit runs no destructors, so ~StandardOutput never flushes into the refusing output
      // again.
      _exit(1);
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
}
