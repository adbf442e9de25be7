// The tool bar of a form and what sits on it.
#pragma once

#include <QIcon>
#include <QToolButton>
#include <QWidget>

#include <string>

#include "controls.h"

namespace tarnelo::platform {

// A strip along the top of the form's client area, as wide as the area;
// buttons are placed on it by their own bounds.
class TToolBar : public TControl<QWidget> {
 public:
  explicit TToolBar(TForm* owner);
  int ButtonHeight() const { return buttonHeight_; }
  void SetButtonHeight(int height);

 private:
  int buttonHeight_ = 32;
};

// A flat button showing only a picture; its hint is its tooltip.
class TSpeedButton : public TControl<QToolButton> {
 public:
  explicit TSpeedButton(TParent parent);
  // A picture, or a file or resource path of one.
  void SetGlyph(const QIcon& glyph) { setIcon(glyph); }
  void SetGlyph(const std::string& fileOrResource);
  std::string Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool show);
  TNotifyEvent OnClick;

 private:
  void UpdateToolTip();
  std::string hint_;
  bool showHint_ = false;
};

enum TToolButtonStyle { tbsSeparator };

// A gap between tool bar buttons, 8 pixels wide.
class TToolButton : public TControl<QWidget> {
 public:
  explicit TToolButton(TParent parent, TToolButtonStyle style = tbsSeparator);
};

}  // namespace tarnelo::platform
