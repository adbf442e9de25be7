// TForm: a top-level window, shown as the main window or modally as a dialog.
#pragma once

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <string>

#include "handlers.h"

class QEventLoop;
class QMenuBar;

namespace tarnelo::platform {

class TApplication;

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

// Sizes and positions of a form are outer ones, frame included, as on the
// desktop the layouts were drawn for. Qt places the inside, and a window
// manager frames a window only a moment after it appears, so the first
// showing assumes the frame last seen (a typical one before any) and puts
// the inside right once the real frame is known. A form closed once comes
// back with the very inside it had, whatever the frame, so it neither
// creeps nor grows from showing to showing. Controls are placed in the
// client area, below the menu bar.
class TForm : public QWidget {
  Q_OBJECT

 public:
  // An owner (normally the application) destroys the form at its end.
  explicit TForm(TApplication* owner);
  ~TForm() override;

  std::string Name() const { return objectName().toStdString(); }
  void SetName(const std::string& name) { setObjectName(QString::fromStdString(name)); }

  std::string Caption() const { return windowTitle().toStdString(); }
  void SetCaption(const std::string& caption);

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
  void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
  void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
  void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
  void SetBounds(int left, int top, int width, int height);

  bool Visible() const { return isVisible(); }

  // Shows the form modally: every other window is disabled, events are
  // dispatched until ModalResult is set, then the form is hidden (and kept).
  // The first showing centres the form on the main form; later ones put it
  // back where, and as large as, it was when it last closed. The default
  // cursor holds for the time of the showing.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return modalResult_; }
  // Setting a result other than mrNone during a modal showing ends it once
  // the running handler returns.
  void SetModalResult(TModalResult result);

  // On a modal form: ends the showing (mrCancel unless a result is set).
  // On the main form: hides it and ends the application's Run.
  void Close();

  // Runs at each showing, before the form becomes visible.
  TNotifyEvent OnShow;

  // A file dropped on the form (one local file, nothing else), once the drop
  // has ended, so that the drag's source is not held while it runs. Setting
  // it lets the form take drops.
  using TFileDropEvent = std::function<void(const std::string& path)>;
  void SetOnFileDrop(TFileDropEvent handler);

  // Chains focus through `controls` in this order.
  void SetTabOrder(std::initializer_list<QWidget*> controls);

  // Where controls whose parent is the form live.
  QWidget* ClientArea() const { return client_; }

  // Puts a menu bar above the client area (the form takes it over).
  void SetMenuBar(QMenuBar* menuBar);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  friend class TApplication;
  void ShowMain();  // Run's showing: at the form's own place, not modal
  void PlaceForShowing(bool centreOnMainForm);
  void AfterShown();
  void FitToFrame(const QMargins& frame);
  void CheckFrame();
  void RememberPlacement();
  void FocusForShowing();
  QWidget* FirstTabStop() const;
  QMargins Frame() const;

  TApplication* owner_;
  TFileDropEvent onFileDrop_;
  QWidget* client_;
  QMenuBar* menuBar_ = nullptr;
  QEventLoop* modalLoop_ = nullptr;
  TModalResult modalResult_ = mrNone;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;   // outer
  int height_ = 0;  // outer
  // The inside as the form was last closed; null when the bounds were set
  // since, or before any showing.
  QRect closedInside_;
  QMargins fittedTo_;  // the frame the inside was last fitted to
  QTimer frameWatch_;  // until the window manager has framed the window
  int frameChecks_ = 0;
  bool shownBefore_ = false;
  QPointer<QWidget> lastFocus_;
};

}  // namespace tarnelo::platform
