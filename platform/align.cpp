/*
 * Keeps aligned controls in place as their parent changes size. SetAlign stores the alignment as a
 * property on the control and finds or creates the one arranger among the parent's direct
 * children. The arranger filters events of the parent and of the aligned controls, and lays all of
 * them out again when one matters. As a child of the parent, it is destroyed with it.
 */
#include "align.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace tarnelo::platform::detail {
namespace {

const char kAlignProperty[] = "tarneloAlign";

// A child that never went through SetAlign has no such property and counts as alNone, so Arrange
// leaves its geometry alone.
TAlign AlignOf(const QObject* object) {
  const QVariant align = object->property(kAlignProperty);
  return align.isValid() ? static_cast<TAlign>(align.toInt()) : alNone;
}

// One per parent: watches it and its aligned children.
class Arranger final : public QObject {
 public:
  explicit Arranger(QWidget* parent) : QObject(parent), parent_(parent) {
    setObjectName(QStringLiteral("tarneloArranger"));
    parent->installEventFilter(this);
  }

  void Watch(QWidget* control) { control->installEventFilter(this); }

  void Arrange() {
    // setGeometry can send a Resize to a watched child at once, which leads back here through
    // eventFilter; the flag ends that recursion.
    if (arranging_) return;
    arranging_ = true;
    const int width = parent_->width();
    int top = 0;
    int bottom = parent_->height();
    for (QObject* child : parent_->children()) {
      auto* control = qobject_cast<QWidget*>(child);
      // isHidden, unlike !isVisible, is false for children merely waiting for their parent to be
      // shown, so they are laid out beforehand.
      if (!control || control->isHidden()) continue;
      const int height = control->height();
      if (AlignOf(control) == alTop) {
        control->setGeometry(0, top, width, height);
        top += height;
      } else if (AlignOf(control) == alBottom) {
        bottom -= height;
        control->setGeometry(0, bottom, width, height);
      }
    }
    // A second pass, because a client child may come before the edge ones. With height 300, a top
    // child of 30 and a bottom one of 20, it gets y 30 and height 250.
    for (QObject* child : parent_->children()) {
      auto* control = qobject_cast<QWidget*>(child);
      if (control && !control->isHidden() && AlignOf(control) == alClient)
        control->setGeometry(0, top, width, std::max(0, bottom - top));
    }
    arranging_ = false;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    const bool parentResized = watched == parent_ && type == QEvent::Resize;
    const bool childChanged = watched != parent_ && (type == QEvent::Show || type == QEvent::Hide ||
                                                     type == QEvent::Resize);
    if (parentResized || childChanged) Arrange();
    return false;
  }

 private:
  QWidget* parent_;
  bool arranging_ = false;
};

}  // namespace

void SetAlign(QWidget* control, TAlign align) {
  QWidget* parent = control->parentWidget();
  if (!parent) return;
  control->setProperty(kAlignProperty, static_cast<int>(align));
  auto* arranger = parent->findChild<Arranger*>(QStringLiteral("tarneloArranger"),
                                                Qt::FindDirectChildrenOnly);
  if (!arranger) arranger = new Arranger(parent);
  // Qt keeps a filter installed twice only once, so aligning a control again is harmless.
  arranger->Watch(control);
  arranger->Arrange();
}

}  // namespace tarnelo::platform::detail
