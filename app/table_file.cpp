// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "app/table_file.h"

#include <QSaveFile>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/long_action.h"
#include "table/floating_point.h"
#include "table/table.h"

namespace {

constexpr qsizetype kMostBytesOfAText = 100;

// The user gave the save up. Not an Exception: there is nothing to report.
struct SaveCancelled {};

Exception CannotWrite(const QString& path, const QString& reason) {
  return Exception("Cannot write the table to '" + path.toStdString() + "': " + reason.toStdString());
}

QString FileNamePart(const std::string& text) {
  QString part;
  qsizetype bytes = 0;
  for (const char32_t c : QString::fromStdString(text).toUcs4()) {
    const QString character = QString::fromUcs4(&c, 1);
    bytes += character.toUtf8().size();
    if (bytes > kMostBytesOfAText) break;
    const bool refused = c < 0x20 || c == 0x7F || (c < 0x80 && std::strchr("/\\:*?\"<>|", static_cast<int>(c)) != nullptr);
    part += refused ? QStringLiteral("_") : character;
  }
  return part;
}

// The rows of a run into the file, in blocks of the size poisson-table
// writes; between two batches of rows the form hears the user.
class FileOutput final : public OutputArea {
 public:
  FileOutput(QSaveFile& file, const TControl& control) : file_(file), control_(control), buffer_(new char[kBlockSize]) {}

  bool cleared = false;

  void Begin(int32_t m) override { m_ = m; }

  void Clear() override {
    cleared = true;
    action_.emplace(control_, m_, kQuietMilliseconds, ProgressTexts{"Запись таблицы в файл", "Отмена"});
  }

  void AppendLine(std::string_view line) override {
    if (used_ + line.size() + 1 > kBlockSize) Flush();
    std::memcpy(buffer_.get() + used_, line.data(), line.size());
    used_ += line.size();
    buffer_[used_++] = '\n';
    if (++written_ % kRowsPerBatch == 0) {
      // Qt's own arithmetic must leave no flag behind for the run's next test.
      ProgramFloatingPointMode qtMode;
      if (!action_->GoOn(written_)) throw SaveCancelled();
    }
  }

  void Flush() {
    if (used_ > 0 && file_.write(buffer_.get(), static_cast<qint64>(used_)) != static_cast<qint64>(used_))
      throw CannotWrite(file_.fileName(), file_.errorString());
    used_ = 0;
  }

 private:
  static constexpr size_t kBlockSize = size_t{64} << 10;
  QSaveFile& file_;
  const TControl& control_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  int32_t m_ = 0;
  int32_t written_ = 0;
  std::optional<LongAction> action_;
};

}  // namespace

QString TableFileName(const std::string& textA, const std::string& textM) {
  return QStringLiteral("poisson-") + FileNamePart(textA) + QLatin1Char('-') + FileNamePart(textM) +
         QStringLiteral(".txt");
}

bool SaveTableToFile(const RunTexts& run, const QString& path, const TControl& control) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw CannotWrite(path, file.errorString());
  FileOutput output(file, control);
  try {
    RunTable(run.a, run.m, output);
  } catch (const SaveCancelled&) {
    // The temporary file goes with `file`.
    return false;
  } catch (const EMathError&) {
    // A failure before the rows leaves no table; one at a row leaves the rows
    // before it, as the run left them in the window.
    if (!output.cleared) throw;
  }
  output.Flush();
  if (!file.commit()) throw CannotWrite(path, file.errorString());
  return true;
}
