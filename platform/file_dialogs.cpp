#include "file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "form.h"
#include "screen_cursor.h"

namespace tarnelo::platform {
namespace {

// "label|p1;p2|label|p3" to Qt's "label (p1 p2)" entries.
QStringList NameFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    entries.append(parts[i] + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')'));
  }
  return entries;
}

}  // namespace

TOpenDialog::TOpenDialog(TForm* owner) : TOpenDialog(owner, false) {}

TOpenDialog::TOpenDialog(TForm* owner, bool save) : QObject(owner), owner_(owner), save_(save) {}

bool TOpenDialog::Execute() {
  QWidget* parent = QApplication::activeModalWidget();
  if (!parent) parent = owner_;
  QFileDialog dialog(parent, QString::fromStdString(title_));
  dialog.setObjectName(objectName().isEmpty()
                           ? QString::fromLatin1(save_ ? "TSaveDialog" : "TOpenDialog")
                           : objectName());
  // Only Qt's own dialog can be driven the same way everywhere.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, save_);
  dialog.setAcceptMode(save_ ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // A typed name is taken as it stands, existing or not.
  dialog.setFileMode(QFileDialog::AnyFile);

  const QStringList filters = NameFilters(filter_);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    if (filterIndex_ >= 1 && filterIndex_ <= filters.size()) {
      dialog.selectNameFilter(filters[filterIndex_ - 1]);
    }
  }

  // The last chosen file's folder first, then the initial folder, else the
  // current one.
  const QFileInfo last(QString::fromStdString(fileName_));
  const QString initial = QString::fromStdString(initialDir_);
  QString folder = QDir::currentPath();
  if (!fileName_.empty() && last.absoluteDir().exists()) {
    folder = last.absolutePath();
  } else if (!initial.isEmpty() && QDir(initial).exists()) {
    folder = QDir(initial).absolutePath();
  }
  dialog.setDirectory(folder);
  if (!fileName_.empty()) dialog.selectFile(last.fileName());

  DefaultCursorScope cursor;
  // Cancel keeps the typed name in selectedFiles(): only the result counts.
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  fileName_ = QDir::toNativeSeparators(chosen.first()).toStdString();
  const qsizetype entry = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
  if (entry >= 0) filterIndex_ = static_cast<int>(entry) + 1;
  return true;
}

}  // namespace tarnelo::platform
