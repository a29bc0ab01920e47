#include <gtest/gtest.h>

#include "platform/forms/QtPrinting.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>

#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/GridCellEditorSync.h"
#include "platform/forms/NumericFieldFormat.h"
#include "platform/forms/ScriptedPrompter.h"
#include "platform/forms/SixDigitDateEntry.h"
#include "platform/forms/TextBox.h"
#include "support/qt/Wait.h"

using namespace qv::forms;
using qv::basic::Date;

namespace {

const QString InvalidDate = QStringLiteral("You entered an invalid date.");

// Two boxes on an active window; the scripted prompter records the messages.
class EntryRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    box = makeControl<TextBox>(&window, "Text1");
    next = makeControl<TextBox>(&window, "Text2");
    layout->addWidget(box);
    layout->addWidget(next);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, qv::test::kWaitLimitMs));
  }

  // Types the text into the box and leaves it with Tab, as a user does.
  void typeAndLeave(TextBox* into, const QString& text) {
    into->setFocus();
    into->selectAll();
    if (text.isEmpty()) {
      QTest::keyClick(into, Qt::Key_Delete);
      into->setText(QString());
    } else {
      QTest::keyClicks(into, text);
    }
    QTest::keyClick(into, Qt::Key_Tab);
  }

  ScriptedPrompter prompter;
  ScopedPrompter installed{prompter};
  QWidget window;
  TextBox* box = nullptr;
  TextBox* next = nullptr;
};

// The figure to the cent as the books keep it: a plain decimal by its digits, any other text by
// its leading number, half a cent away from zero.
qv::basic::Money roundCents(const QString& text) {
  if (auto exact = qv::basic::Money::fromText(text.toStdString())) return *exact;
  return qv::basic::Money::fromDouble(qv::basic::Val(text.toStdString())).value();
}

}  // namespace

TEST(SixDigitDateRule, ReadsSixAndEightDigitDates) {
  struct Case {
    const char* typed;
    int digits;
    const char* shown;  // nullptr: not a date
  } cases[] = {
      {"010126", 6, "01, 01, 2026"},
      {"022924", 6, "02, 29, 2024"},  // a leap day
      {"022925", 6, nullptr},
      {"023024", 6, nullptr},
      {"130525", 6, nullptr},  // month 13
      {"134525", 6, nullptr},
      {"12345", 6, nullptr},  // five digits
      {"1234567", 6, nullptr},
      {"", 6, nullptr},
      {"ab0525", 6, nullptr},
      {"123199", 6, "12, 31, 1999"},
      {"010530", 6, "01, 05, 1930"},        // 30-99 are 1900s
      {"010529", 6, "01, 05, 2029"},        // 00-29 are 2000s
      {"1/5/25", 6, "01, 05, 2025"},        // six characters that are a date already
      {"01, 05, 2025", 6, "01, 05, 2025"},  // the shown form reads back
      {"3/7/2024", 6, "03, 07, 2024"},
      {"01052025", 8, "01, 05, 2025"},
      {"02292023", 8, nullptr},
      {"010525", 8, nullptr},  // six digits where eight are asked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto shown = SixDigitDateEntry::shownText(c.typed, c.digits);
    if (c.shown) {
      ASSERT_TRUE(shown.has_value());
      EXPECT_EQ(*shown, c.shown);
    } else {
      EXPECT_FALSE(shown.has_value()) << shown->toStdString();
    }
  }
  EXPECT_EQ(SixDigitDateEntry::shownText("030724", 6, "mm/dd/yyyy"), "03/07/2024");
}

// A date box takes the digits 0-9 alone and no sign anywhere in a date: six digits of another
// width or script, and a date with a sign inside, are no date.
TEST(SixDigitDateRule, TakesNoOtherDigitsAndNoSign) {
  for (const char* typed :
       {"\uFF10\uFF13\uFF13\uFF11\uFF12\uFF16", "\u0660\u0663\u0663\u0661\u0662\u0666", "1/-3/2026",
        "1/3/-2026", "1.3.-2026", "1/+3/2026", "03/31/-26"}) {
    SCOPED_TRACE(typed);
    EXPECT_FALSE(SixDigitDateEntry::read(QString::fromUtf8(typed)).has_value());
    EXPECT_FALSE(SixDigitDateEntry::read(QString::fromUtf8(typed), 8).has_value());
  }
  EXPECT_TRUE(SixDigitDateEntry::read("1-3-2026").has_value());
}

// A sign anywhere in a date makes it no date for every rule that reads one: the literal and
// stored dates' reading (and IsDate), a typed date's, and the date boxes' (six or eight digits,
// or a date typed with its separators). A dash is a sign beside a separator on either side, as
// a plus is anywhere; the dashes that part a date stand between its digits or letters.
TEST(DateSignRule, NoDateRuleReadsADateWithASignInIt) {
  const char* const signed_[] = {
      "1-/3/2026",   "1/3-/2026",    "1-/3-/2026",       "1-.3.2026", "1.3-.2026",
      "1-,3,2026",   "1- 3 2026",    "1-\t3-2026",       "01-/03/26", "2026-/01/03",
      "2026-01-/03", "Jan- 3, 2026", "January 3-, 2026", "3-Jan-/26", "1-/3/2026 10:30 PM",
      "1/-3/2026",   "1.3.-2026",    "1/3 -2026",        "1--3-2026", "1+/3/2026",
      "1/3+/2026",   "1+.3.2026",    "1/+3/2026",        "+1/3/2026", "1/3/2026+",
  };
  for (const char* text : signed_) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(qv::basic::parseDate(text).has_value());
    EXPECT_FALSE(qv::basic::IsDate(text));
    EXPECT_FALSE(qv::basic::parseTypedDate(text).has_value());
    EXPECT_FALSE(SixDigitDateEntry::read(QString::fromLatin1(text)).has_value());
    EXPECT_FALSE(SixDigitDateEntry::read(QString::fromLatin1(text), 8).has_value());
    EXPECT_FALSE(SixDigitDateEntry::shownText(QString::fromLatin1(text)).has_value());
  }
  for (const char* text :
       {"1-3-2026", "3-Jan-26", "Jan-3-2026", "2026-01-03", "1 / 3 / 2026", "1/3/2026 10:30 PM"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(qv::basic::parseDate(text).has_value());
    EXPECT_EQ(qv::basic::parseDate(text)->dateOnly(), (Date{2026, 1, 3}));
    EXPECT_TRUE(qv::basic::IsDate(text));
    EXPECT_TRUE(qv::basic::parseTypedDate(text).has_value());
    EXPECT_EQ(SixDigitDateEntry::read(QString::fromLatin1(text)), (Date{2026, 1, 3}));
  }
}

TEST_F(EntryRulesTest, DateBoxRewritesAValidDateWhenLeft) {
  Date accepted;
  SixDigitDateEntry::attach(box, {.accepted = [&](const Date& d) { accepted = d; }});
  typeAndLeave(box, "010126");
  EXPECT_EQ(box->text(), "01, 01, 2026");
  EXPECT_EQ(accepted, (Date{2026, 1, 1}));
  EXPECT_TRUE(next->hasFocus());
  EXPECT_TRUE(prompter.prompts().empty());

  // Leaving again keeps the shown form.
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_EQ(box->text(), "01, 01, 2026");
}

// A text that is no date is told once, and the box takes back the date it held; the focus goes
// on, and passing the box again says nothing.
TEST_F(EntryRulesTest, AnInvalidDateIsToldOnceAndTheBoxTakesBackWhatItHeld) {
  SixDigitDateEntry::attach(box);
  EXPECT_EQ(box->kind(), TextBox::Kind::Date);
  box->setText("01, 05, 2025");
  for (const char* typed : {"023024", "134525", "12345", "12x0", "-3/4/2026"}) {
    SCOPED_TRACE(typed);
    prompter.clear();
    typeAndLeave(box, typed);
    EXPECT_EQ(prompter.texts(), QStringList{InvalidDate});
    EXPECT_EQ(box->text(), "01, 05, 2025");
    EXPECT_TRUE(next->hasFocus());  // the user is not kept in the box
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(prompter.texts(), QStringList{InvalidDate});
  }
  // Emptied by the user, the box holds one blank, which is no date either.
  prompter.clear();
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_EQ(prompter.texts(), QStringList{InvalidDate});
  EXPECT_EQ(box->text(), "01, 05, 2025");
}

TEST_F(EntryRulesTest, DateBoxesWithTheirOwnSettings) {
  // Eight digits, its own message; checked as soon as eight are typed.
  SixDigitDateEntry::attach(
      box, {.digits = 8, .message = "You entered an invalid date", .checkOnChange = true});
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, "03072024");
  EXPECT_EQ(box->text(), "03, 07, 2024");
  EXPECT_TRUE(prompter.prompts().empty());

  // Eight digits that are no date are told at once; the box takes back the date it held,
  // selected to be typed over, and leaving it says nothing again.
  box->selectAll();
  QTest::keyClicks(box, "02302024");
  EXPECT_EQ(prompter.texts(), QStringList{"You entered an invalid date"});
  EXPECT_EQ(box->text(), "03, 07, 2024");
  EXPECT_EQ(box->selectedText(), "03, 07, 2024");
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_EQ(box->text(), "03, 07, 2024");
  EXPECT_EQ(prompter.texts(), QStringList{"You entered an invalid date"});
}

// A box left empty where that is no date typed yet says nothing; one never typed into is not read.
TEST_F(EntryRulesTest, AnEmptyDateBoxLeftAloneSaysNothing) {
  SixDigitDateEntry::attach(box, {.emptyLeftAlone = true});
  box->setText("01, 05, 2025");
  typeAndLeave(box, " ");
  EXPECT_EQ(box->text(), " ");
  SixDigitDateEntry::attach(next);
  next->setFocus();
  QTest::keyClick(next, Qt::Key_Tab);
  EXPECT_EQ(next->text(), "");
  EXPECT_TRUE(prompter.prompts().empty()) << prompter.texts().join('|').toStdString();
}

// A box read while typing reads only digits typed without separators: a date typed with its
// slashes is read whole when the box is left, never cut at its sixth character.
TEST_F(EntryRulesTest, ADateTypedWithItsSlashesIsReadWhenLeft) {
  SixDigitDateEntry::attach(box, {.checkOnChange = true});
  for (const char* typed : {"03/31/2026", "3/31/2026", "3/31/26", "03/31/26"}) {
    SCOPED_TRACE(typed);
    prompter.clear();
    typeAndLeave(box, typed);
    EXPECT_TRUE(prompter.prompts().empty()) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(box->text(), "03, 31, 2026");
    EXPECT_TRUE(next->hasFocus());
  }
  EXPECT_EQ(SixDigitDateEntry::split("03/31/"), "03/31/");
  EXPECT_EQ(SixDigitDateEntry::split("033126"), "03/31/26");
}

TEST_F(EntryRulesTest, SplitOnFocusOnlyPutsTheSlashesIn) {
  SixDigitDateEntry::attach(box, {.checkOnLeaving = false, .splitOnFocus = true});
  box->setText("130525");
  next->setFocus();
  box->setFocus();
  EXPECT_EQ(box->text(), "13/05/25");
  EXPECT_EQ(box->selectedText(), "13/05/25");
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_EQ(box->text(), "13/05/25");
  EXPECT_TRUE(prompter.prompts().empty());
}

TEST(NumericFieldRule, FormatsByTheBoxSettings) {
  struct Case {
    const char* typed;
    NumericFieldSettings settings;
    const char* shown;
  } cases[] = {
      {"12.345", {.round = roundCents, .format = "#0.00 "}, "12.35 "},
      {"-3.333", {.round = roundCents, .format = "#0.00 "}, "-3.33 "},
      {"1234", {.round = roundCents, .format = "#0.00 "}, "1234.00 "},
      {"12abc", {.round = roundCents, .format = "#0.00 "}, "12.00 "},
      {"abc", {.round = roundCents, .format = "#0.00 "}, "0.00 "},
      // The figure is shown as it is, half a cent away from zero on the typed digits.
      {"2.675", {.round = roundCents, .format = "#0.00 "}, "2.68 "},
      {"-1.005", {.round = roundCents, .format = "#0.00 "}, "-1.01 "},
      {"1.00499999999999999", {.round = roundCents, .format = "#0.00 "}, "1.00 "},
      {"9999999999999.99", {.round = roundCents, .format = "#,##0.00"}, "9,999,999,999,999.99"},
      {"-7.125", {.round = roundCents, .makePositive = true}, "7.13"},
      {"12.5", {}, "12.50"},
      {".5", {}, "0.50"},
      {"abc", {.notNumber = "600"}, "600.00"},
      {" ", {.notNumber = "0.00"}, "0.00"},
      {"-7.125", {.makePositive = true}, "7.13"},
      {"0.12345", {.format = "0.0000"}, "0.1235"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(NumericFieldFormat::formatted(c.typed, c.settings), c.shown);
  }
}

TEST_F(EntryRulesTest, NumberBoxIsFormattedAndRightAlignedWhenLeft) {
  int followUps = 0;
  NumericFieldFormat::attach(box, {.round = roundCents, .then = [&] { ++followUps; }});
  EXPECT_TRUE(box->alignment() & Qt::AlignRight);
  typeAndLeave(box, "12.345");
  EXPECT_EQ(box->text(), "12.35");
  EXPECT_EQ(followUps, 1);
  box->setText("99");  // text set by code is left as it is until the box is left
  EXPECT_EQ(box->text(), "99");
}

// A number box with a refusal is an amount box: a refused text is told once and the box takes
// back what it held, formatted, and the follow-up runs on it.
TEST_F(EntryRulesTest, ARefusedNumberIsToldOnceAndTheBoxTakesBackWhatItHeld) {
  int followUps = 0;
  NumericFieldFormat::attach(
      box, {.refusal =
                [](const QString& text) {
                  return text.contains('x') ? "\"" + text + "\" is no figure." : QString();
                },
            .round = roundCents,
            .format = "#0.00 ",
            .then = [&] { ++followUps; }});
  EXPECT_EQ(box->kind(), TextBox::Kind::Amount);
  typeAndLeave(box, "12.5");
  EXPECT_EQ(box->text(), "12.50 ");
  typeAndLeave(box, "12x0");
  EXPECT_EQ(prompter.texts(), QStringList{"\"12x0\" is no figure."});
  EXPECT_EQ(box->text(), "12.50 ");
  EXPECT_EQ(followUps, 2);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_EQ(prompter.texts().size(), 1);
}

namespace {

// A line grid with a units editor and a comment editor laid over it.
class GridCellEditorTest : public EntryRulesTest {
 protected:
  void SetUp() override {
    EntryRulesTest::SetUp();
    grid = makeControl<FlexGrid>(&window, "Grid1");
    window.layout()->addWidget(grid);
    grid->setCols(11);
    grid->setRows(3);
    units = makeControl<TextBox>(&window, "Text8");
    comment = makeControl<TextBox>(&window, "Text12");
    unitsSync = GridCellEditorSync::attach(
        grid, units, {.numeric = true, .afterCopy = [this](const QString& t) { copies << t; }});
    commentSync = GridCellEditorSync::attach(grid, comment, {.maxLength = 10});
    window.resize(900, 400);
  }

  FlexGrid* grid = nullptr;
  TextBox* units = nullptr;
  TextBox* comment = nullptr;
  GridCellEditorSync* unitsSync = nullptr;
  GridCellEditorSync* commentSync = nullptr;
  QStringList copies;
};

}  // namespace

TEST_F(GridCellEditorTest, EditorCopiesEveryKeystrokeAndFormatsTheCellWhenLeft) {
  grid->setTextMatrix(1, 4, "3");
  grid->setCell(1, 4);
  unitsSync->open();
  EXPECT_TRUE(units->isVisible());
  EXPECT_TRUE(units->hasFocus());
  EXPECT_EQ(units->selectedText(), "3");
  EXPECT_EQ(units->geometry(), grid->cellRect(&window));
  EXPECT_EQ(unitsSync->EditRow(), 1);
  EXPECT_EQ(unitsSync->EditCol(), 4);

  copies.clear();
  QTest::keyClicks(units, "12.5");
  EXPECT_EQ(copies, (QStringList{"1", "12", "12.", "12.5"}));
  EXPECT_EQ(grid->TextMatrix(1, 4), "12.5");

  // Leaving formats the cell it was opened on, even when the grid moved on meanwhile.
  grid->setCell(2, 10);
  next->setFocus();
  EXPECT_FALSE(units->isVisible());
  EXPECT_EQ(grid->TextMatrix(1, 4), "12.50");
  EXPECT_EQ(grid->ColAlignment(4), FlexGrid::Alignment::Right);
  EXPECT_EQ(grid->Row(), 2);  // the current cell is left as it was
}

TEST_F(GridCellEditorTest, TextThatIsNoNumberBecomesZero) {
  grid->setCell(2, 4);
  unitsSync->open();
  QTest::keyClicks(units, "12x");
  EXPECT_EQ(grid->TextMatrix(2, 4), "12x");
  next->setFocus();
  EXPECT_EQ(grid->TextMatrix(2, 4), "0.00");
}

TEST_F(GridCellEditorTest, CommentKeepsTheLastTextThatFits) {
  grid->setCell(1, 10);
  commentSync->open();
  QTest::keyClicks(comment, "Seed corn 2");  // eleven characters
  EXPECT_EQ(grid->TextMatrix(1, 10), "Seed corn ");
  next->setFocus();
  EXPECT_EQ(grid->TextMatrix(1, 10), "Seed corn ");  // comments are not formatted
  EXPECT_EQ(grid->ColAlignment(10), FlexGrid::Alignment::Left);
}

TEST_F(GridCellEditorTest, AnEditorOfOneColumnCopiesOnlyWhileItsColumnIsCurrent) {
  auto* amount = makeControl<TextBox>(&window, "Text21");
  GridCellEditorSync::attach(grid, amount, {.ownColumn = 4});
  grid->setCell(1, 5);
  amount->setText("40");
  EXPECT_EQ(grid->TextMatrix(1, 5), "");
  grid->setCol(4);
  amount->setText("41");
  EXPECT_EQ(grid->TextMatrix(1, 4), "41");
}
