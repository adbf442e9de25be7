#include "menus.h"

#include <QCoreApplication>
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
  // Alt alone is the style's business (see TApplication); F10 does the same.
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), owner);
  f10->setContext(Qt::WindowShortcut);
  connect(f10, &QShortcut::activated, this, [this] { EnterFromKeyboard(); });
}

void TMainMenu::EnterFromKeyboard() {
  if (!isVisible() || actions().isEmpty()) return;
  // The menu bar enters its keyboard mode on a lone Alt seen by its window.
  QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
  QCoreApplication::sendEvent(window(), &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  QCoreApplication::sendEvent(window(), &release);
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
