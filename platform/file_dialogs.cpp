#include "file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>

#include "form.h"
#include "screen_cursor.h"

namespace tarnelo::platform {
namespace {

// "label|p1;p2|label|p3" to Qt's "label (p1 p2)" entries. The dialog shows
// labels only (HideNameFilterDetails shows what comes before the last
// parenthesis): a label that does not show its patterns gets them a second
// time, once to be shown and once to be used.
QStringList NameFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    patterns = patterns.simplified();
    bool labelShowsThem = true;
    for (const QString& pattern : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts))
      labelShowsThem = labelShowsThem && parts[i].contains(pattern);
    const QString used = QStringLiteral(" (") + patterns + QLatin1Char(')');
    entries.append(parts[i] + (labelShowsThem ? used : used + used));
  }
  return entries;
}

// Names the types the program knows; asks the desktop for the rest. Called
// from the dialog's file-information thread, so it only reads.
class TypeNames final : public QFileIconProvider {
 public:
  explicit TypeNames(const std::map<QString, QString>& names) : names_(names) {}
  QString type(const QFileInfo& info) const override {
    if (info.isFile()) {
      const auto named = names_.find(info.suffix().toLower());
      if (named != names_.end()) return named->second;
    }
    return QFileIconProvider::type(info);
  }

 private:
  const std::map<QString, QString> names_;
};

}  // namespace

TOpenDialog::TOpenDialog(TForm* owner) : TOpenDialog(owner, false) {}

TOpenDialog::TOpenDialog(TForm* owner, bool save) : QObject(owner), owner_(owner), save_(save) {}

void TOpenDialog::SetFileTypeName(const std::string& extension, const std::string& name) {
  typeNames_[QString::fromStdString(extension).toLower()] = QString::fromStdString(name);
}

bool TOpenDialog::Execute() {
  QWidget* parent = QApplication::activeModalWidget();
  if (!parent) parent = owner_;
  TypeNames typeNames(typeNames_);  // outlives the dialog that uses it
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
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setIconProvider(&typeNames);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.resize(size_);
  // Size, type and date as wide as they need, the name taking the rest.
  if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
  }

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
  const int result = dialog.exec();
  size_ = dialog.size();
  if (result != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  fileName_ = QDir::toNativeSeparators(chosen.first()).toStdString();
  // With the patterns hidden, Qt answers the entry as shown.
  const QString selected = dialog.selectedNameFilter();
  for (qsizetype i = 0; i < filters.size(); ++i) {
    const QString shown = filters[i].left(filters[i].lastIndexOf(QLatin1Char('('))).simplified();
    if (filters[i] == selected || shown == selected.simplified()) {
      filterIndex_ = static_cast<int>(i) + 1;
      break;
    }
  }
  return true;
}

}  // namespace tarnelo::platform
