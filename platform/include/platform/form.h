// A top-level window loaded from its design: fixed frame, window menu and
// close button only, controls created and bound to the form's handlers by name.
#pragma once

#include <QFont>
#include <QWidget>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/design.h"
#include "platform/events.h"

struct PublishedHandler {
  std::string_view name;
  std::variant<TNotifyEvent, TKeyPressEvent> handler;
};

// The font that stands for a designed one: the named family where it is
// installed, DejaVu Sans otherwise, at the designed pixel height.
QFont FontFor(const FontDesign& font);

class TForm : public QWidget {
 public:
  explicit TForm(QWidget* parent = nullptr);

  // The outer size and position, frame and title bar included.
  int Left() const { return pos().x(); }
  int Top() const { return pos().y(); }
  int Width() const;
  int Height() const;
  void SetLeft(int left) { move(left, Top()); }
  void SetTop(int top) { move(Left(), top); }
  void SetWidth(int width);
  void SetHeight(int height);
  int ClientWidth() const { return width(); }
  int ClientHeight() const { return height(); }
  void SetClientSize(int width, int height) { setFixedSize(width, height); }

  // Shows the form with the focus in its first tab stop and makes it active.
  void Show();

  TNotifyEvent OnCreate;

 protected:
  // Creates the controls in load order with the designed values, scaled to
  // this screen, then lets the labels fit their texts. The native window
  // exists afterwards, still hidden.
  void LoadDesign(const FormDesign& design, const std::vector<PublishedHandler>& handlers);
  // The creation event; an exception in it is reported and loading goes on.
  void DoCreate();

  template <class Control>
  Control* Find(std::string_view name) const {
    return dynamic_cast<Control*>(controls_.at(std::string(name)));
  }

 private:
  QMargins FrameMargins() const;
  QWidget* CreateControl(const ControlDesign& control, const std::vector<PublishedHandler>& handlers);

  std::map<std::string, QWidget*> controls_;
  std::vector<QWidget*> tabStops_;
};
