// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
// The program's one window.
#pragma once

#include <QPoint>
#include <QSize>
#include <cstddef>
#include <memory>

#include "platform/button.h"
#include "platform/edit.h"
#include "platform/form.h"
#include "platform/image.h"
#include "platform/label.h"
#include "platform/memo.h"
#include "platform/panel.h"

class TableCommands;

class TForm1 : public TForm {
 public:
  TForm1();
  ~TForm1() override;

  // Form1 refers to the window from its allocation on, before the design
  // loads, and is reset when the construction fails.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory);

  TLabel* Label1;
  TLabel* Label2;
  TEdit* Edit1;
  TLabel* Label3;
  TEdit* Edit2;
  TButton* Button1;
  TMemo* Memo1;
  TBitBtn* BitBtn1;
  TPanel* Panel1;
  TImage* Image1;

  void ExecP(TObject* Sender);
  void ClearP(TObject* Sender);
  void FormCreate(TObject* Sender);
  void Edit1KeyPress(TObject* Sender, char& Key);

  // Beyond the design: the output area's own commands, the chart and the
  // table saved as a file (table_commands.h).
  TableCommands& Commands() const { return *commands_; }

 private:
  std::unique_ptr<TableCommands> commands_;
};

extern TForm1* Form1;

// The outer top-left corner that centres a window on a screen; halves are
// truncated toward zero:
//   1024 x 768 -> (362, 190)   800 x 600 -> (250, 106)
//   299 x 386 -> (0, 0)        200 x 200 -> (-50, -93)   for a 300 x 387 window
QPoint CentredOrigin(QSize screen, QSize window);
