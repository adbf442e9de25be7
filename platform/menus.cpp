#include "menus.h"

#include <QMenu>
#include <QMenuBar>

#include "form.h"

namespace tarnelo::platform {

TMainMenu::TMainMenu(TForm* owner) : QMenuBar(owner) {
  setObjectName(QStringLiteral("MainMenu"));
  owner->SetMenuBar(this);
}

TMenuItem::TMenuItem(TMainMenu* parent) : QAction(parent), bar_(parent) {
  parent->addAction(this);
  ConnectClick();
}

TMenuItem::TMenuItem(TMenuItem* parent) : QAction(parent), bar_(parent->bar_) {
  parent->SubMenu()->addAction(this);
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

std::string TMenuItem::Caption() const {
  return text().replace(QStringLiteral("&&"), QStringLiteral("&")).toStdString();
}

void TMenuItem::SetCaption(const std::string& caption) {
  // '&' would mark an access letter; show it as it stands.
  setText(QString::fromStdString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
  if (subMenu_) subMenu_->setTitle(text());
}

}  // namespace tarnelo::platform
