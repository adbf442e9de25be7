#include <gtest/gtest.h>

#include <QFontInfo>

#include <string>
#include <vector>

#include "form_fixture.h"

namespace tarnelo::platform::testing {
namespace {

TEST_F(FormTest, FormsUseTheDialogFontThroughItsSubstitute) {
  const QFontInfo font(dialog_->font());
  EXPECT_EQ(font.family(), QStringLiteral("DejaVu Sans Condensed")) << font.family().toStdString();
  EXPECT_EQ(font.pixelSize(), 10) << "10/11 of the drawn size, as the substitute is wider";
  EXPECT_EQ(dialog_->palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));
  // The longest radio caption of the layouts fits the width it was drawn with.
  auto* button = new TRadioButton(dialog_->GroupBox1);
  button->SetCaption("Automatic calculation of the coordinates");
  EXPECT_LE(button->sizeHint().width(), 209);
}

TEST_F(FormTest, LabelsSizeThemselvesToTheirTextAndFont) {
  auto* label = new TLabel(dialog_->GroupBox1);
  label->SetBounds(24, 24, 26, 13);
  label->SetCaption("Line :");
  const int narrow = label->Width();
  EXPECT_EQ(label->Left(), 24);
  EXPECT_EQ(label->size(), label->sizeHint());
  label->SetCaption("Line : and much more");
  EXPECT_GT(label->Width(), narrow);
  label->SetFont(TFont{"MS Sans Serif", -24, fsBold});
  EXPECT_TRUE(label->font().bold());
  EXPECT_GT(label->Height(), 20);
}

TEST_F(FormTest, MemoLinesComeBackExactly) {
  auto* memo = new TMemo(dialog_);
  const std::vector<std::string> lines{"Ce programme permet de transformer ", "les donn\xc3\xa9" "es raster",
                                       "", "millim\xc3\xa8triques."};
  memo->SetLines(lines);
  EXPECT_EQ(memo->Lines(), lines);
  memo->SetLines({});
  EXPECT_TRUE(memo->Lines().empty());
}

TEST_F(FormTest, HidingAGroupBoxHidesItsControlsAndKeepsTheirMarks) {
  auto* box = new TGroupBox(dialog_);
  auto* button = new TRadioButton(box);
  button->SetChecked(true);
  EXPECT_TRUE(box->Visible());  // visible by default, before its form is shown
  box->SetVisible(false);
  dialog_->show();
  EXPECT_FALSE(box->Visible());
  EXPECT_FALSE(button->isVisible());
  EXPECT_TRUE(button->Checked());
  box->SetVisible(true);
  EXPECT_TRUE(button->isVisible());
  dialog_->hide();
}

TEST_F(FormTest, MenuCaptionsShowAmpersandsAsTheyStand) {
  auto* menu = new TMainMenu(main_);
  auto* item = new TMenuItem(menu);
  item->SetCaption("& save");
  EXPECT_EQ(item->Caption(), "& save");
  EXPECT_EQ(item->text(), QStringLiteral("&& &save"));
}

// Each menu gives its items different letters: a word's first letter when
// free, else any free letter of the caption, else none; captions stay.
TEST_F(FormTest, AccessLettersAreAssignedPerMenu) {
  auto* menu = new TMainMenu(main_);
  auto* files = new TMenuItem(menu);
  auto* fonts = new TMenuItem(menu);
  auto* format = new TMenuItem(menu);
  auto* same = new TMenuItem(menu);
  auto* open = new TMenuItem(files);
  files->SetCaption("Files");
  fonts->SetCaption("Fonts");
  format->SetCaption("For Me");
  same->SetCaption("FFF");
  open->SetCaption("Files");  // another menu: its own letters
  const std::pair<TMenuItem*, const char*> expected[] = {
      {files, "&Files"}, {fonts, "F&onts"}, {format, "For &Me"}, {same, "FFF"}, {open, "&Files"}};
  for (const auto& [item, text] : expected) EXPECT_EQ(item->text(), QString::fromLatin1(text)) << text;
  EXPECT_EQ(files->Caption(), "Files");
  EXPECT_EQ(fonts->AccessLetter(), QLatin1Char('o'));
  EXPECT_TRUE(same->AccessLetter().isNull());
  // A caption changed later takes a letter again, and may free one.
  files->SetCaption("Open");
  EXPECT_EQ(files->text(), QStringLiteral("&Open"));
  EXPECT_EQ(fonts->text(), QStringLiteral("&Fonts"));
}

}  // namespace
}  // namespace tarnelo::platform::testing
