// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// A top-level window loaded from its design: fixed frame, window menu and
// close button only, controls created and bound to the form's handlers by name.
#pragma once

#include <QFont>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/control.h"
#include "platform/design.h"
#include "platform/events.h"

struct PublishedHandler {
  std::string_view name;
  std::variant<TNotifyEvent, TKeyPressEvent> handler;
};

// The font that stands for a designed one: the named family where it is
// installed, DejaVu Sans otherwise, at the designed pixel height.
QFont FontFor(const FontDesign& font);

class TForm : public TObject {
 public:
  TForm();
  ~TForm() override;
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  // The outer size and position, frame and title bar included.
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  // The inside of the frame, where the controls stand.
  int ClientWidth() const;
  int ClientHeight() const;
  void SetClientSize(int width, int height);

  // Shows the form with the focus in its first tab stop and makes it active.
  void Show();

  // The Qt window: for the platform's own code, and for tests that drive Qt
  // directly.
  QWidget* QtWidget() const { return window_.get(); }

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
    return dynamic_cast<Control*>(controls_.at(std::string(name)).get());
  }

 private:
  QMargins FrameMargins() const;
  std::unique_ptr<TControl> CreateControl(const ControlDesign& control, const std::vector<PublishedHandler>& handlers);

  // Declared first, destroyed last: the controls take their widgets out of it.
  std::unique_ptr<QWidget> window_;
  std::map<std::string, std::unique_ptr<TControl>> controls_;
  std::vector<TControl*> tabStops_;
};
