/*
 * Plays the user for tests of modal windows: helpers find widgets and send them keys and clicks,
 * and ModalChain answers a scripted series of windows. Run starts a timer and calls the trigger,
 * which blocks in its own event loop; the timer fires inside that loop, compares the top window
 * with the next step and queues the step's action. An event filter on the application counts each
 * window's showings and notes the folders a file dialog has loaded, both kept as properties on the
 * window. Run reads them to tell a new showing from one still closing and to hold a step back
 * until the dialog has listed its folder.
 */
#include "gui_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

#include "application.h"
#include "form.h"

namespace tarnelo::testing::gui {
namespace {

const char kShowingProperty[] = "tarneloGuiShowing";
const char kLoadedProperty[] = "tarneloGuiLoaded";

// Counts the showings of every window and notes which folders each file
// dialog has listed. Its event filter sees a file dialog's Show event before
// the dialog's event loop runs, so no "folder loaded" signal is missed.
class Watcher : public QObject {
 public:
  // Installs one filter for the whole process, since a second would count every showing twice. It
  // needs a living QApplication, which becomes the watcher's parent.
  static void Ensure() {
    static Watcher* watcher = nullptr;
    if (!watcher) {
      watcher = new Watcher(qApp);
      qApp->installEventFilter(watcher);
    }
  }

 protected:
  explicit Watcher(QObject* parent) : QObject(parent) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !window->isWindow()) return false;
    // An unset property reads as 0, so the first showing counts as 1. Child widgets get Show
    // events too, which is why only windows come this far.
    window->setProperty(kShowingProperty, window->property(kShowingProperty).toInt() + 1);
    if (auto* dialog = qobject_cast<QFileDialog*>(window)) {
      if (auto* model = dialog->findChild<QFileSystemModel*>()) {
        QPointer<QFileDialog> guard(dialog);
        // A dialog shown again is connected again and may list a folder twice; that does no harm,
        // as Ready only asks whether the folder is in the list.
        connect(model, &QFileSystemModel::directoryLoaded, dialog, [guard](const QString& path) {
          if (!guard) return;
          QStringList loaded = guard->property(kLoadedProperty).toStringList();
          loaded.append(path);
          guard->setProperty(kLoadedProperty, loaded);
        });
      }
    }
    // The event is only observed; returning true would keep it from the window.
    return false;
  }
};

int Showing(const QWidget* window) { return window->property(kShowingProperty).toInt(); }

// A file dialog is ready once its current folder is among those loaded. If that never happens, the
// step waits until the chain times out.
bool Ready(const QWidget* window) {
  auto* dialog = qobject_cast<const QFileDialog*>(window);
  if (!dialog) return true;
  return dialog->property(kLoadedProperty).toStringList().contains(dialog->directory().absolutePath());
}

// Accepts an object name or a class name, base classes included, so "QMessageBox" finds a box that
// has no name.
bool Matches(const QWidget* window, const QString& match) {
  return window->objectName() == match || window->inherits(match.toLatin1().constData());
}

QString Describe(const QWidget* window) {
  if (!window) return QStringLiteral("no modal window");
  return QStringLiteral("%1 \"%2\" (%3)")
      .arg(QString::fromLatin1(window->metaObject()->className()), window->objectName(),
           window->windowTitle());
}

// The top modal window, or a message box standing over it: a box with an
// owner leaves its owner usable, so it is not modal itself.
QWidget* TopWindow() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal) return nullptr;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMessageBox*>(window) && window->isVisible() && window->parentWidget() &&
        window->parentWidget()->window() == modal && !window->isModal()) {
      return window;
    }
  }
  return modal;
}

void CloseModal(QWidget* window) {
  // Tried before QDialog, so that a form is closed by its own Close whatever else it derives from.
  if (auto* form = dynamic_cast<platform::TForm*>(window)) {
    form->Close();
  } else if (auto* dialog = qobject_cast<QDialog*>(window)) {
    dialog->reject();
  } else {
    window->close();
  }
}

}  // namespace

// A null root searches every top-level window, and the first match wins. A miss records a test
// failure and returns null, which the helpers taking a widget by name then pass over without a
// second report.
QWidget* Find(const QWidget* root, const QString& name) {
  if (root) {
    if (root->objectName() == name) return const_cast<QWidget*>(root);
    if (auto* found = root->findChild<QWidget*>(name)) return found;
  } else {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->objectName() == name) return window;
      if (auto* found = window->findChild<QWidget*>(name)) return found;
    }
  }
  ADD_FAILURE() << "no widget named " << name.toStdString() << " in "
                << (root ? root->objectName().toStdString() : std::string("any window"));
  return nullptr;
}

void TypeInto(QWidget* widget, const QString& text) {
  if (widget) QTest::keyClicks(widget, text);
}

void TypeInto(const QWidget* root, const QString& name, const QString& text) {
  TypeInto(Find(root, name), text);
}

void Retype(const QWidget* root, const QString& name, const QString& text) {
  if (QWidget* widget = Find(root, name)) {
    // Selects everything, so that the first key typed replaces the old text. An empty text has no
    // such key, hence the Delete.
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
      QTest::keyClick(widget, Qt::Key_Delete);
    } else {
      QTest::keyClicks(widget, text);
    }
  }
}

void Click(QWidget* widget, QPoint pos) {
  // QTest takes a null point, which includes (0, 0), as the widget's centre.
  if (widget) QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

void Click(const QWidget* root, const QString& name) { Click(Find(root, name)); }

void DoubleClick(QWidget* widget, QPoint pos) {
  if (!widget) return;
  // Qt's item views accept a double click only on the item pressed last, so a single click goes
  // first.
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
  QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

// Sends the click to the native window, where Qt looks up the widget and refuses input blocked by
// a modal window. The widget must not be null, and its window must have been shown to have a
// handle.
void ClickThroughWindow(QWidget* widget) {
  QWindow* window = widget->window()->windowHandle();
  if (!window) {
    ADD_FAILURE() << "the window of " << widget->objectName().toStdString() << " is not shown";
    return;
  }
  const QPoint at = window->mapFromGlobal(widget->mapToGlobal(widget->rect().center()));
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
}

void PressEnter(QWidget* widget) {
  if (widget) QTest::keyClick(widget, Qt::Key_Return);
}

void PressEscape(QWidget* widget) {
  if (widget) QTest::keyClick(widget, Qt::Key_Escape);
}

void PressCloseBox(QWidget* window) {
  if (!window || !window->windowHandle()) {
    ADD_FAILURE() << "no shown window to close";
    return;
  }
  // Sent to the platform window, the event arrives as the close box's would.
  QCloseEvent event;
  QCoreApplication::sendEvent(window->windowHandle(), &event);
}

void PressOk(QWidget* messageBox) {
  auto* box = qobject_cast<QMessageBox*>(messageBox);
  if (!box) {
    ADD_FAILURE() << Describe(messageBox).toStdString() << " is not a message box";
    return;
  }
  if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
    Click(ok);
  } else {
    ADD_FAILURE() << "the message box has no OK button";
  }
}

void ChooseFile(QWidget* fileDialog, const QString& fileName, int filterIndex) {
  auto* dialog = qobject_cast<QFileDialog*>(fileDialog);
  if (!dialog) {
    ADD_FAILURE() << Describe(fileDialog).toStdString() << " is not a file dialog";
    return;
  }
  // Counts from 1, so 2 selects filters[1]; 0 or less leaves the dialog's filter as it is.
  if (filterIndex > 0) {
    const QStringList filters = dialog->nameFilters();
    if (filterIndex > filters.size()) {
      ADD_FAILURE() << "the dialog has no filter entry " << filterIndex;
      return;
    }
    dialog->selectNameFilter(filters[filterIndex - 1]);
  }
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!edit) {
    ADD_FAILURE() << "the file dialog has no name field";
    return;
  }
  edit->setText(fileName);
  // The call is still virtual, so QFileDialog's own accept runs with its checks on the name.
  static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept is protected
}

void CancelFileDialog(QWidget* fileDialog) {
  if (auto* dialog = qobject_cast<QDialog*>(fileDialog)) {
    dialog->reject();
  } else {
    ADD_FAILURE() << Describe(fileDialog).toStdString() << " is not a dialog";
  }
}

ModalChain& ModalChain::When(const QString& match, Action action) {
  steps_.push_back({match, std::move(action)});
  return *this;
}

ModalChain& ModalChain::WhenNoModal(std::function<void()> action) {
  // An empty match marks a step that waits for no modal window; its action gets a null widget,
  // which the wrapper drops.
  steps_.push_back({QString(), [action = std::move(action)](QWidget*) { action(); }});
  return *this;
}

::testing::AssertionResult ModalChain::Run(const std::function<void()>& trigger, int timeoutMs) {
  // Must be in place before the trigger shows anything, or the first showing would go uncounted.
  Watcher::Ensure();
  std::size_t next = 0;
  QPointer<QWidget> lastWindow;
  int lastShowing = 0;
  // Set as soon as a poll sees another window, or none, on top after the last answer.
  bool otherTopSince = false;
  bool timedOut = false;
  QString failure;
  QElapsedTimer clock;
  QObject context;  // queued actions die with it

  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, &context, [&] {
    QWidget* top = TopWindow();
    if (top != lastWindow) otherTopSince = true;
    if (timedOut) {
      // Closes one window per tick from the top down, since nested modal loops can only return
      // innermost first.
      if (top) {
        CloseModal(top);
      } else if (platform::Application) {
        platform::Application->Terminate();  // a trigger waiting in Run
      }
      return;
    }
    // The clock restarts with each answered step, so the limit applies to each wait and not to the
    // whole chain. It also covers a trigger that does not return after the last step.
    if (clock.elapsed() > timeoutMs) {
      timedOut = true;
      const QString waitingFor =
          next >= steps_.size()       ? QStringLiteral("the trigger to return after the last step")
          : steps_[next].match.isEmpty() ? QStringLiteral("step %1 (no modal window)").arg(next + 1)
                                         : QStringLiteral("step %1 (%2)").arg(next + 1).arg(steps_[next].match);
      // The last two texts are filled in by one call, so a percent sign in either is not taken for
      // a placeholder.
      failure = QStringLiteral("waited %1 ms for %2; top: %3").arg(timeoutMs).arg(waitingFor, Describe(top));
      if (top) CloseModal(top);
      return;
    }
    if (next >= steps_.size()) return;
    const Step& step = steps_[next];
    if (step.match.isEmpty() ? top != nullptr : top == nullptr) return;
    if (top) {
      if (!Matches(top, step.match) || !Ready(top)) return;
      // A window just answered may still be on top while it closes.
      if (top == lastWindow && Showing(top) == lastShowing && !otherTopSince) return;
    }
    lastWindow = top;
    lastShowing = top ? Showing(top) : 0;
    otherTopSince = false;
    // Moves on before the action runs, because the action may open a window whose own loop must
    // already find the next step.
    ++next;
    clock.restart();
    // Never run the action here: a timer handler is not re-entered while an
    // action waits in a nested modal loop, which would stall the chain.
    QPointer<QWidget> target(top);
    const bool hadTarget = top != nullptr;
    Action action = step.action;
    QMetaObject::invokeMethod(&context, [target, hadTarget, action] {
      // Skips the action if its window was destroyed while the call was queued. hadTarget tells
      // this from a step without a modal window, whose target is null from the start.
      if (hadTarget && !target) return;
      action(target);
    }, Qt::QueuedConnection);
  });

  clock.start();
  poll.start();
  trigger();
  poll.stop();

  // Comes before the count of steps, as this message also names the window that was on top.
  if (timedOut) return ::testing::AssertionFailure() << failure.toStdString();
  if (next < steps_.size()) {
    return ::testing::AssertionFailure()
           << "the trigger returned before step " << next + 1 << " ("
           << (steps_[next].match.isEmpty() ? std::string("no modal window")
                                            : steps_[next].match.toStdString())
           << ")";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tarnelo::testing::gui
