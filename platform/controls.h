// The controls forms are built from. Each is created with a parent (a form or
// a group box), placed in pixels relative to it, and carries the control's
// name as its Qt object name. Parents own their controls.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <string>
#include <vector>

#include "form.h"
#include "handlers.h"

namespace tarnelo::platform {

// What a control can be placed in: a form (its client area) or any widget.
class TParent {
 public:
  TParent(TForm* form) : widget_(form->ClientArea()) {}  // NOLINT: implicit on purpose
  TParent(QWidget* widget) : widget_(widget) {}          // NOLINT
  QWidget* Widget() const { return widget_; }

 private:
  QWidget* widget_;
};

// Name, bounds and visibility, common to every control.
template <class QtWidget>
class TControl : public QtWidget {
 public:
  explicit TControl(TParent parent) : QtWidget(parent.Widget()) {
    // Controls are visible unless hidden; one added to a shown parent shows.
    if (parent.Widget()->isVisible()) this->show();
  }

  std::string Name() const { return this->objectName().toStdString(); }
  void SetName(const std::string& name) { this->setObjectName(QString::fromStdString(name)); }

  int Left() const { return this->x(); }
  int Top() const { return this->y(); }
  int Width() const { return this->width(); }
  int Height() const { return this->height(); }
  virtual void SetBounds(int left, int top, int width, int height) {
    this->setGeometry(left, top, width, height);
  }

  // The control's own visibility, whether or not its window is shown.
  bool Visible() const { return !this->isHidden() || !this->testAttribute(Qt::WA_WState_ExplicitShowHide); }
  void SetVisible(bool visible) { this->setVisible(visible); }
};

enum TFontStyle { fsBold = 1 };

// A font as the layouts give it: a negative height is the em in pixels.
struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = -11;
  int Style = 0;  // TFontStyle flags
};

// The frame line runs through the middle of the caption, as on the desktop
// the layouts were drawn for, so controls placed below the caption's middle
// stand inside the frame.
class TGroupBox : public TControl<QGroupBox> {
 public:
  explicit TGroupBox(TParent parent);
  // An empty caption leaves the frame without a title.
  std::string Caption() const { return title().toStdString(); }
  void SetCaption(const std::string& caption) { setTitle(QString::fromStdString(caption)); }
  // Where the frame is drawn, in the box's own coordinates.
  QRect FrameRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A label sizes itself to its text.
class TLabel : public TControl<QLabel> {
 public:
  explicit TLabel(TParent parent);
  std::string Caption() const { return text().toStdString(); }
  void SetCaption(const std::string& caption);
  void SetFont(const TFont& font);
  void SetBounds(int left, int top, int width, int height) override;
};

class TEdit : public TControl<QLineEdit> {
 public:
  explicit TEdit(TParent parent);
  std::string Text() const { return text().toStdString(); }
  // Runs OnChange at once, nested, when the text changes; assigning the text
  // already shown runs nothing. An error in OnChange comes out of here. A
  // text too long for the field shows from its first character.
  void SetText(const std::string& text);
  // Runs after every change of the text, typed or assigned.
  TNotifyEvent OnChange;
};

// Exclusive among the radio buttons of the same parent.
class TRadioButton : public TControl<QRadioButton> {
 public:
  explicit TRadioButton(TParent parent);
  std::string Caption() const { return text().toStdString(); }
  void SetCaption(const std::string& caption) { setText(QString::fromStdString(caption)); }
  bool Checked() const { return isChecked(); }
  // Checking unchecks the siblings and runs OnClick; unchecking (allowed
  // for the last checked button of a group too) runs nothing.
  void SetChecked(bool checked);
  // Runs when the button becomes checked, by a click, a key or from code;
  // not on a click of the checked button, not on unchecking.
  TNotifyEvent OnClick;

 protected:
  // The whole rectangle takes the click, not only the mark and the text.
  bool hitButton(const QPoint& pos) const override;
  // The arrow keys move round the radio buttons of the same parent and
  // check the one they reach.
  void keyPressEvent(QKeyEvent* event) override;
};

enum TBitBtnKind { bkCustom, bkOK, bkCancel };

// A push button with a kind: bkOK is the form's default button (Enter),
// captioned "OK", result mrOk; bkCancel its cancel button (Esc), captioned
// "Cancel", result mrCancel. A press sets the form's ModalResult before
// OnClick runs; a modal showing ends when OnClick returns.
class TBitBtn : public TControl<QPushButton> {
 public:
  explicit TBitBtn(TParent parent);
  TBitBtnKind Kind() const { return kind_; }
  void SetKind(TBitBtnKind kind);
  std::string Caption() const { return text().toStdString(); }
  void SetCaption(const std::string& caption) { setText(QString::fromStdString(caption)); }
  TModalResult ModalResult() const { return modalResult_; }
  bool Default() const { return kind_ == bkOK; }
  bool Cancel() const { return kind_ == bkCancel; }
  TNotifyEvent OnClick;

 private:
  TBitBtnKind kind_ = bkCustom;
  TModalResult modalResult_ = mrNone;
};

// A column of a list view: its heading, and its width in pixels (the last
// column takes whatever width is left).
struct TListColumn {
  std::string Caption;
  int Width = 0;
};

// Lines of text in columns under headings, one line chosen at a time (a list
// view in its report style). The arrow, page, Home and End keys move the
// choice; Enter and Esc go on to the form, which presses its OK or Cancel
// button. A text too wide for its column is cut in its middle, so that both
// ends of a path stay in sight.
class TListView : public TControl<QTreeWidget> {
 public:
  explicit TListView(TParent parent);
  void SetColumns(const std::vector<TListColumn>& columns);
  // One line per item, a text for each column; the first line chosen.
  void SetItems(const std::vector<std::vector<std::string>>& items);
  int ItemCount() const { return topLevelItemCount(); }
  // The texts of line `index` (from 0).
  std::vector<std::string> Item(int index) const;
  // The chosen line, from 0; -1 when the list is empty.
  int ItemIndex() const;
  void SetItemIndex(int index);
  // Runs when a line is double-clicked, once it is the chosen one.
  TNotifyEvent OnDblClick;
};

// Editable multi-line text, wrapped at the control's width, no scroll bars.
class TMemo : public TControl<QPlainTextEdit> {
 public:
  explicit TMemo(TParent parent);
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& lines);
};

}  // namespace tarnelo::platform
