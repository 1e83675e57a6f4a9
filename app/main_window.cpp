// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The poisson maintainers
#include "app/main_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <new>

#include "app/main_window_design.h"
#include "app/memo_output.h"
#include "app/table_commands.h"

TForm1* Form1 = nullptr;

void* TForm1::operator new(std::size_t size) {
  void* memory = ::operator new(size);
  Form1 = static_cast<TForm1*>(memory);
  return memory;
}

void TForm1::operator delete(void* memory) {
  if (Form1 == memory) Form1 = nullptr;
  ::operator delete(memory);
}

TForm1::TForm1() {
  LoadDesign(MainWindowDesign(),
             {
                 {"ExecP", TNotifyEvent([this](TObject* Sender) { ExecP(Sender); })},
                 {"ClearP", TNotifyEvent([this](TObject* Sender) { ClearP(Sender); })},
                 {"FormCreate", TNotifyEvent([this](TObject* Sender) { FormCreate(Sender); })},
                 {"Edit1KeyPress", TKeyPressEvent([this](TObject* Sender, char& Key) { Edit1KeyPress(Sender, Key); })},
             });
  Label1 = Find<TLabel>("Label1");
  Label2 = Find<TLabel>("Label2");
  Edit1 = Find<TEdit>("Edit1");
  Label3 = Find<TLabel>("Label3");
  Edit2 = Find<TEdit>("Edit2");
  Button1 = Find<TButton>("Button1");
  Memo1 = Find<TMemo>("Memo1");
  BitBtn1 = Find<TBitBtn>("BitBtn1");
  Panel1 = Find<TPanel>("Panel1");
  Image1 = Find<TImage>("Image1");
  commands_ = std::make_unique<TableCommands>(*Memo1);
  DoCreate();
}

TForm1::~TForm1() = default;

QPoint CentredOrigin(QSize screen, QSize window) {
  // Integer division truncates toward zero, as the placement wants.
  return {(screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2};
}

void TForm1::ExecP(TObject*) {
  RunTableInMemo(Edit1->Text(), Edit2->Text(), *Memo1, [this](const RunTexts& run) { commands_->Shows(run); });
}

void TForm1::ClearP(TObject*) {
  Edit1->SetText("");
  Edit2->SetText("");
  Edit1->SetFocus();
}

void TForm1::FormCreate(TObject*) {
  // The outer size in plain pixels: the designed 292 x 355 client inside the
  // frame and title bar of the system the window was designed on.
  SetWidth(300);
  SetHeight(387);
  const QPoint origin = CentredOrigin(QGuiApplication::primaryScreen()->geometry().size(), QSize(Width(), Height()));
  SetTop(origin.y());
  SetLeft(origin.x());
  Label1->SetCaption("Подсчет вероятности\rпо закону Пуссона");
  // The designed places again, now unscaled: on every screen these controls
  // stand at the same pixels; only fonts and sizes that follow a text scale.
  Label1->SetWidth(276);
  Panel1->SetBounds(52, 46, 188, 62);
  Image1->SetBounds(1, 1, 186, 60);
  Label2->SetLeft(21);
  Label2->SetTop(122);
  Label3->SetLeft(16);
  Label3->SetTop(162);
  Edit1->SetLeft(52);
  Edit1->SetTop(120);
  Edit2->SetLeft(52);
  Edit2->SetTop(160);
  BitBtn1->SetBounds(144, 120, 120, 33);
  Button1->SetBounds(144, 160, 120, 33);
  Memo1->SetWidth(ClientWidth());
  Memo1->SetTop(Button1->Top() + Button1->Height() + 15);
  Memo1->SetHeight(ClientHeight() - Memo1->Top());
  Memo1->Clear();
  Memo1->AppendLine("Окно выдачи результата");
}

void TForm1::Edit1KeyPress(TObject*, char& Key) {
  // The key goes on to the field, which leaves its text as it is.
  if (Key == '\r') Edit2->SetFocus();
}
