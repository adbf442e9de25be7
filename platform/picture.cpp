/*
 * Paints a 32-bit picture scaled into its widget, and sets up a label as the form's bottom line.
 * The setters only store the picture and call update(), so painting happens later, at the size the
 * widget has then.
 */
#include "picture.h"

#include <QPainter>

namespace tarnelo::platform {

TImage::TImage(TParent parent) : TControl(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TImage::SetPicture(int width, int height, const std::uint32_t* pixels) {
  // An empty size clears the picture, and `pixels` is not read then.
  if (width <= 0 || height <= 0) {
    Clear();
    return;
  }
  // Copied, so the caller's pixels may go at once. With alpha: transparent
  // pixels show the window behind.
  picture_ = QImage(reinterpret_cast<const uchar*>(pixels), width, height,
                    static_cast<qsizetype>(width) * 4, QImage::Format_ARGB32)
                 .copy();
  update();
}

void TImage::Clear() {
  picture_ = QImage();
  update();
}

QRect TImage::PictureRect() const {
  if (picture_.isNull() || width() <= 0 || height() <= 0) return {};
  // The tighter side decides: a 200 x 200 picture in a 100 x 50 control becomes 50 x 50 at (25,
  // 0).
  const QSize fitted = picture_.size().scaled(size(), Qt::KeepAspectRatio);
  return {QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted};
}

void TImage::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(PictureRect(), picture_);
}

TStatusBar::TStatusBar(TForm* owner) : TControl(owner) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setTextFormat(Qt::PlainText);
  setIndent(4);
  resize(width(), fontMetrics().height() + 6);
  detail::SetAlign(this, alBottom);
}

}  // namespace tarnelo::platform
