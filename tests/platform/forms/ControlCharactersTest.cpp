// Control characters put into a box: the one rule, and every kind of box the layer makes
// keeping it as a user meets it (a paste), told once, with no change handler ever seeing them.

#include "platform/forms/ControlCharacters.h"

#include <gtest/gtest.h>

#include "platform/forms/QtPrinting.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/GridCellEditorSync.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/ScriptedPrompter.h"
#include "platform/forms/TextBox.h"
#include "support/qt/Paste.h"
#include "support/qt/Wait.h"

using namespace qv::forms;
using qv::test::pasteInto;

namespace {

// Joined to a QString with +, it stands inside the text as one character and counts in its length,
// so the text goes on behind it.
const QChar NUL(u'\0');

// Each row gives a text, then what stays of it in one line and where line breaks are kept. In one
// line, a run of tabs and breaks between words becomes one blank, or none where blanks already
// stand ("Ann \n Lee" keeps its own two), and a run at either end goes. NUL, ESC and 0x7F go
// without a trace. With breaks kept, \r\n, 0x85 and 0x2028 come out as \n, and a tab beside a
// break adds no blank: "a\n\n\tb" gives "a\n\nb".
TEST(ControlCharacterRule, PartsWordsWithABlankAndDropsTheRest) {
  struct Case {
    QString text;
    QString oneLine;
    QString lines;
  };
  const Case cases[] = {
      {QStringLiteral("Smith"), QStringLiteral("Smith"), QStringLiteral("Smith")},
      {QStringLiteral("Smith\n"), QStringLiteral("Smith"), QStringLiteral("Smith\n")},
      {QStringLiteral("\r\nSmith"), QStringLiteral("Smith"), QStringLiteral("\nSmith")},
      {QStringLiteral("1 Elm St\r\nApt 4"), QStringLiteral("1 Elm St Apt 4"),
       QStringLiteral("1 Elm St\nApt 4")},
      {QStringLiteral("Ann\tLee"), QStringLiteral("Ann Lee"), QStringLiteral("Ann Lee")},
      {QStringLiteral("Ann \n Lee"), QStringLiteral("Ann  Lee"), QStringLiteral("Ann \n Lee")},
      {QStringLiteral("a\n\n\tb"), QStringLiteral("a b"), QStringLiteral("a\n\nb")},
      {QStringLiteral("Ames") + NUL + QStringLiteral("ville"), QStringLiteral("Amesville"),
       QStringLiteral("Amesville")},
      {QStringLiteral("123-45-6789") + NUL, QStringLiteral("123-45-6789"),
       QStringLiteral("123-45-6789")},
      {QStringLiteral("a\x1b[0mb"), QStringLiteral("a[0mb"), QStringLiteral("a[0mb")},
      {QStringLiteral("a") + QChar(0x7F) + QChar(0x85) + QStringLiteral("b"), QStringLiteral("a b"),
       QStringLiteral("a\nb")},
      {QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b"), QStringLiteral("a b"),
       QStringLiteral("a\nb")},
      {QStringLiteral("\n\t") + NUL, QString(), QStringLiteral("\n")},
      {QStringLiteral("Café O'Neil"), QStringLiteral("Café O'Neil"), QStringLiteral("Café O'Neil")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(withoutControlCharacters(c.text), c.oneLine);
    EXPECT_EQ(withoutControlCharacters(c.text, LineBreaks::Kept), c.lines);
    // The question must say yes exactly when the cleaning would change the text. "Smith\n" is a
    // yes for one line and a no with breaks kept; "\r\nSmith" is a yes both ways, as its \r\n is
    // rewritten to \n.
    EXPECT_EQ(hasControlCharacters(c.text), c.oneLine != c.text);
    EXPECT_EQ(hasControlCharacters(c.text, LineBreaks::Kept), c.lines != c.text);
  }
  // The cursor keeps its place among what stays.
  int cursor = 7;  // after "a\tb" + NUL + "cd"
  // Seven characters stand before the cursor: a, tab, b, NUL, c, d, NUL. The tab stays as a blank
  // and the two NULs go, so five are left and 7 becomes 5, still just before the "e".
  EXPECT_EQ(withoutControlCharacters(
                QStringLiteral("a\tb") + NUL + QStringLiteral("cd") + NUL + QStringLiteral("e"),
                LineBreaks::Blank, &cursor),
            QStringLiteral("a bcde"));
  EXPECT_EQ(cursor, 5);
}

// Every kind of box on an active window, as the layer makes them.
class ControlCharactersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    box = makeControl<TextBox>(&window, QStringLiteral("Text1"));
    plain = makeControl<QLineEdit>(&window, QStringLiteral("Text2"));
    combo = makeControl<ComboBox>(&window, QStringLiteral("Combo1"));
    combo->setComboStyle(ComboBox::Style::DropDownCombo);
    lines = makeControl<QPlainTextEdit>(&window, QStringLiteral("Text3"));
    grid = makeControl<FlexGrid>(&window, QStringLiteral("Grid1"));
    grid->setRows(3);
    grid->setCols(2);
    cellEditor = makeControl<TextBox>(&window, QStringLiteral("Text4"));
    sync = GridCellEditorSync::attach(grid, cellEditor);
    // The cell editor is left out of the layout because its sync places it over the grid's current
    // cell; a layout would fight over its geometry.
    for (QWidget* w : std::initializer_list<QWidget*>{box, plain, combo, lines, grid})
      layout->addWidget(w);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, qv::test::kWaitLimitMs));
  }

  // The order of these members matters: the prompter must exist before it is installed, and the
  // window, declared after both, is destroyed first, while the prompter is still in place. The
  // pointers below own nothing; the window deletes its children.
  ScriptedPrompter prompter;
  ScopedPrompter installed{prompter};
  QWidget window;
  TextBox* box = nullptr;
  QLineEdit* plain = nullptr;
  ComboBox* combo = nullptr;
  QPlainTextEdit* lines = nullptr;
  FlexGrid* grid = nullptr;
  TextBox* cellEditor = nullptr;
  GridCellEditorSync* sync = nullptr;
};

TEST_F(ControlCharactersTest, APasteIsCleanedBeforeAnyHandlerSeesItAndToldOnce) {
  QStringList changes, edits;
  // Connected before the first setText, so "Old" is the first entry of changes. It is missing from
  // edits because Qt sends textEdited for the user's edits and not for setText.
  QObject::connect(box, &QLineEdit::textChanged, [&](const QString& t) { changes << t; });
  QObject::connect(box, &QLineEdit::textEdited, [&](const QString& t) { edits << t; });
  box->setText(QStringLiteral("Old"));
  // The paste replaces "Old" whole. The inner break becomes a blank, and the NUL and the break at
  // the end are dropped.
  pasteInto(box, QStringLiteral("Mary\nLou") + NUL + QStringLiteral("\n"));
  EXPECT_EQ(box->text(), QStringLiteral("Mary Lou"));
  // Just two entries: a third would mean that a handler had seen the raw text, or the box emptied,
  // on the way to the clean one.
  EXPECT_EQ(changes, (QStringList{QStringLiteral("Old"), QStringLiteral("Mary Lou")}));
  EXPECT_EQ(edits, QStringList{QStringLiteral("Mary Lou")});
  // One message for the whole paste, though three control characters were in it.
  EXPECT_EQ(prompter.texts(), QStringList{ControlCharactersMessage()});
  // A clean paste and typing tell nothing.
  prompter.clear();
  pasteInto(box, QStringLiteral("Ann"));
  QTest::keyClicks(box, QStringLiteral(" Lee"));
  // Gives a message put off to the event loop its chance to appear, so that the empty list below
  // means something.
  QCoreApplication::processEvents();
  EXPECT_EQ(box->text(), QStringLiteral("Ann Lee"));
  EXPECT_TRUE(prompter.texts().isEmpty());
  // Text set by code is shown as it is.
  box->setText(QStringLiteral("a\tb"));
  QCoreApplication::processEvents();
  EXPECT_EQ(box->text(), QStringLiteral("a\tb"));
  EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(ControlCharactersTest, EveryKindOfBoxKeepsTheRule) {
  // One text for all the boxes: the NUL goes, \r\n counts as one break, and the last break is
  // dropped in one line but kept in the box of many lines.
  const QString pasted = QStringLiteral("Hay") + NUL + QStringLiteral("\r\nBales\n");
  pasteInto(plain, pasted);
  EXPECT_EQ(plain->text(), QStringLiteral("Hay Bales"));
  pasteInto(combo, pasted);
  EXPECT_EQ(combo->Text(), QStringLiteral("Hay Bales"));
  pasteInto(lines, pasted);
  EXPECT_EQ(lines->toPlainText(), QStringLiteral("Hay\nBales\n"));
  lines->setPlainText(QStringLiteral("a\tb"));  // set by code: as it is
  EXPECT_EQ(lines->toPlainText(), QStringLiteral("a\tb"));
  // A grid cell takes what its editor keeps.
  grid->setCell(1, 1);
  // Opens the editor on the grid's current cell, so the cell has to be set first.
  sync->open();
  pasteInto(cellEditor, pasted);
  EXPECT_EQ(cellEditor->text(), QStringLiteral("Hay Bales"));
  EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("Hay Bales"));
  // Four pastes, four messages: the plain box, the combo, the box of many lines and the cell
  // editor. The setPlainText between them adds none. This is counted before the input box gets its
  // text, so that box has no part in the number.
  EXPECT_EQ(prompter.texts(), QStringList(4, ControlCharactersMessage()));
  // The input box of the program's prompter.
  const auto input = makeInputBox(QStringLiteral("Name?"), {}, {});
  // The dialog makes its own line edit, so it is found by its type. insert() stands in for the
  // paste here, putting the text in at the cursor.
  auto* field = input->findChild<QLineEdit*>();
  ASSERT_NE(field, nullptr);
  field->setFocus();
  field->insert(pasted);
  EXPECT_EQ(input->textValue(), QStringLiteral("Hay Bales"));
}

}  // namespace
