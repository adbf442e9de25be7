/*
 * Lays out a tool bar of fixed button height and gives its buttons their look, click handling and
 * tooltips.
 */
#include "tool_bar.h"

#include "align.h"

namespace tarnelo::platform {
namespace {

// Room above and below the buttons inside the bar.
constexpr int kBarEdge = 2;

}  // namespace

TToolBar::TToolBar(TForm* owner) : TControl(owner) {
  SetButtonHeight(buttonHeight_);
  detail::SetAlign(this, alTop);
}

void TToolBar::SetButtonHeight(int height) {
  buttonHeight_ = height;
  // Needs a parent widget, for its width. Buttons of 32 make the bar 32 + 2 * 2 = 36 high.
  setGeometry(0, 0, parentWidget()->width(), height + 2 * kBarEdge);
}

TSpeedButton::TSpeedButton(TParent parent) : TControl(parent) {
  setAutoRaise(true);
  // A click leaves the keyboard focus where it was, say in an edit field.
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
  // An empty tooltip shows nothing, so the hint is kept while hidden.
  setToolTip(showHint_ ? QString::fromStdString(hint_) : QString());
}

TToolButton::TToolButton(TParent parent, TToolButtonStyle) : TControl(parent) {
  resize(8, height());
}

}  // namespace tarnelo::platform
