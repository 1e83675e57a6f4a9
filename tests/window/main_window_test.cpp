// The main window on the offscreen platform: what the user sees at start, where
// everything stands, how the keys move and click, and the pure rules behind it.
#include <QImage>
#include <QScreen>
#include <QTest>
#include <memory>
#include <set>
#include <stdexcept>

#include "app/main_window.h"
#include "app/main_window_design.h"
#include "platform/application.h"
#include "platform/application_title.h"
#include "platform/design_scaling.h"
#include "table/table.h"

namespace {

struct ShownError {
  QString text, caption;
};

// Only a window the test destroys is ever Form1 afterwards.
std::unique_ptr<TForm1> NewForm() { return std::unique_ptr<TForm1>(new TForm1); }

const ControlDesign& Designed(const FormDesign& design, std::string_view name) {
  for (const ControlDesign& control : design.controls)
    if (control.name == name) return control;
  throw std::logic_error("no such control");
}

// The smallest box around the black pixels inside `area`.
QRect BlackBox(const QImage& image, const QRect& area) {
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) == qRgb(0, 0, 0)) box |= QRect(x, y, 1, 1);
  return box;
}

// A form with one label whose creation step fails half-way.
class FailingForm : public TForm {
 public:
  FailingForm() {
    static const FormDesign design{.caption = "x", .left = 0, .top = 0, .clientWidth = 100, .clientHeight = 50,
                                   .font = {"MS Sans Serif", -13}, .pixelsPerInch = 120, .textHeight = 16,
                                   .onCreate = "Create", .controls = {{"Label", ControlKind::kLabel, "", 0, 0, 10, 10, {}, "designed"}}};
    LoadDesign(design, {{"Create", TNotifyEvent([this](TObject*) { Create(); })}});
    DoCreate();
  }
  TLabel* Label() const { return Find<TLabel>("Label"); }

 private:
  void Create() {
    Label()->SetCaption("first step");
    throw EConvertError("'x' is not a valid integer value");
    Label()->SetCaption("never");
  }
};

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

  std::vector<ShownError> shown_;

 private slots:
  void init() {
    shown_.clear();
    Application->ErrorBox = [this](const QString& text, const QString& caption) { shown_.push_back({text, caption}); };
  }
  void cleanup() { QCOMPARE(Form1, nullptr); }

  void TextsAtFirstShow() {
    auto form = NewForm();
    QCOMPARE(Form1, form.get());
    QCOMPARE(form->windowTitle(), QString("Закон Пуассона"));
    QCOMPARE(form->Label1->text(), QString("Подсчет вероятности\nпо закону Пуссона"));
    const int line = form->Label1->fontMetrics().lineSpacing();
    QVERIFY(form->Label1->height() >= 2 * line && form->Label1->height() < 3 * line);
    QCOMPARE(form->Label1->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    QCOMPARE(form->Label2->text(), QString("a ="));
    QCOMPARE(form->Label3->text(), QString("m = "));
    QCOMPARE(form->Button1->text(), QString("OK"));
    QCOMPARE(form->BitBtn1->text(), QString("Повтор"));
    QCOMPARE(form->Edit1->Text(), "");
    QCOMPARE(form->Edit2->Text(), "");
    QCOMPARE(form->Memo1->Text(), "Окно выдачи результата\r\n");
    QVERIFY(form->Memo1->textCursor().atEnd());
    QVERIFY(shown_.empty());
  }

  void FocusInEdit1AtShow() {
    auto form = NewForm();
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QVERIFY(form->Edit1->hasFocus());
  }

  void GeometryAfterFormCreate_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("expected");  // an empty width or height: left as it follows its text
    QTest::newRow("Label1") << "Label1" << QRect(-1, 0, 276, 0);
    QTest::newRow("Panel1") << "Panel1" << QRect(52, 46, 188, 62);
    QTest::newRow("Image1") << "Image1" << QRect(1, 1, 186, 60);
    QTest::newRow("Label2") << "Label2" << QRect(21, 122, 0, 0);
    QTest::newRow("Label3") << "Label3" << QRect(16, 162, 0, 0);
    QTest::newRow("Edit1") << "Edit1" << QRect(52, 120, 0, 0);
    QTest::newRow("Edit2") << "Edit2" << QRect(52, 160, 0, 0);
    QTest::newRow("BitBtn1") << "BitBtn1" << QRect(144, 120, 120, 33);
    QTest::newRow("Button1") << "Button1" << QRect(144, 160, 120, 33);
  }
  void GeometryAfterFormCreate() {
    QFETCH(QString, name);
    QFETCH(QRect, expected);
    auto form = NewForm();
    const QRect actual = form->findChild<QWidget*>(name)->geometry();
    if (expected.x() >= 0) QCOMPARE(actual.x(), expected.x());
    QCOMPARE(actual.y(), expected.y());
    if (expected.width() > 0) QCOMPARE(actual.width(), expected.width());
    if (expected.height() > 0) QCOMPARE(actual.height(), expected.height());
  }

  void WindowFillsItsOuterSizeCentred() {
    auto form = NewForm();
    QCOMPARE(QSize(form->Width(), form->Height()), QSize(300, 387));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(!(form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // The memo takes the whole client width and everything below the buttons.
    QCOMPARE(form->Memo1->geometry(), QRect(0, 208, form->ClientWidth(), form->ClientHeight() - 208));
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QCOMPARE(form->frameGeometry(), QRect(CentredOrigin(screen, {300, 387}), QSize(300, 387)));
  }

  void PlacementCentres_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("origin");
    QTest::newRow("1024x768") << QSize(1024, 768) << QPoint(362, 190);
    QTest::newRow("800x600") << QSize(800, 600) << QPoint(250, 106);
    QTest::newRow("299x386") << QSize(299, 386) << QPoint(0, 0);
    QTest::newRow("200x200") << QSize(200, 200) << QPoint(-50, -93);
  }
  void PlacementCentres() {
    QFETCH(QSize, screen);
    QFETCH(QPoint, origin);
    QCOMPARE(CentredOrigin(screen, QSize(300, 387)), origin);
  }

  void DesignStandsOnItsOwnScreen() { QVERIFY(ScaleDesign(MainWindowDesign(), 120, 16) == MainWindowDesign()); }

  void DesignScaledTo96Dpi() {
    const FormDesign scaled = ScaleDesign(MainWindowDesign(), 96, 13);
    QCOMPARE(scaled.font.height, -10);
    for (const char* name : {"Label1", "Label2", "Label3", "Edit1", "Edit2", "Button1"}) {
      QCOMPARE(Designed(scaled, name).font->height, -15);
      QCOMPARE(Designed(scaled, name).font->bold, std::string_view(name) == "Label1");
    }
    QCOMPARE(Designed(scaled, "Label1").left, 7);
    QCOMPARE(Designed(scaled, "Edit1").width, 53);
    QCOMPARE(Designed(scaled, "Edit2").width, 53);
    QCOMPARE(Designed(scaled, "Edit1").height, 28);  // follows the font instead
    QCOMPARE(QSize(scaled.clientWidth, scaled.clientHeight), QSize(237, 288));
  }

  // Run alone with QT_FONT_DPI=120 (and no high-DPI scaling): the window's font
  // measures "0" as the design did, so every designed size stands.
  void DesignedScreen() {
    if (qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY()) != 120) QSKIP("needs a screen of 120 dpi");
    auto form = NewForm();
    QCOMPARE(form->font().pixelSize(), 13);
    QCOMPARE(form->Edit1->font().pixelSize(), 17);
    QCOMPARE(form->Label1->x(), 8);
    QCOMPARE(form->Edit1->size(), QSize(65, 28));
  }

  void TabOrderWrapsAndMemoTakesEnter() {
    auto form = NewForm();
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    const QWidget* expected[] = {form->Edit2, form->Button1, form->Memo1, form->BitBtn1, form->Edit1};
    for (const QWidget* next : expected) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
    form->Memo1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->Memo1, Qt::Key_Return);
    QCOMPARE(form->Memo1->Text(), "Окно выдачи результата\r\n\r\n");
    QVERIFY(form->Memo1->hasFocus());
  }

  void KeysClickOnlyTheFocusedButton_data() {
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("okClicks");
    QTest::addColumn<int>("retryClicks");
    QTest::newRow("Enter on OK") << "Button1" << int(Qt::Key_Return) << 1 << 0;
    QTest::newRow("keypad Enter on OK") << "Button1" << int(Qt::Key_Enter) << 1 << 0;
    QTest::newRow("Space on OK") << "Button1" << int(Qt::Key_Space) << 1 << 0;
    QTest::newRow("Escape on OK") << "Button1" << int(Qt::Key_Escape) << 0 << 0;
    QTest::newRow("Enter on Повтор") << "BitBtn1" << int(Qt::Key_Return) << 0 << 1;
    QTest::newRow("Space on Повтор") << "BitBtn1" << int(Qt::Key_Space) << 0 << 1;
    QTest::newRow("Enter in Edit2") << "Edit2" << int(Qt::Key_Return) << 0 << 0;
    QTest::newRow("Escape in Edit2") << "Edit2" << int(Qt::Key_Escape) << 0 << 0;
  }
  void KeysClickOnlyTheFocusedButton() {
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(int, okClicks);
    QFETCH(int, retryClicks);
    auto form = NewForm();
    int ok = 0, retry = 0;
    form->Button1->OnClick = [&](TObject* sender) { ok += sender == form->Button1; };
    form->BitBtn1->OnClick = [&](TObject* sender) { retry += sender == form->BitBtn1; };
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QWidget* target = form->findChild<QWidget*>(focused);
    target->setFocus(Qt::TabFocusReason);
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(ok, okClicks);
    QCOMPARE(retry, retryClicks);
  }

  void KeyboardFocusSelectsAllButClickDoesNot() {
    auto form = NewForm();
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->Edit2->SetText("123");
    QTest::keyClick(form->Edit1, Qt::Key_Tab);
    QCOMPARE(form->Edit2->selectedText(), QString("123"));
    form->Edit1->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(form->Edit2, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(form->Edit2->hasFocus());
    QCOMPARE(form->Edit2->selectedText(), QString());
  }

  void EnterInEdit1MovesToEdit2() {
    auto form = NewForm();
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->Edit1->SetText("2,5");
    form->Edit2->SetText("10");
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    QVERIFY(form->Edit2->hasFocus());
    QCOMPARE(form->Edit2->selectedText(), QString("10"));
    QCOMPARE(form->Edit1->Text(), "2,5");
  }

  void RetryEmptiesBothFieldsOnly() {
    auto form = NewForm();
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->Edit1->SetText("1");
    form->Edit2->SetText("3");
    form->Memo1->AppendLine("row");
    const std::string memo = form->Memo1->Text();
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    QCOMPARE(form->Edit1->Text(), "");
    QCOMPARE(form->Edit2->Text(), "");
    QVERIFY(form->Edit1->hasFocus());
    QCOMPARE(form->Memo1->Text(), memo);
    QVERIFY(form->isVisible());
  }

  void OkRunsTheTableIntoTheMemo() {
    auto form = NewForm();
    form->Edit1->SetText("1");
    form->Edit2->SetText("3");
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(form->Memo1->Text(),
             "m=   1 :  3.67879441171442E-001\r\n"
             "m=   2 :  1.83939720585721E-001\r\n"
             "m=   3 :  6.13132401952404E-002\r\n");
    QVERIFY(form->Memo1->textCursor().atEnd());
    QCOMPARE(form->Edit1->Text(), "1");
    QVERIFY(shown_.empty());
  }

  void RefusedInputKeepsTheMemo() {
    auto form = NewForm();
    form->Edit1->SetText("<b>x</b>");
    form->Edit2->SetText("3");
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(shown_.size(), size_t{1});
    QCOMPARE(shown_[0].text, QString("'<b>x</b>' is not a valid floating point value."));
    QCOMPARE(form->Memo1->Text(), "Окно выдачи результата\r\n");
    QCOMPARE(form->Edit1->Text(), "<b>x</b>");
  }

  void FormulaPicture() {
    auto form = NewForm();
    const QImage picture = form->Image1->Picture().toImage();
    QCOMPARE(picture.size(), QSize(186, 60));
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y) | 0xFF000000u);
    QCOMPARE(colours, (std::set<QRgb>{qRgb(0, 0, 0), qRgb(0x80, 0x98, 0xB0)}));
    // Elements with a clear pixel of background all round.
    const QRect boxes[] = {{QPoint(11, 24), QPoint(19, 35)},   {QPoint(39, 28), QPoint(46, 31)},
                           {QPoint(109, 35), QPoint(110, 46)}, {QPoint(121, 27), QPoint(128, 35)},
                           {QPoint(154, 30), QPoint(159, 30)}, {QPoint(89, 30), QPoint(114, 30)}};
    for (const QRect& box : boxes) QCOMPARE(BlackBox(picture, box.adjusted(-1, -1, 1, 1)), box);
  }

  void FrameAroundPicture() {
    auto form = NewForm();
    const QImage panel = form->Panel1->grab().toImage();
    QCOMPARE(panel.size(), QSize(188, 62));
    QCOMPARE(QColor(panel.pixel(0, 0)), QColor("#ffffff"));
    QCOMPARE(QColor(panel.pixel(100, 0)), QColor("#ffffff"));
    QCOMPARE(QColor(panel.pixel(0, 30)), QColor("#ffffff"));
    QCOMPARE(QColor(panel.pixel(187, 61)), QColor(form->palette().color(QPalette::Dark)));
    QCOMPARE(QColor(panel.pixel(100, 61)), QColor(form->palette().color(QPalette::Dark)));
    QCOMPARE(QColor(panel.pixel(187, 30)), QColor(form->palette().color(QPalette::Dark)));
    QCOMPARE(QColor(panel.pixel(1, 1)), QColor("#8098b0"));
    QCOMPARE(QColor(panel.pixel(186, 60)), QColor("#8098b0"));
  }

  void GlyphHasTransparentOliveAndGreyedForm() {
    auto form = NewForm();
    const QIcon icon = form->BitBtn1->icon();
    QCOMPARE(form->BitBtn1->iconSize(), QSize(18, 18));
    const QImage normal = icon.pixmap(18, 18, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(18, 18, QIcon::Disabled).toImage();
    QCOMPARE(qAlpha(normal.pixel(0, 17)), 0);
    QVERIFY(normal != disabled);
    const QImage button = form->BitBtn1->grab().toImage();
    for (int y = 0; y < button.height(); ++y)
      for (int x = 0; x < button.width(); ++x) QVERIFY(button.pixel(x, y) != qRgb(0x80, 0x80, 0));
  }

  void TitleFromProgramFile_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("/usr/bin/poisson") << "/usr/bin/poisson" << "poisson";
    QTest::newRow("C:\\BIN\\CALC.EXE") << "C:\\BIN\\CALC.EXE" << "Calc";
    QTest::newRow("/opt/my.tool.exe") << "/opt/my.tool.exe" << "my";
    QTest::newRow("/tmp/ПУАССОН") << "/tmp/ПУАССОН" << "Пуассон";
  }
  void TitleFromProgramFile() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(QString::fromStdString(ApplicationTitle(path.toStdString())), title);
  }

  void ErrorBoxAddsFullStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("letter") << "Floating point overflow" << "Floating point overflow.";
    QTest::newRow("quote") << "'abc' is not a valid floating point value" << "'abc' is not a valid floating point value.";
    QTest::newRow("slash") << "a/" << "a/.";
    QTest::newRow("Cyrillic") << "ошибка" << "ошибка.";
    QTest::newRow("full stop") << "Done." << "Done.";
    QTest::newRow("parenthesis") << "(x)" << "(x)";
    QTest::newRow("comma") << "x," << "x,";
    QTest::newRow("blank") << "x " << "x ";
    QTest::newRow("empty") << "" << "";
  }
  void ErrorBoxAddsFullStop() {
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(ErrorBoxText(message.toStdString())), text);
  }

  void HandlerExceptionGoesToTheErrorBox() {
    auto form = NewForm();
    form->Button1->OnClick = [](TObject*) { throw EOverflow("Floating point overflow"); };
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(shown_.size(), size_t{1});
    QCOMPARE(shown_[0].text, QString("Floating point overflow."));
    QCOMPARE(shown_[0].caption, Application->Title());
  }

  void FailedCreationIsReportedAndLoadingGoesOn() {
    FailingForm form;
    QCOMPARE(shown_.size(), size_t{1});
    QCOMPARE(shown_[0].text, QString("'x' is not a valid integer value."));
    QCOMPARE(form.Label()->text(), QString("first step"));
  }

  void LocaleChangeReachesTheSettingHandler() {
    int calls = 0;
    Application->OnSettingChange = [&] { ++calls; };
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(Application, &change);
    Application->OnSettingChange = nullptr;
    QCOMPARE(calls, 1);
  }

  void ClosingEndsTheLoopWithZero() {
    auto form = NewForm();
    form->Show();
    QMetaObject::invokeMethod(form.get(), &QWidget::close, Qt::QueuedConnection);
    QCOMPARE(QApplication::exec(), 0);
  }
};

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  MainWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
