// The Open and Save file dialogs: settings kept between showings, and a
// showing that changes FileName and FilterIndex only when confirmed.
#pragma once

#include <QObject>
#include <QSize>

#include <map>
#include <string>

namespace tarnelo::platform {

class TForm;

class TOpenDialog : public QObject {
 public:
  explicit TOpenDialog(TForm* owner);

  std::string Name() const { return objectName().toStdString(); }
  // Also the object name of the dialog window while it is shown.
  void SetName(const std::string& name) { setObjectName(QString::fromStdString(name)); }

  std::string Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }
  // A folder that does not exist gives way to the current folder.
  std::string InitialDir() const { return initialDir_; }
  void SetInitialDir(const std::string& folder) { initialDir_ = folder; }
  // Label and pattern pairs, all separated by '|'; patterns of one entry are
  // separated by ';'.
  std::string Filter() const { return filter_; }
  void SetFilter(const std::string& filter) { filter_ = filter; }
  // The entry chosen, counted from 1.
  int FilterIndex() const { return filterIndex_; }
  void SetFilterIndex(int index) { filterIndex_ = index; }
  // The chosen file's full path; its folder and name are offered again.
  std::string FileName() const { return fileName_; }
  void SetFileName(const std::string& fileName) { fileName_ = fileName; }

  // What the dialog's type column calls files with `extension` (no period,
  // any case), in place of the desktop's own guess.
  void SetFileTypeName(const std::string& extension, const std::string& name);

  // Shows the dialog modally; true when the user confirmed a name. An
  // entry's patterns are shown after its label unless the label shows them
  // already. The dialog comes back as large as it was closed.
  bool Execute();

 protected:
  TOpenDialog(TForm* owner, bool save);

 private:
  TForm* owner_;
  bool save_;
  std::string title_;
  std::string initialDir_;
  std::string filter_;
  int filterIndex_ = 1;
  std::string fileName_;
  std::map<QString, QString> typeNames_;  // lower-case extension to name
  QSize size_{800, 480};  // wide enough for every column
};

// Never asks whether to replace an existing file.
class TSaveDialog : public TOpenDialog {
 public:
  explicit TSaveDialog(TForm* owner) : TOpenDialog(owner, true) {}
};

}  // namespace tarnelo::platform
