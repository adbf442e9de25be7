#include "form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "application.h"
#include "controls.h"
#include "look.h"
#include "screen_cursor.h"

namespace tarnelo::platform {
namespace {

// The frame of a sizeable window on the desktop the layouts were drawn for
// (96 dpi); replaced by the real one as soon as a window has been framed.
QMargins knownFrame(8, 31, 8, 8);

// How long a window may stay unframed before it is taken to have no frame
// (no window manager): checks every kFrameCheckMs.
constexpr int kFrameCheckMs = 20;
constexpr int kFrameChecks = 50;

}  // namespace

TForm::TForm(TApplication* owner) : QWidget(nullptr), owner_(owner) {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setFont(detail::DialogFont());
  QPalette look = palette();
  look.setColor(QPalette::Window, detail::ButtonFace());
  look.setColor(QPalette::Button, detail::ButtonFace());
  setPalette(look);
  setAutoFillBackground(true);
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("ClientArea"));
  frameWatch_.setInterval(kFrameCheckMs);
  connect(&frameWatch_, &QTimer::timeout, this, [this] { CheckFrame(); });
  if (owner_) owner_->Adopt(this);
}

TForm::~TForm() {
  if (owner_) owner_->Release(this);
}

void TForm::SetCaption(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
}

QMargins TForm::Frame() const {
  if (isVisible() && windowHandle() && !frameWatch_.isActive()) {
    knownFrame = windowHandle()->frameMargins();
  }
  return knownFrame;
}

int TForm::Left() const { return isVisible() ? geometry().x() - Frame().left() : left_; }
int TForm::Top() const { return isVisible() ? geometry().y() - Frame().top() : top_; }
int TForm::Width() const {
  return isVisible() ? geometry().width() + Frame().left() + Frame().right() : width_;
}
int TForm::Height() const {
  return isVisible() ? geometry().height() + Frame().top() + Frame().bottom() : height_;
}

void TForm::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  closedInside_ = QRect();
  FitToFrame(Frame());
}

// The inside that gives the outer bounds with `frame` around it.
void TForm::FitToFrame(const QMargins& frame) {
  fittedTo_ = frame;
  setGeometry(left_ + frame.left(), top_ + frame.top(),
              std::max(0, width_ - frame.left() - frame.right()),
              std::max(0, height_ - frame.top() - frame.bottom()));
}

void TForm::SetMenuBar(QMenuBar* menuBar) {
  menuBar_ = menuBar;
  menuBar_->setParent(this);
  menuBar_->setNativeMenuBar(false);  // inside the window, as drawn
  menuBar_->show();
  resizeEvent(nullptr);
}

void TForm::resizeEvent(QResizeEvent*) {
  const int menuHeight = menuBar_ ? menuBar_->sizeHint().height() : 0;
  if (menuBar_) menuBar_->setGeometry(0, 0, width(), menuHeight);
  client_->setGeometry(0, menuHeight, width(), std::max(0, height() - menuHeight));
}

void TForm::SetTabOrder(std::initializer_list<QWidget*> controls) {
  QWidget* previous = nullptr;
  for (QWidget* control : controls) {
    if (previous) QWidget::setTabOrder(previous, control);
    previous = control;
  }
}

void TForm::PlaceForShowing(bool centreOnMainForm) {
  if (closedInside_.isValid()) {
    setGeometry(closedInside_);
    return;
  }
  TForm* main = owner_ ? owner_->MainForm() : nullptr;
  if (!shownBefore_ && centreOnMainForm && main && main != this) {
    left_ = std::max(0, main->Left() + (main->Width() - width_) / 2);
    top_ = std::max(0, main->Top() + (main->Height() - height_) / 2);
  }
  FitToFrame(knownFrame);
}

void TForm::AfterShown() {
  shownBefore_ = true;
  if (closedInside_.isValid()) return;
  // Until the window manager has framed the window its margins read zero.
  frameChecks_ = 0;
  CheckFrame();
}

void TForm::CheckFrame() {
  if (!isVisible() || !windowHandle()) {
    frameWatch_.stop();
    return;
  }
  const QMargins frame = windowHandle()->frameMargins();
  if (frame.isNull() && ++frameChecks_ < kFrameChecks) {
    if (!frameWatch_.isActive()) frameWatch_.start();
    return;
  }
  frameWatch_.stop();
  knownFrame = frame;
  if (frame != fittedTo_) FitToFrame(frame);
}

void TForm::RememberPlacement() {
  frameWatch_.stop();
  const QMargins frame = Frame();
  closedInside_ = geometry();
  left_ = closedInside_.x() - frame.left();
  top_ = closedInside_.y() - frame.top();
  width_ = closedInside_.width() + frame.left() + frame.right();
  height_ = closedInside_.height() + frame.top() + frame.bottom();
  if (QWidget* focused = focusWidget()) lastFocus_ = focused;
}

QWidget* TForm::FirstTabStop() const {
  for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabledTo(this) &&
        w->window() == this) {
      return w;
    }
  }
  return nullptr;
}

void TForm::FocusForShowing() {
  QWidget* target = lastFocus_;
  if (!target || !target->isVisibleTo(this) || !target->isEnabledTo(this)) target = FirstTabStop();
  if (target) target->setFocus(Qt::OtherFocusReason);
  // Show the focus mark from the start, not only after the first Tab.
  setAttribute(Qt::WA_KeyboardFocusChange);
  activateWindow();
}

void TForm::ShowMain() {
  if (OnShow) OnShow(this);
  PlaceForShowing(false);
  show();
  AfterShown();
  FocusForShowing();
}

TModalResult TForm::ShowModal() {
  if (isVisible() || modalLoop_) throw Exception("Cannot make a visible window modal");
  DefaultCursorScope cursor;
  modalResult_ = mrNone;
  if (OnShow) OnShow(this);
  modalResult_ = mrNone;  // the showing ends only through what happens while it is up
  PlaceForShowing(true);
  setWindowModality(Qt::ApplicationModal);
  show();
  AfterShown();
  FocusForShowing();

  QEventLoop loop;
  modalLoop_ = &loop;
  while (modalResult_ == mrNone) {
    // -1: Qt has been told to quit; nothing would be dispatched any more.
    if (loop.exec() == -1) modalResult_ = mrCancel;
  }
  modalLoop_ = nullptr;

  RememberPlacement();
  hide();
  setWindowModality(Qt::NonModal);
  return modalResult_;
}

void TForm::SetModalResult(TModalResult result) {
  modalResult_ = result;
  if (modalLoop_ && result != mrNone) modalLoop_->exit(0);
}

void TForm::Close() { close(); }

void TForm::closeEvent(QCloseEvent* event) {
  // Asked while long work lets the windows repaint: the work is modal.
  if (owner_ && owner_->Busy()) {
    event->ignore();
    return;
  }
  if (modalLoop_) {
    // The showing ends through its loop, which also hides the form.
    event->ignore();
    SetModalResult(modalResult_ == mrNone ? mrCancel : modalResult_);
    return;
  }
  event->accept();
  if (isVisible()) RememberPlacement();
  if (owner_ && owner_->MainForm() == this) owner_->Terminate();
}

namespace {

// The one local file a drag carries; empty for anything else.
QString DroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().front();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

void TForm::SetOnFileDrop(TFileDropEvent handler) {
  onFileDrop_ = std::move(handler);
  setAcceptDrops(static_cast<bool>(onFileDrop_));
}

void TForm::dragEnterEvent(QDragEnterEvent* event) {
  if (onFileDrop_ && !DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm::dropEvent(QDropEvent* event) {
  const QString file = DroppedFile(event->mimeData());
  if (!onFileDrop_ || file.isEmpty()) return;
  event->acceptProposedAction();
  // Runs from the event loop, as a menu command does, with its errors shown
  // the same way.
  QTimer::singleShot(0, this, [this, path = file.toStdString()] {
    detail::RunHandler([this, &path](TObject*) { onFileDrop_(path); }, this);
  });
}

void TForm::keyPressEvent(QKeyEvent* event) {
  const bool plain = event->modifiers() == Qt::NoModifier ||
                     (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                event->key() == Qt::Key_Escape)) {
    const bool enter = event->key() != Qt::Key_Escape;
    // Enter presses the focused button, or else the default one.
    if (enter) {
      if (auto* focused = qobject_cast<QPushButton*>(focusWidget());
          focused && focused->isEnabled()) {
        focused->click();
        return;
      }
    }
    for (QPushButton* button : findChildren<QPushButton*>()) {
      auto* bitButton = dynamic_cast<TBitBtn*>(button);
      if (!bitButton || !bitButton->isVisibleTo(this) || !bitButton->isEnabled()) continue;
      if (enter ? bitButton->Default() : bitButton->Cancel()) {
        bitButton->click();
        return;
      }
    }
  }
  QWidget::keyPressEvent(event);
}

}  // namespace tarnelo::platform
