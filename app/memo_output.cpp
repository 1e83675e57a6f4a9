#include "app/memo_output.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QProgressDialog>
#include <QString>
#include <QWidget>
#include <memory>
#include <string_view>

#include "table/floating_point.h"
#include "table/table.h"

namespace {

// The user ended the run. Not an Exception: there is nothing to report.
struct RunCancelled {};

// The output area of a run on the memo. Between batches it lets the window
// repaint, but keeps every other input from the window until the run has
// ended: a second run or a close under the running one would pull the memo
// and the run's texts from under it.
class MemoOutput final : public QObject, public OutputArea {
 public:
  MemoOutput(TMemo& memo, const std::string& textM)
      : memo_(memo), window_(memo.window()), textM_(textM), undo_(memo.isUndoRedoEnabled()) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~MemoOutput() override {
    QCoreApplication::instance()->removeEventFilter(this);
    memo_.setUndoRedoEnabled(undo_);
    if (progress_ != nullptr) {
      progress_.reset();
      // Qt activates no window when a modal one goes away.
      if (windowWasActive_) window_->activateWindow();
    }
    if (closeRequested_) QMetaObject::invokeMethod(window_, &QWidget::close, Qt::QueuedConnection);
  }
  MemoOutput(const MemoOutput&) = delete;
  MemoOutput& operator=(const MemoOutput&) = delete;

  void Clear() override {
    // The run has just read this text, so reading it again cannot fail.
    m_ = TextToInteger(textM_);
    if (m_ > kMostRowsInWindow)
      throw Exception("m = " + std::to_string(m_) + " is more rows than the window holds (at most " +
                      std::to_string(kMostRowsInWindow) + "); poisson-table writes tables of any length");
    // Undo would keep a second copy of every row.
    memo_.setUndoRedoEnabled(false);
    memo_.Clear();
    clock_.start();
  }

  void AppendLine(std::string_view line) override {
    // A row is ASCII: digits, letters, blanks and the decimal mark.
    batch_ += QLatin1String(line.data(), static_cast<qsizetype>(line.size()));
    batch_ += QLatin1Char('\n');
    ++written_;
    if (written_ % kRowsPerBatch == 0) Yield();
  }

  // Puts the rows still held back into the memo.
  void Flush() {
    if (batch_.isEmpty()) return;
    memo_.AppendLines(batch_);
    batch_.clear();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != window_) return false;
    switch (event->type()) {
      case QEvent::Close:
        closeRequested_ = true;
        event->ignore();
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::ContextMenu:
        return true;
      default:
        return false;
    }
  }

 private:
  void Yield() {
    Flush();
    // Qt's own arithmetic must leave no flag behind for the run's next test.
    ProgramFloatingPointMode qtMode;
    if (progress_ == nullptr && clock_.elapsed() >= kQuietMilliseconds) ShowProgress();
    if (progress_ != nullptr) progress_->setValue(written_);
    QCoreApplication::processEvents();
    if (closeRequested_ || (progress_ != nullptr && progress_->wasCanceled())) throw RunCancelled();
  }

  void ShowProgress() {
    windowWasActive_ = window_->isActiveWindow();
    progress_ = std::make_unique<QProgressDialog>(QStringLiteral("Вывод строк в окно"), QStringLiteral("Отмена"), 0, m_,
                                                  window_);
    progress_->setWindowTitle(window_->windowTitle());
    progress_->setWindowModality(Qt::ApplicationModal);
    progress_->setMinimumDuration(0);
    progress_->setAutoReset(false);
    progress_->setAutoClose(false);
    progress_->show();
  }

  TMemo& memo_;
  QWidget* window_;
  std::string textM_;
  bool undo_;
  int32_t m_ = 0;
  int32_t written_ = 0;
  QString batch_;
  QElapsedTimer clock_;
  std::unique_ptr<QProgressDialog> progress_;
  bool windowWasActive_ = false;
  bool closeRequested_ = false;
};

}  // namespace

void RunTableInMemo(const std::string& textA, const std::string& textM, TMemo& memo) {
  MemoOutput output(memo, textM);
  try {
    RunTable(textA, textM, output);
  } catch (const RunCancelled&) {
    return;  // the rows so far are in the memo already
  } catch (...) {
    // The rows before the failure show behind the error box.
    output.Flush();
    throw;
  }
  output.Flush();
}
