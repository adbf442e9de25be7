#include "menus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QShortcut>

#include "form.h"

namespace tarnelo::platform {

// Gives each item of `menu` a different access letter: the first letter of
// a word of its caption that no item above it took, else any free letter or
// digit of its caption, else none.
void AssignAccessLetters(QWidget* menu) {
  QSet<QChar> taken;
  for (QAction* action : menu->actions()) {
    auto* item = dynamic_cast<TMenuItem*>(action);
    if (!item) continue;
    const QString caption = QString::fromStdString(item->caption_);
    qsizetype chosen = -1;
    for (int pass = 0; pass < 2 && chosen < 0; ++pass) {
      for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i];
        if (!c.isLetterOrNumber() || taken.contains(c.toUpper())) continue;
        const bool wordStart = i == 0 || !caption[i - 1].isLetterOrNumber();
        if (pass == 0 && !wordStart) continue;
        chosen = i;
        break;
      }
    }
    if (chosen >= 0) taken.insert(caption[chosen].toUpper());
    item->Show(chosen);
  }
}

TMainMenu::TMainMenu(TForm* owner) : QMenuBar(owner) {
  setObjectName(QStringLiteral("MainMenu"));
  owner->SetMenuBar(this);
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), owner);
  f10->setContext(Qt::WindowShortcut);
  connect(f10, &QShortcut::activated, this, [this] { EnterFromKeyboard(); });
  // A lone Alt is seen wherever the focus is in the window.
  qApp->installEventFilter(this);
}

void TMainMenu::EnterFromKeyboard() {
  if (!isVisible() || actions().isEmpty() || QApplication::activePopupWidget()) return;
  setActiveAction(actions().first());
}

bool TMainMenu::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      altAlone_ = key->key() == Qt::Key_Alt && (key->modifiers() & ~Qt::AltModifier) == 0;
      break;
    }
    case QEvent::KeyRelease: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Alt && altAlone_) {
        altAlone_ = false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == window() && window()->isActiveWindow()) EnterFromKeyboard();
      }
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::FocusOut:
      altAlone_ = false;
      break;
    default:
      break;
  }
  return QMenuBar::eventFilter(watched, event);
}

TMenuItem::TMenuItem(TMainMenu* parent) : QAction(parent), bar_(parent), container_(parent) {
  parent->addAction(this);
  ConnectClick();
}

TMenuItem::TMenuItem(TMenuItem* parent)
    : QAction(parent), bar_(parent->bar_), container_(parent->SubMenu()) {
  container_->addAction(this);
  ConnectClick();
}

void TMenuItem::ConnectClick() {
  connect(this, &QAction::triggered, this, [this] { detail::RunHandler(OnClick, this); });
}

QMenu* TMenuItem::SubMenu() {
  if (!subMenu_) {
    // Owned by the menu bar, so it dies with the form.
    subMenu_ = new QMenu(text(), bar_);
    setMenu(subMenu_);
  }
  return subMenu_;
}

void TMenuItem::SetCaption(const std::string& caption) {
  caption_ = caption;
  AssignAccessLetters(container_);
}

void TMenuItem::Show(qsizetype accessLetterAt) {
  const QString caption = QString::fromStdString(caption_);
  accessLetter_ = accessLetterAt >= 0 ? caption[accessLetterAt] : QChar();
  QString shown;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (i == accessLetterAt) shown += QLatin1Char('&');
    // A '&' of the caption itself is shown as it stands.
    shown += caption[i] == QLatin1Char('&') ? QStringLiteral("&&") : QString(caption[i]);
  }
  setText(shown);
  if (subMenu_) subMenu_->setTitle(shown);
}

}  // namespace tarnelo::platform
