// The main menu of a form and its items.
#pragma once

#include <QAction>
#include <QMenuBar>

#include <string>

#include "handlers.h"

class QMenu;

namespace tarnelo::platform {

class TForm;

// The menu bar of `owner`, above its client area; the form owns it.
class TMainMenu : public QMenuBar {
 public:
  explicit TMainMenu(TForm* owner);
};

// An item in the menu bar or in another item's submenu, in creation order.
// An item given items of its own opens them as its submenu and runs no
// OnClick. Captions are shown as given: no access-letter marks.
class TMenuItem : public QAction {
 public:
  explicit TMenuItem(TMainMenu* parent);
  explicit TMenuItem(TMenuItem* parent);

  std::string Name() const { return objectName().toStdString(); }
  void SetName(const std::string& name) { setObjectName(QString::fromStdString(name)); }
  std::string Caption() const;
  void SetCaption(const std::string& caption);

  TNotifyEvent OnClick;

 private:
  void ConnectClick();
  QMenu* SubMenu();

  QMenuBar* bar_;
  QMenu* subMenu_ = nullptr;
};

}  // namespace tarnelo::platform
