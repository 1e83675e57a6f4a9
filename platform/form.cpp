// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "platform/form.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "accessible_role.h"
#include "platform/button.h"
#include "platform/design_scaling.h"
#include "platform/edit.h"
#include "platform/image.h"
#include "platform/label.h"
#include "platform/memo.h"
#include "platform/panel.h"

namespace {

// Builds a form's window and its controls from a FormDesign. LoadDesign sets the caption, position
// and OnCreate, scales the design to the primary screen's resolution and to the measured height of
// "0" in the form font, creates the controls, chains the tab order and fixes the client size.
// Controls are kept by name in controls_, which later steps use to find parents and tab stops. The
// outer size setters and getters add or subtract the window frame, which is zero until the native
// window exists.
QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Returns the first handler with that name; std::get throws bad_variant_access if that handler
// holds another event type, and an unknown name throws logic_error.
template <class Event>
Event HandlerNamed(std::string_view name, const std::vector<PublishedHandler>& handlers) {
  for (const PublishedHandler& published : handlers)
    if (published.name == name) return std::get<Event>(published.handler);
  throw std::logic_error("The design names a handler the form does not have: " + std::string(name));
}

// The form's window is a class of its own so that screen readers hear of a
// window with its caption, not of a container.
class FormWindow final : public QWidget {
 public:
  FormWindow() : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                      Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    ReportAccessibleRole<FormWindow, QAccessible::Window>();
  }
};

// Only these kinds join the tab order; CreateControl sets every other kind to NoFocus.
bool TakesFocus(ControlKind kind) {
  return kind == ControlKind::kEdit || kind == ControlKind::kButton || kind == ControlKind::kBitBtn ||
         kind == ControlKind::kMemo;
}

}  // namespace

// Falls back to DejaVu Sans when the family is missing; the sign of the design height is dropped,
// so -13 and 13 both give a 13-pixel font.
QFont FontFor(const FontDesign& design) {
  // A family that fontconfig only substitutes does not count as installed.
  const QString family = QFontDatabase::hasFamily(Utf8(design.name)) ? Utf8(design.name) : QStringLiteral("DejaVu Sans");
  QFont font(family);
  font.setPixelSize(std::abs(design.height));
  font.setBold(design.bold);
  return font;
}

TForm::TForm() : window_(std::make_unique<FormWindow>()) {}

TForm::~TForm() = default;

// Zero margins before the window has a native handle, so Width and Height then equal the client
// size.
QMargins TForm::FrameMargins() const {
  const QWindow* window = window_->windowHandle();
  return window != nullptr ? window->frameMargins() : QMargins();
}

int TForm::Left() const { return window_->pos().x(); }
int TForm::Top() const { return window_->pos().y(); }

int TForm::Width() const {
  const QMargins frame = FrameMargins();
  return ClientWidth() + frame.left() + frame.right();
}

int TForm::Height() const {
  const QMargins frame = FrameMargins();
  return ClientHeight() + frame.top() + frame.bottom();
}

void TForm::SetLeft(int left) { window_->move(left, Top()); }
void TForm::SetTop(int top) { window_->move(Left(), top); }

// Example: a width of 300 with 4-pixel left and right frames gives a client width of 292.
void TForm::SetWidth(int width) {
  const QMargins frame = FrameMargins();
  SetClientSize(width - frame.left() - frame.right(), ClientHeight());
}

void TForm::SetHeight(int height) {
  const QMargins frame = FrameMargins();
  SetClientSize(ClientWidth(), height - frame.top() - frame.bottom());
}

int TForm::ClientWidth() const { return window_->width(); }
int TForm::ClientHeight() const { return window_->height(); }
// A fixed size also keeps the user from resizing the window.
void TForm::SetClientSize(int width, int height) { window_->setFixedSize(width, height); }

// Focus goes to the first enabled tab stop only if nothing in the window has it yet, with
// OtherFocusReason so that an edit selects its text.
void TForm::Show() {
  auto first = std::find_if(tabStops_.begin(), tabStops_.end(), [](TControl* c) { return c->QtWidget()->isEnabled(); });
  if (first != tabStops_.end() && window_->focusWidget() == nullptr) (*first)->QtWidget()->setFocus(Qt::OtherFocusReason);
  window_->show();
  // Without a window manager a shown window gets no focus of its own.
  window_->activateWindow();
}

void TForm::LoadDesign(const FormDesign& designed, const std::vector<PublishedHandler>& handlers) {
  window_->setWindowTitle(Utf8(designed.caption));
  window_->move(designed.left, designed.top);
  if (!designed.onCreate.empty()) OnCreate = HandlerNamed<TNotifyEvent>(designed.onCreate, handlers);

  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen, S is the designed resolution, so the form font keeps its designed height.
  const int S = screen != nullptr ? qRound(screen->logicalDotsPerInchY()) : designed.pixelsPerInch;
  FontDesign formFont = designed.font;
  formFont.height = ScaledFormFontHeight(designed, S);
  // t is measured in the already scaled form font, as ScaleDesign expects.
  const int t = QFontMetrics(FontFor(formFont)).size(0, QStringLiteral("0")).height();
  const FormDesign design = ScaleDesign(designed, S, t);

  window_->setFont(FontFor(design.font));
  // A repeated name replaces the earlier entry, and the destroyed TControl deletes its widget.
  for (const ControlDesign& control : design.controls)
    controls_[std::string(control.name)] = CreateControl(control, handlers);

  std::vector<const ControlDesign*> order;
  for (const ControlDesign& control : design.controls)
    if (control.tabOrder != kNoTabStop && TakesFocus(control.kind)) order.push_back(&control);
  // stable_sort keeps design order among equal tabOrder values.
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->tabOrder < b->tabOrder; });
  for (const ControlDesign* control : order) tabStops_.push_back(controls_.at(std::string(control->name)).get());
  // Each adjacent pair is chained, so Tab walks the stops in sorted order.
  for (size_t i = 1; i < tabStops_.size(); ++i)
    QWidget::setTabOrder(tabStops_[i - 1]->QtWidget(), tabStops_[i]->QtWidget());

  SetClientSize(design.clientWidth, design.clientHeight);
  // winId() creates the native window here, before Show; FrameMargins reports zero until it
  // exists.
  window_->winId();
  // Labels are sized again now that the window has its final font and client size.
  for (const auto& [name, control] : controls_)
    if (auto* label = dynamic_cast<TLabel*>(control.get())) label->AdjustSize();
}

std::unique_ptr<TControl> TForm::CreateControl(const ControlDesign& control,
                                               const std::vector<PublishedHandler>& handlers) {
  // A parent is found by name and must come earlier in the design; otherwise at() throws
  // out_of_range.
  QWidget* parent = control.parent.empty() ? window_.get() : controls_.at(std::string(control.parent))->QtWidget();
  std::unique_ptr<TControl> created;
  switch (control.kind) {
    case ControlKind::kLabel: {
      auto label = std::make_unique<TLabel>(parent);
      // Labels are drawn in the window palette's Button colour.
      label->SetColor(window_->palette().color(QPalette::Button));
      label->SetCaption(control.text);
      created = std::move(label);
      break;
    }
    case ControlKind::kEdit: {
      auto edit = std::make_unique<TEdit>(parent);
      edit->SetText(control.text);
      // Only these event names bind a handler; any other name is ignored.
      if (control.event == "OnKeyPress") edit->OnKeyPress = HandlerNamed<TKeyPressEvent>(control.handler, handlers);
      created = std::move(edit);
      break;
    }
    case ControlKind::kButton:
    case ControlKind::kBitBtn: {
      std::unique_ptr<TButton> button;
      if (control.kind == ControlKind::kBitBtn) {
        auto glyphButton = std::make_unique<TBitBtn>(parent);
        // An empty picture leaves the button without a glyph.
        if (!control.picture.empty()) glyphButton->SetGlyph(QPixmap(Utf8(control.picture)));
        button = std::move(glyphButton);
      } else {
        button = std::make_unique<TButton>(parent);
      }
      button->SetCaption(control.text);
      if (control.event == "OnClick") button->OnClick = HandlerNamed<TNotifyEvent>(control.handler, handlers);
      created = std::move(button);
      break;
    }
    case ControlKind::kMemo: {
      auto memo = std::make_unique<TMemo>(parent);
      memo->SetText(control.text);
      created = std::move(memo);
      break;
    }
    case ControlKind::kPanel:
      created = std::make_unique<TPanel>(parent);
      break;
    case ControlKind::kImage: {
      auto image = std::make_unique<TImage>(parent);
      image->SetPicture(QPixmap(Utf8(control.picture)));
      created = std::move(image);
      break;
    }
  }
  QWidget* widget = created->QtWidget();
  widget->setObjectName(Utf8(control.name));
  widget->setAccessibleName(Utf8(control.accessibleName));
  if (control.font) widget->setFont(FontFor(*control.font));
  // The designed bounds come first; FitHeight then replaces an edit's height with its font's line
  // height plus 8, and a label resizes to its text.
  created->SetBounds(control.left, control.top, control.width, control.height);
  if (auto* edit = dynamic_cast<TEdit*>(created.get())) edit->FitHeight();
  if (auto* label = dynamic_cast<TLabel*>(created.get())) label->AdjustSize();
  if (!TakesFocus(control.kind)) widget->setFocusPolicy(Qt::NoFocus);
  widget->show();
  return created;
}

void TForm::DoCreate() {
  // OnCreate runs through CallHandler, so an exception from it goes to the installed handler, not
  // to the caller.
  if (OnCreate) CallHandler([this] { OnCreate(this); });
}
