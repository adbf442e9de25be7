// The main menu of a form and its items.
#pragma once

#include <QAction>
#include <QMenuBar>

#include <string>

#include "handlers.h"

class QMenu;

namespace tarnelo::platform {

class TForm;

// The menu bar of `owner`, above its client area; the form owns it. Alt
// alone or F10 takes the keyboard to it, and Alt with an access letter
// opens that item.
class TMainMenu : public QMenuBar {
 public:
  explicit TMainMenu(TForm* owner);
  // As Alt pressed and released alone: the first item's menu opens; the
  // arrow keys, Enter, Esc and access letters work on from there.
  void EnterFromKeyboard();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool altAlone_ = false;  // Alt is down and nothing else happened since
};

// An item in the menu bar or in another item's submenu, in creation order.
// An item given items of its own opens them as its submenu and runs no
// OnClick. Captions are shown as given; each item of a menu gets an access
// letter of its own, chosen from its caption when the menu changes.
class TMenuItem : public QAction {
 public:
  explicit TMenuItem(TMainMenu* parent);
  explicit TMenuItem(TMenuItem* parent);

  std::string Name() const { return objectName().toStdString(); }
  void SetName(const std::string& name) { setObjectName(QString::fromStdString(name)); }
  std::string Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  // The letter underlined in the menu (null when none is free).
  QChar AccessLetter() const { return accessLetter_; }

  TNotifyEvent OnClick;

 private:
  void ConnectClick();
  QMenu* SubMenu();
  void Show(qsizetype accessLetterAt);  // -1: none
  friend void AssignAccessLetters(QWidget* menu);

  QMenuBar* bar_;
  QWidget* container_;  // the bar or the submenu this item stands in
  QMenu* subMenu_ = nullptr;
  std::string caption_;
  QChar accessLetter_;
};

}  // namespace tarnelo::platform
