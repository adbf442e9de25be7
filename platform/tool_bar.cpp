#include "tool_bar.h"

#include <QEvent>

namespace tarnelo::platform {
namespace {

// Room above and below the buttons inside the bar.
constexpr int kBarEdge = 2;

}  // namespace

TToolBar::TToolBar(TForm* owner) : TControl(owner) {
  parentWidget()->installEventFilter(this);
  SetButtonHeight(buttonHeight_);
}

void TToolBar::SetButtonHeight(int height) {
  buttonHeight_ = height;
  setGeometry(0, 0, parentWidget()->width(), height + 2 * kBarEdge);
}

bool TToolBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    resize(parentWidget()->width(), height());
  }
  return false;
}

TSpeedButton::TSpeedButton(TParent parent) : TControl(parent) {
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setIconSize(QSize(32, 32));
  connect(this, &QToolButton::clicked, this, [this] { detail::RunHandler(OnClick, this); });
}

void TSpeedButton::SetGlyph(const std::string& fileOrResource) {
  setIcon(QIcon(QString::fromStdString(fileOrResource)));
}

void TSpeedButton::SetHint(const std::string& hint) {
  hint_ = hint;
  UpdateToolTip();
}

void TSpeedButton::SetShowHint(bool show) {
  showHint_ = show;
  UpdateToolTip();
}

void TSpeedButton::UpdateToolTip() {
  setToolTip(showHint_ ? QString::fromStdString(hint_) : QString());
}

TToolButton::TToolButton(TParent parent, TToolButtonStyle) : TControl(parent) {
  resize(8, height());
}

}  // namespace tarnelo::platform
