#include "application.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QtGlobal>

#include <algorithm>

#include "form.h"
#include "handlers.h"
#include "look.h"
#include "screen_cursor.h"

namespace tarnelo::platform {

TApplication* Application = nullptr;

// Every event passes through here: an exception that a handler parked, or one
// thrown straight out of an event, is shown and dispatch goes on.
class QtApplication final : public QApplication {
 public:
  static bool IsUserInput(QEvent::Type type) {
    switch (type) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::Wheel:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::ContextMenu:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        return true;
      default:
        return false;
    }
  }

  QtApplication(int& argc, char** argv) : QApplication(argc, argv) {}

  bool notify(QObject* receiver, QEvent* event) override {
    // While long work runs, what the user does goes nowhere.
    if (Application && Application->busy_ && IsUserInput(event->type())) return true;
    detail::ParkedErrors errors;
    bool result = false;
    std::exception_ptr escaped;
    try {
      result = QApplication::notify(receiver, event);
    } catch (...) {
      escaped = std::current_exception();
    }
    if (!escaped) escaped = errors.Take();
    if (escaped && Application) Application->HandleException(escaped);
    return result;
  }
};

namespace {

// Qt keeps references to these for the life of the application.
int qtArgc = 1;
char qtProgramName[] = "tarnelo";
char* qtArgv[] = {qtProgramName, nullptr};

}  // namespace

TApplication::TApplication() {
  if (Application) qFatal("only one TApplication may exist at a time");
  Application = this;
}

TApplication::~TApplication() {
  DestroyComponents();
  Screen->SetCursor(crDefault);  // the override stack dies with Qt
  qt_.reset();
  Application = nullptr;
}

void TApplication::Initialize() {
  if (!QApplication::instance()) {
    qt_ = std::make_unique<QtApplication>(qtArgc, qtArgv);
  } else if (!dynamic_cast<QtApplication*>(QApplication::instance())) {
    qWarning("TApplication: a foreign QApplication exists; handler errors will not be shown");
  }
  // The forms stay alive hidden; a last window closing must not end the
  // application, and an ended application would end every later modal loop.
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QPalette palette = QApplication::style()->standardPalette();
  palette.setColor(QPalette::Window, detail::ButtonFace());
  palette.setColor(QPalette::Button, detail::ButtonFace());
  QApplication::setPalette(palette);
  // Without a substitute the dialog font falls back to a face far wider than
  // the one the layouts were drawn for.
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                            QStringLiteral("DejaVu Sans Condensed"));
  // One size everywhere: menus, message boxes and file dialogs as the forms.
  QApplication::setFont(detail::DialogFont());
}

void TApplication::SetIcon(const QIcon& icon) { QApplication::setWindowIcon(icon); }

void TApplication::SetIcon(const std::string& fileOrResource) {
  SetIcon(QIcon(QString::fromStdString(fileOrResource)));
}

void TApplication::Run() {
  if (!mainForm_) return;
  terminated_ = false;
  mainForm_->ShowMain();
  QEventLoop loop;
  runLoop_ = &loop;
  // exec() answers -1 at once once Qt has been told to quit: leave then too.
  while (!terminated_ && loop.exec() != -1) {
  }
  runLoop_ = nullptr;
}

void TApplication::ProcessPaintEvents() {
  if (busy_) return;
  busy_ = true;
  // All events, user input among them, so that a request to close a window
  // reaches it now and is refused (the window system counts it as input, and
  // held back it would close the window once the work ends); the input
  // itself is dropped in notify.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  busy_ = false;
}

void TApplication::Terminate() {
  terminated_ = true;
  if (runLoop_) runLoop_->exit(0);
}

void TApplication::ShowException(const std::exception& error) {
  std::string text = error.what();
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  QWidget* parent = QApplication::activeModalWidget();
  if (!parent) parent = QApplication::activeWindow();
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(title_),
                  QString::fromStdString(text), QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("ExceptionBox"));
  box.setWindowModality(Qt::ApplicationModal);
  DefaultCursorScope cursor;
  box.exec();
}

void TApplication::HandleException(std::exception_ptr error) {
  // An error while the box is up (from an event it dispatches) must not
  // stack boxes without end.
  if (showingException_) {
    qWarning("TApplication: an error occurred while an error was being shown");
    return;
  }
  showingException_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{showingException_};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    ShowException(Exception(""));
  }
}

void TApplication::DestroyComponents() {
  while (!forms_.empty()) delete forms_.back();  // ~TForm calls Release
  mainForm_ = nullptr;
}

void TApplication::Adopt(TForm* form) { forms_.push_back(form); }

void TApplication::Release(TForm* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  if (mainForm_ == form) mainForm_ = nullptr;
}

}  // namespace tarnelo::platform
