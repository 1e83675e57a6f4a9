// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// Standard output in large blocks: the lines are written into one reused
// buffer and handed to the system when it is full, at Flush and at the end.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

class StandardOutput {
 public:
  StandardOutput();
  ~StandardOutput() { Flush(); }
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  // Room for `size` more bytes, size <= kBlockSize; Advance counts those
  // written there.
  char* Reserve(size_t size) {
    if (used_ + size > kBlockSize) Flush();
    return buffer_.get() + used_;
  }
  void Advance(size_t size) { used_ += size; }

  // Any text, however long.
  void Append(std::string_view text);

  // Writes what the buffer holds. A standard output that refuses it ends the
  // program with exit status 1 and a line on standard error: the rows can go
  // nowhere else.
  void Flush();

  // Longer than any line of the 80-bit rows, and small: this many bytes of
  // fresh pages cost more to touch than their writes save.
  static constexpr size_t kBlockSize = size_t{64} << 10;

 private:
  void Write(const char* data, size_t size);

  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
};
