// The information and about dialogs.
#include <QPlainTextEdit>

#include "ui_fixture.h"

namespace tarnelo::ui::testing {
namespace {

// One Info menu entry and what its dialog must show. item and form are functions, so the global
// forms are looked up when a test runs the case and the static table keeps no pointer to a widget.
struct InfoCase {
  const char* name;
  TMenuItem* (*item)();
  TForm* (*form)();
  std::vector<std::string> lines;
};

// The memo texts, line for line, trailing blanks and the empty line included.
const std::vector<InfoCase>& InfoCases() {
  static const std::vector<InfoCase> cases = {
      {"English", [] { return MainForm->English1; }, []() -> TForm* { return EnglishInfoForm; },
       {"This program allows transforming raster data", "issued from a Digital Elevation Model. ",
        "Softwares such as Envi or ArcGIS can read", "the resulting ascii document obtained .", "",
        "According to the answer done in the", "Dialog Box concerning the dynamism of",
        "data, the resulting document that has an", "ascii format is abble to take into account",
        "metric, decimetric, centimetric or millimetric", "values."}},
      {"Spanish", [] { return MainForm->Spanish1; }, []() -> TForm* { return SpanishInfoForm; },
       {"Este programa permite transformar los datos", "raster de un ModeloDigital de Elevacion en",
        "un documento de tipo ascii que utilizan los", "softwares como Envo o ArcGIS.", "",
        "En funcion de la respuesta dada en la ", "ventana de dialogo que concierne la",
        "dinamica de los datos de entrada, el ", "documento de formato ascii resultante toma ",
        "en cuenta valores metricos, decimetricos, ", "centimetricos o milimetricos."}},
      {"French", [] { return MainForm->French1; }, []() -> TForm* { return FrenchInfoForm; },
       {"Ce programme permet de transformer ", "les donn\u00e9es raster d'un Mod\u00e8le Digital",
        "de Terrain en un document te type ", "ascii que peuvent lire des logiciels",
        "comme Envi ou ArcGIS.", "", "En rapport avec la r\u00e9ponse faite",
        "dans la boite de dialogue concernant", "la dynamique des donn\u00e9es, le document",
        "ascii de format float permet de prendre ", "en compte des valeurs metriques, ",
        "decimetriques, centimetriques et", "millimetriques."}},
  };
  return cases;
}

// Triggers each entry, gathers the memo's lines from within the modal step and compares them once
// the form has closed. A step that never ran leaves the list empty, so the comparison fails as
// well.
TEST_F(UiTest, EachInfoEntryShowsItsLanguageLineForLine) {
  for (const InfoCase& c : InfoCases()) {
    std::vector<std::string> shown;
    EXPECT_TRUE(gui::ModalChain()
                    .When(QString::fromStdString(c.form()->Name()),
                          [&](QWidget* form) {
                            EXPECT_EQ(c.form()->Caption(), " Info");
                            const QString text = gui::Find<QPlainTextEdit>(form, "Memo1")->toPlainText();
                            // split keeps empty parts by default, so the blank line of the memo
                            // arrives as an empty string and lines up with the table's empty
                            // entry.
                            for (const QString& line : text.split('\n')) shown.push_back(line.toStdString());
                            gui::Click(form, "BitBtn1");
                          })
                    .Run([&] { c.item()->trigger(); }))
        << c.name;
    EXPECT_EQ(shown, c.lines) << c.name;
  }
}

// The second showing must find the text typed in the first, even though the first was left by the
// close box and not by OK.
TEST_F(UiTest, TypedMemoTextSurvivesTheNextShowing) {
  EXPECT_TRUE(gui::ModalChain()
                  .When("EnglishInfoForm",
                        [](QWidget* form) {
                          QWidget* memo = gui::Find(form, "Memo1");
                          // Nothing is selected or moved first, so the keys land where the cursor
                          // stands, which the test expects to be the start of the memo.
                          gui::TypeInto(memo, "note ");
                          gui::PressCloseBox(form);
                        })
                  .Run([] { MainForm->English1->trigger(); }));
  std::string first;
  EXPECT_TRUE(gui::ModalChain()
                  .When("EnglishInfoForm",
                        [&](QWidget* form) {
                          first = EnglishInfoForm->Memo1->Lines().at(0);
                          gui::Click(form, "BitBtn1");
                        })
                  .Run([] { MainForm->English1->trigger(); }));
  EXPECT_EQ(first, "note This program allows transforming raster data");
}

TEST_F(UiTest, TheAboutDialogsCloseOnOkAndTheCloseBoxAnyNumberOfTimes) {
  const std::pair<TMenuItem*, const char*> entries[] = {
      {MainForm->Author1, "AuthorForm"},
      {MainForm->Copyrigth1, "CopyrigthForm"},
      {MainForm->Spanish1, "SpanishInfoForm"},
      {MainForm->French1, "FrenchInfoForm"},
      {MainForm->English1, "EnglishInfoForm"},
  };
  for (const auto& [item, form] : entries) {
    // OK, close box, OK again: the second and third showings check that a form opens anew after
    // either way of closing, 15 showings over the five entries.
    for (bool closeBox : {false, true, false}) {
      EXPECT_TRUE(gui::ModalChain()
                      .When(form,
                            [closeBox](QWidget* dialog) {
                              if (closeBox) {
                                gui::PressCloseBox(dialog);
                              } else {
                                gui::Click(dialog, "BitBtn1");
                              }
                            })
                      .Run([item] { item->trigger(); }))
          << form << (closeBox ? " close box" : " OK");
    }
  }
}

TEST_F(UiTest, TheAboutDialogsNameTheProjectAndReachNobody) {
  for (const char* label : {"Label6", "Label7"}) {
    const std::string address = gui::Find<QLabel>(AuthorForm, label)->text().toStdString();
    // Without an @, find returns npos and npos + 1 wraps to 0, so the whole text is taken as the
    // domain. mail.example.org passes; myexample.org fails, as the suffix needs its dot.
    const std::string domain = address.substr(address.find('@') + 1);
    EXPECT_TRUE(domain == "example.org" || domain.ends_with(".example.org")) << address;
  }
  EXPECT_NE(gui::Find<QLabel>(AuthorForm, "Label1")->text().indexOf("Tarnelo"), -1);
  const QFont initials = gui::Find<QLabel>(CopyrigthForm, "Label1")->font();
  EXPECT_TRUE(initials.bold());
  // pixelSize() is -1 for a font sized in points, so Label1 must be sized in pixels to pass.
  EXPECT_GT(initials.pixelSize(), gui::Find<QLabel>(CopyrigthForm, "Label2")->font().pixelSize());
}

}  // namespace
}  // namespace tarnelo::ui::testing
