#include "platform/form.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/button.h"
#include "platform/design_scaling.h"
#include "platform/edit.h"
#include "platform/image.h"
#include "platform/label.h"
#include "platform/memo.h"
#include "platform/panel.h"

namespace {

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

template <class Event>
Event HandlerNamed(std::string_view name, const std::vector<PublishedHandler>& handlers) {
  for (const PublishedHandler& published : handlers)
    if (published.name == name) return std::get<Event>(published.handler);
  throw std::logic_error("The design names a handler the form does not have: " + std::string(name));
}

bool TakesFocus(ControlKind kind) {
  return kind == ControlKind::kEdit || kind == ControlKind::kButton || kind == ControlKind::kBitBtn ||
         kind == ControlKind::kMemo;
}

}  // namespace

QFont FontFor(const FontDesign& design) {
  // A family that fontconfig only substitutes does not count as installed.
  const QString family = QFontDatabase::hasFamily(Utf8(design.name)) ? Utf8(design.name) : QStringLiteral("DejaVu Sans");
  QFont font(family);
  font.setPixelSize(std::abs(design.height));
  font.setBold(design.bold);
  return font;
}

TForm::TForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint) {}

QMargins TForm::FrameMargins() const {
  const QWindow* window = windowHandle();
  return window != nullptr ? window->frameMargins() : QMargins();
}

int TForm::Width() const {
  const QMargins frame = FrameMargins();
  return width() + frame.left() + frame.right();
}

int TForm::Height() const {
  const QMargins frame = FrameMargins();
  return height() + frame.top() + frame.bottom();
}

void TForm::SetWidth(int width) {
  const QMargins frame = FrameMargins();
  SetClientSize(width - frame.left() - frame.right(), height());
}

void TForm::SetHeight(int height) {
  const QMargins frame = FrameMargins();
  SetClientSize(width(), height - frame.top() - frame.bottom());
}

void TForm::Show() {
  auto first = std::find_if(tabStops_.begin(), tabStops_.end(), [](QWidget* w) { return w->isEnabled(); });
  if (first != tabStops_.end() && focusWidget() == nullptr) (*first)->setFocus(Qt::OtherFocusReason);
  show();
  // Without a window manager a shown window gets no focus of its own.
  activateWindow();
}

void TForm::LoadDesign(const FormDesign& designed, const std::vector<PublishedHandler>& handlers) {
  setWindowTitle(Utf8(designed.caption));
  move(designed.left, designed.top);
  if (!designed.onCreate.empty()) OnCreate = HandlerNamed<TNotifyEvent>(designed.onCreate, handlers);

  const QScreen* screen = QGuiApplication::primaryScreen();
  const int S = screen != nullptr ? qRound(screen->logicalDotsPerInchY()) : designed.pixelsPerInch;
  FontDesign formFont = designed.font;
  formFont.height = ScaledFormFontHeight(designed, S);
  const int t = QFontMetrics(FontFor(formFont)).size(0, QStringLiteral("0")).height();
  const FormDesign design = ScaleDesign(designed, S, t);

  setFont(FontFor(design.font));
  for (const ControlDesign& control : design.controls) controls_[std::string(control.name)] = CreateControl(control, handlers);

  std::vector<const ControlDesign*> order;
  for (const ControlDesign& control : design.controls)
    if (control.tabOrder != kNoTabStop && TakesFocus(control.kind)) order.push_back(&control);
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->tabOrder < b->tabOrder; });
  for (const ControlDesign* control : order) tabStops_.push_back(controls_.at(std::string(control->name)));
  for (size_t i = 1; i < tabStops_.size(); ++i) setTabOrder(tabStops_[i - 1], tabStops_[i]);

  SetClientSize(design.clientWidth, design.clientHeight);
  winId();
  for (const auto& [name, control] : controls_)
    if (auto* label = dynamic_cast<TLabel*>(control)) label->AdjustSize();
}

QWidget* TForm::CreateControl(const ControlDesign& control, const std::vector<PublishedHandler>& handlers) {
  QWidget* parent = control.parent.empty() ? static_cast<QWidget*>(this) : controls_.at(std::string(control.parent));
  QWidget* widget = nullptr;
  switch (control.kind) {
    case ControlKind::kLabel: {
      auto* label = new TLabel(parent);
      label->SetColor(palette().color(QPalette::Button));
      label->SetCaption(control.text);
      widget = label;
      break;
    }
    case ControlKind::kEdit: {
      auto* edit = new TEdit(parent);
      edit->SetText(control.text);
      if (control.event == "OnKeyPress") edit->OnKeyPress = HandlerNamed<TKeyPressEvent>(control.handler, handlers);
      widget = edit;
      break;
    }
    case ControlKind::kButton:
    case ControlKind::kBitBtn: {
      auto* button = control.kind == ControlKind::kBitBtn ? new TBitBtn(parent) : new TButton(parent);
      button->SetCaption(control.text);
      if (!control.picture.empty()) static_cast<TBitBtn*>(button)->SetGlyph(QPixmap(Utf8(control.picture)));
      if (control.event == "OnClick") button->OnClick = HandlerNamed<TNotifyEvent>(control.handler, handlers);
      widget = button;
      break;
    }
    case ControlKind::kMemo: {
      auto* memo = new TMemo(parent);
      memo->setPlainText(Utf8(control.text));
      widget = memo;
      break;
    }
    case ControlKind::kPanel:
      widget = new TPanel(parent);
      break;
    case ControlKind::kImage: {
      auto* image = new TImage(parent);
      image->SetPicture(QPixmap(Utf8(control.picture)));
      widget = image;
      break;
    }
  }
  widget->setObjectName(Utf8(control.name));
  widget->setAccessibleName(Utf8(control.accessibleName));
  if (control.font) widget->setFont(FontFor(*control.font));
  widget->setGeometry(control.left, control.top, control.width, control.height);
  if (auto* edit = dynamic_cast<TEdit*>(widget)) edit->FitHeight();
  if (auto* label = dynamic_cast<TLabel*>(widget)) label->AdjustSize();
  if (!TakesFocus(control.kind)) widget->setFocusPolicy(Qt::NoFocus);
  widget->show();
  return widget;
}

void TForm::DoCreate() {
  if (OnCreate) CallHandler([this] { OnCreate(this); });
}
