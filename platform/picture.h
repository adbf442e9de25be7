// A picture fitted to its control, and the status line under it.
#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <cstdint>
#include <string>

#include "align.h"
#include "controls.h"

namespace tarnelo::platform {

// Shows a picture as large as fits its bounds without distorting it,
// centred, drawn again at every change of size; nothing without a picture.
class TImage : public TControl<QWidget> {
 public:
  explicit TImage(TParent parent);
  void SetAlign(TAlign align) { detail::SetAlign(this, align); }
  // `pixels`: `width` x `height`, row after row, each 0xFFRRGGBB.
  void SetPicture(int width, int height, const std::uint32_t* pixels);
  void Clear();
  const QImage& Picture() const { return picture_; }
  // Where the picture is drawn now (empty without a picture).
  QRect PictureRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

// One line of text along the bottom of the form's client area.
class TStatusBar : public TControl<QLabel> {
 public:
  explicit TStatusBar(TForm* owner);
  std::string SimpleText() const { return text().toStdString(); }
  void SetSimpleText(const std::string& text) { setText(QString::fromStdString(text)); }
};

}  // namespace tarnelo::platform
