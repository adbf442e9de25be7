// The application object: start-up, the message loop, the forms it owns and
// the standard error box.
//
// Start-up in an entry point reads:
//
//   int main() {
//     TApplication app;                  // becomes the global Application
//     try {
//       Application->Initialize();
//       Application->SetTitle("...");
//       Application->CreateForm(MainForm);  // the first form is the main form
//       ...
//       Application->Run();
//     } catch (const std::exception& e) {
//       Application->ShowException(e);
//     } catch (...) {
//       Application->ShowException(Exception(""));
//     }
//     return 0;
//   }
//
// Any std::exception counts as a platform exception (its what() is the
// message); an exception of any other type is shown with an empty message.
// The object lives in the entry point, not in static storage, so that the
// forms and the Qt application are torn down before Qt's own globals.
#pragma once

#include <QIcon>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

class QApplication;
class QEventLoop;

namespace tarnelo::platform {

class TForm;

// The platform's exception class.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

class TApplication {
 public:
  TApplication();
  ~TApplication();  // destroys the forms, newest first, then Qt
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Creates the Qt application (unless one of ours exists) and sets the look.
  // The command line is not passed on: it has no effect.
  void Initialize();

  // Captions the platform's own message boxes.
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }

  // The icon every window shows.
  void SetIcon(const QIcon& icon);
  void SetIcon(const std::string& fileOrResource);

  // Constructs a form owned by the application and stores it in `reference`.
  // The first form created becomes the main form.
  template <class T>
  void CreateForm(T*& reference) {
    static_assert(std::is_base_of_v<TForm, T>, "CreateForm makes forms");
    reference = new T(this);
    if (!mainForm_) mainForm_ = reference;
  }
  TForm* MainForm() const { return mainForm_; }

  // Shows the main form and dispatches events until it is closed.
  void Run();
  // Ends Run (closing the main form calls it).
  void Terminate();

  // Lets the windows repaint and take pending events while long work runs
  // on this thread; user input (clicks, keys, drops) is dropped and requests
  // to close a window are refused: the work stays modal, and nothing the
  // user does meanwhile acts on it, then or after.
  void ProcessPaintEvents();
  // True while ProcessPaintEvents runs.
  bool Busy() const { return busy_; }

  // Message box: the message, with "." appended when it is not empty and its
  // last character sorts after "."; caption Title; error icon; one OK.
  void ShowException(const std::exception& error);

  // Destroys every form the application owns, newest first.
  void DestroyComponents();

 private:
  friend class TForm;
  friend class QtApplication;
  void Adopt(TForm* form);
  void Release(TForm* form);
  // Shows an exception that escaped an event handler; the loop goes on.
  void HandleException(std::exception_ptr error);

  std::unique_ptr<QApplication> qt_;
  std::string title_;
  std::vector<TForm*> forms_;
  TForm* mainForm_ = nullptr;
  QEventLoop* runLoop_ = nullptr;
  bool terminated_ = false;
  bool showingException_ = false;
  bool busy_ = false;
};

// The application object of the running program (null outside its life).
extern TApplication* Application;

}  // namespace tarnelo::platform
