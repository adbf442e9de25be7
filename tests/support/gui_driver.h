// Driving the form layer's windows from GoogleTest on Qt's offscreen
// platform: finding widgets by name, typing and clicking like a user, and
// answering chains of modal windows.
//
// A modal chain is a script of steps. Each step waits until the top modal
// window matches (by object name or class) and then runs its action through a
// queued call, so an action may itself open a further modal window that a
// later step answers. A step does not act on the window the step before acted
// on until that window has been shown again or another window has been on top
// in between, since a window just answered may stay on top for a moment while
// it closes. If a step does not come
// in time every modal window is closed and the chain fails instead of
// hanging:
//
//   ModalChain chain;
//   chain.When("ImageSizeForm", [](QWidget* form) {
//          TypeInto(form, "LineEdit", "120");
//          Click(form, "BitBtn1");
//        })
//       .When("QMessageBox", PressOk);
//   EXPECT_TRUE(chain.Run([] { form->ShowModal(); }));
#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace tarnelo::testing::gui {

// The widget named `name` inside `root` (or among all windows when `root` is
// null); a test failure and null when there is none.
QWidget* Find(const QWidget* root, const QString& name);
template <class T>
T* Find(const QWidget* root, const QString& name) {
  QWidget* widget = Find(root, name);
  T* typed = qobject_cast<T*>(widget);
  if (widget && !typed) ADD_FAILURE() << name.toStdString() << " is not a " << T::staticMetaObject.className();
  return typed;
}

// Keys as a user types them into the widget (one change per character).
void TypeInto(QWidget* widget, const QString& text);
void TypeInto(const QWidget* root, const QString& name, const QString& text);
// Replaces the text of a line edit as a user would: select all, then type.
void Retype(const QWidget* root, const QString& name, const QString& text);

// A left click, at the centre or at `pos` within the widget, delivered to it.
void Click(QWidget* widget, QPoint pos = QPoint());
void Click(const QWidget* root, const QString& name);
// A left double click, at the centre or at `pos` within the widget, as the
// window system delivers one: a whole click, then a press that is also a
// double click, and its release.
void DoubleClick(QWidget* widget, QPoint pos = QPoint());
// A left click at the centre of `widget` sent through its window, as the
// window system would: refused when a modal window blocks that window.
void ClickThroughWindow(QWidget* widget);

void PressEnter(QWidget* widget);
void PressEscape(QWidget* widget);
// The close box of the window's frame.
void PressCloseBox(QWidget* window);

// Message boxes: presses the OK button.
void PressOk(QWidget* messageBox);

// The file dialog of an Open or Save component: type `fileName` (relative to
// the dialog's folder, or absolute) after choosing the filter entry
// `filterIndex` (from 1; 0 keeps the selected one), then confirm.
void ChooseFile(QWidget* fileDialog, const QString& fileName, int filterIndex = 0);
void CancelFileDialog(QWidget* fileDialog);

class ModalChain {
 public:
  using Action = std::function<void(QWidget* modal)>;

  // `match` is an object name or a class name (QMessageBox, QFileDialog...).
  // A file dialog matches once it has listed its folder. A message box over
  // the top modal window counts as on top, though it leaves that window
  // usable.
  ModalChain& When(const QString& match, Action action);
  // Runs when no modal window is up (for instance on the main window).
  ModalChain& WhenNoModal(std::function<void()> action);

  // Calls `trigger`, which normally blocks in a modal showing, answering the
  // steps while it runs. Fails when a step, or the trigger's return after the
  // last step, takes longer than `timeoutMs`, or when steps are left over.
  ::testing::AssertionResult Run(const std::function<void()>& trigger, int timeoutMs = 10000);

 private:
  struct Step {
    QString match;  // empty: no modal window
    Action action;
  };
  std::vector<Step> steps_;
};

}  // namespace tarnelo::testing::gui
