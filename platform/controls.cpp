#include "controls.h"

#include "look.h"

#include <QSignalBlocker>
#include <QStyle>


namespace tarnelo::platform {

TGroupBox::TGroupBox(TParent parent) : TControl(parent) {}

TLabel::TLabel(TParent parent) : TControl(parent) {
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

void TLabel::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
  adjustSize();
}

TEdit::TEdit(TParent parent) : TControl(parent) {
  connect(this, &QLineEdit::textChanged, this, [this] { detail::RunHandler(OnChange, this); });
}

void TEdit::SetText(const std::string& text) {
  detail::ParkedErrors errors;
  setText(QString::fromStdString(text));
  errors.Rethrow();
}

TRadioButton::TRadioButton(TParent parent) : TControl(parent) {
  connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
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
    setChecked(false);
    setAutoExclusive(true);
  }
  errors.Rethrow();
}

bool TRadioButton::hitButton(const QPoint& pos) const { return rect().contains(pos); }

TBitBtn::TBitBtn(TParent parent) : TControl(parent) {
  setAutoDefault(false);  // Enter is the form's business, see TForm
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (modalResult_ != mrNone) {
      if (auto* form = dynamic_cast<TForm*>(window())) form->SetModalResult(modalResult_);
    }
    detail::RunHandler(OnClick, this);
  });
}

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

TMemo::TMemo(TParent parent) : TControl(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(true);
}

std::vector<std::string> TMemo::Lines() const {
  std::vector<std::string> lines;
  if (toPlainText().isEmpty()) return lines;
  for (const QString& line : toPlainText().split(QLatin1Char('\n'))) lines.push_back(line.toStdString());
  return lines;
}

void TMemo::SetLines(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text.append(QString::fromStdString(line));
  setPlainText(text.join(QLatin1Char('\n')));
}

}  // namespace tarnelo::platform
