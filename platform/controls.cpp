/*
 * Implements the platform's controls on top of Qt widgets, taking and returning text as
 * std::string. Constructors connect Qt signals to the public handlers, which run through
 * detail::RunHandler. A setter whose change can set off a handler holds a ParkedErrors across the
 * Qt call and rethrows afterwards, so that an error reaches the setter's caller without unwinding
 * through Qt. The remaining code bends Qt's defaults for painting, keyboard use and selection.
 */
#include "controls.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>

#include <cstddef>

#include "look.h"


namespace tarnelo::platform {

TGroupBox::TGroupBox(TParent parent) : TControl(parent) {}

// The frame starts half a text line down, so that its top edge runs through the middle of the
// title: a font height of 14 puts it at 7.
QRect TGroupBox::FrameRect() const {
  const int top = title().isEmpty() ? 0 : fontMetrics().height() / 2;
  return rect().adjusted(0, top, 0, 0);
}

void TGroupBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // An etched line: shadow, then light one pixel in.
  const QRect frame = FrameRect();
  painter.setPen(palette().color(QPalette::Mid));
  // drawRect with a thin pen covers one pixel more than the rectangle's width and height. For a
  // frame 100 wide the shadow spans 0 to 98 and the light 1 to 99, both within the widget.
  painter.drawRect(frame.adjusted(0, 0, -2, -2));
  painter.setPen(palette().color(QPalette::Light));
  painter.drawRect(frame.adjusted(1, 1, -1, -1));
  if (title().isEmpty()) return;
  const QRect text(8, 0, fontMetrics().horizontalAdvance(title()), fontMetrics().height());
  // Clears the frame line behind the title; it must come after the frame and before the text.
  painter.fillRect(text, palette().color(QPalette::Window));
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::WindowText));
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title());
}

TLabel::TLabel(TParent parent) : TControl(parent) {
  // Otherwise Qt would guess the format, and a caption that looks like HTML would be rendered as
  // markup.
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::SetCaption(const std::string& caption) {
  setText(QString::fromStdString(caption));
  adjustSize();
}

void TLabel::SetFont(const TFont& font) {
  QFont qtFont = detail::ScreenFont(QString::fromStdString(font.Name), font.Height);
  qtFont.setBold((font.Style & fsBold) != 0);
  setFont(qtFont);
  adjustSize();
}

// adjustSize has the last word, so the label ends up as large as its text needs, whatever width
// and height are passed.
void TLabel::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
  adjustSize();
}

TEdit::TEdit(TParent parent) : TControl(parent) {
  // textChanged, unlike textEdited, also fires for changes made by code, so SetText can run
  // OnChange too.
  connect(this, &QLineEdit::textChanged, this, [this] { detail::RunHandler(OnChange, this); });
}

void TEdit::SetText(const std::string& text) {
  // Must exist before setText, which runs OnChange before it returns.
  detail::ParkedErrors errors;
  setText(QString::fromStdString(text));
  setCursorPosition(0);  // Qt leaves the cursor, and so the view, at the end
  errors.Rethrow();
}

TRadioButton::TRadioButton(TParent parent) : TControl(parent) {
  connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
    // Checking one button unchecks another, which toggles as well; only the newly checked one
    // reports. OnClick therefore also runs when SetChecked checks the button, but not on a click
    // when it is already checked.
    if (checked) detail::RunHandler(OnClick, this);
  });
}

void TRadioButton::SetChecked(bool checked) {
  detail::ParkedErrors errors;
  if (checked || !isChecked()) {
    setChecked(checked);
  } else {
    // Qt refuses to uncheck the checked button of an exclusive group.
    setAutoExclusive(false);
    // With exclusivity lifted the group may be left with no button checked; it is restored at once
    // so that later clicks exclude each other again.
    setChecked(false);
    setAutoExclusive(true);
  }
  errors.Rethrow();
}

// The whole rectangle takes clicks, not just the indicator and the text as in Qt.
bool TRadioButton::hitButton(const QPoint& pos) const { return rect().contains(pos); }

// Arrow keys move through the radio buttons of the same parent in child order, wrapping at the
// ends; other keys keep Qt's behaviour.
void TRadioButton::keyPressEvent(QKeyEvent* event) {
  int step = 0;
  switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
      step = 1;
      break;
    case Qt::Key_Up:
    case Qt::Key_Left:
      step = -1;
      break;
    default:
      QRadioButton::keyPressEvent(event);
      return;
  }
  QList<TRadioButton*> group;
  for (QObject* child : parentWidget()->children()) {
    auto* button = dynamic_cast<TRadioButton*>(child);
    // This button is always included, so the group is never empty and indexOf below always finds
    // it.
    if (button && (button == this || (button->isVisibleTo(parentWidget()) && button->isEnabled())))
      group.append(button);
  }
  const qsizetype count = group.size();
  // Adding count keeps the dividend from going negative: Up on the first of three gives (0 - 1 +
  // 3) % 3 = 2, the last.
  TRadioButton* next = group[(group.indexOf(this) + step + count) % count];
  if (next != this) {
    next->setFocus(Qt::TabFocusReason);
    next->click();  // checks it and runs OnClick, unless it was checked
  }
  event->accept();
}

TBitBtn::TBitBtn(TParent parent) : TControl(parent) {
  setAutoDefault(false);  // Enter is the form's business, see TForm
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (modalResult_ != mrNone) {
      // The form has its result before OnClick runs. In a window that is not a TForm the result
      // goes nowhere and only the handler runs.
      if (auto* form = dynamic_cast<TForm*>(window())) form->SetModalResult(modalResult_);
    }
    detail::RunHandler(OnClick, this);
  });
}

// Sets caption, icon and modal result together. bkCustom clears the icon and the result but keeps
// the present text, and only bkOK makes the button the default one.
void TBitBtn::SetKind(TBitBtnKind kind) {
  kind_ = kind;
  setDefault(kind == bkOK);
  switch (kind) {
    case bkOK:
      setText(QStringLiteral("OK"));
      setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
      modalResult_ = mrOk;
      break;
    case bkCancel:
      setText(QStringLiteral("Cancel"));
      setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
      modalResult_ = mrCancel;
      break;
    case bkCustom:
      setIcon(QIcon());
      modalResult_ = mrNone;
      break;
  }
}

TListView::TListView(TParent parent) : TControl(parent) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTextElideMode(Qt::ElideMiddle);
  header()->setSectionsMovable(false);
  header()->setStretchLastSection(true);
  // The choice is the current line, and it stays marked when a click with
  // Ctrl, or beside the lines, would clear the selection.
  const auto keepMarked = [this] {
    // Selecting the line emits itemSelectionChanged and so calls this again; the isSelected test
    // ends it there.
    QTreeWidgetItem* current = currentItem();
    if (current && !current->isSelected()) current->setSelected(true);
  };
  connect(this, &QTreeWidget::currentItemChanged, this, keepMarked);
  connect(this, &QTreeWidget::itemSelectionChanged, this, keepMarked);
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) detail::RunHandler(OnDblClick, this);
  });
}

void TListView::SetColumns(const std::vector<TListColumn>& columns) {
  QStringList captions;
  for (const TListColumn& column : columns) captions.append(QString::fromStdString(column.Caption));
  setColumnCount(static_cast<int>(captions.size()));
  setHeaderLabels(captions);
  // The last column is left out because the header stretches it, so its Width has no effect.
  // Writing i + 1 on the left also keeps an empty list from wrapping size() - 1 around.
  for (std::size_t i = 0; i + 1 < columns.size(); ++i)
    setColumnWidth(static_cast<int>(i), columns[i].Width);
}

void TListView::SetItems(const std::vector<std::vector<std::string>>& items) {
  clear();
  for (const std::vector<std::string>& texts : items) {
    // Constructing the item with the list as parent appends it and hands over ownership; clear()
    // deletes it later.
    auto* item = new QTreeWidgetItem(this);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const QString text = QString::fromStdString(texts[i]);
      item->setText(static_cast<int>(i), text);
      item->setToolTip(static_cast<int>(i), text);  // the whole of a text cut short
    }
  }
  // The first line becomes the choice, so a filled list starts with one.
  SetItemIndex(items.empty() ? -1 : 0);
}

// Returns one text per column, empty where the line has none; an index out of range gives an empty
// vector.
std::vector<std::string> TListView::Item(int index) const {
  std::vector<std::string> texts;
  const QTreeWidgetItem* line = topLevelItem(index);
  if (!line) return texts;
  for (int i = 0; i < columnCount(); ++i) texts.push_back(line->text(i).toStdString());
  return texts;
}

int TListView::ItemIndex() const { return currentItem() ? indexOfTopLevelItem(currentItem()) : -1; }

// An index out of range, such as -1, yields a null line, which leaves the list without a current
// one.
void TListView::SetItemIndex(int index) {
  QTreeWidgetItem* line = topLevelItem(index);
  setCurrentItem(line);
  if (line) scrollToItem(line);
}

TMemo::TMemo(TParent parent) : TControl(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Tab moves on to the next control instead of being typed into the text.
  setTabChangesFocus(true);
}

std::vector<std::string> TMemo::Lines() const {
  std::vector<std::string> lines;
  // Splitting an empty text would give one empty line. A memo set to a single empty line therefore
  // reads back as no lines.
  if (toPlainText().isEmpty()) return lines;
  for (const QString& line : toPlainText().split(QLatin1Char('\n'))) lines.push_back(line.toStdString());
  return lines;
}

void TMemo::SetLines(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text.append(QString::fromStdString(line));
  // A string that itself contains a line break comes back from Lines as several.
  setPlainText(text.join(QLatin1Char('\n')));
}

}  // namespace tarnelo::platform
