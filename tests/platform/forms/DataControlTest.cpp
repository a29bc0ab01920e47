#include <gtest/gtest.h>

#include "platform/forms/QtPrinting.h"

#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/ScriptedPrompter.h"
#include "platform/forms/TextBox.h"
#include "support/DatabaseTestSupport.h"
#include "support/FaultLoop.h"
#include "support/TempDir.h"
#include "support/qt/Wait.h"

using namespace qv::forms;
using qv::db::DbError;
using qv::db::Value;

namespace {

using qv::db::testing::errorOf;

// A screen with boxes bound to the Accounts table of a books file in a temporary folder
// (rows, in ID order: Cash 100.5 active 1/5/2024; Bank 250 inactive 12/31/2023; Feed -20
// active, no date).
class DataControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    books = qv::db::testing::makeBooks(dir);
    auto* layout = new QVBoxLayout(&window);
    data = new DataControl(&window);
    data->setObjectName("Data1");
    data->setDatabaseName(QString::fromStdString(dir.file("Books.MDB")));
    data->setRecordSource("Select * From Accounts Order By ID");
    account = makeControl<TextBox>(&window, "Text1");
    balance = makeControl<TextBox>(&window, "Text2");
    opened = makeControl<TextBox>(&window, "Text3");
    active = makeControl<QCheckBox>(&window, "Check1", "Active");
    shownDate = makeControl<QLabel>(&window, "Label1");
    for (QWidget* w :
         std::initializer_list<QWidget*>{account, balance, opened, active, shownDate}) {
      layout->addWidget(w);
    }
    data->bind(account, "Account");
    data->bind(balance, "Balance");
    data->bind(opened, "Opened");
    data->bind(active, "Active");
    data->bind(shownDate, "Opened", "mm, dd, yyyy");
    QObject::connect(data, &DataControl::Reposition, [this] { ++repositions; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, qv::test::kWaitLimitMs));
  }

  // The stored row of an account, read afresh.
  Value stored(const std::string& accountName, const std::string& field) {
    auto rs = books->openRecordset("Select * From Accounts Where Account = ?", {accountName});
    if (rs->EOF()) return Value("(no row)");
    return rs->field(field);
  }

  qv::test::TempDir dir;
  std::shared_ptr<qv::db::Database> books;
  QWidget window;
  DataControl* data = nullptr;
  TextBox* account = nullptr;
  TextBox* balance = nullptr;
  TextBox* opened = nullptr;
  QCheckBox* active = nullptr;
  QLabel* shownDate = nullptr;
  int repositions = 0;
};

}  // namespace

TEST_F(DataControlTest, BoundControlsShowTheCurrentRecordAndFollowTheMoves) {
  data->Refresh();
  EXPECT_EQ(repositions, 1);
  EXPECT_EQ(account->text(), "Cash");
  EXPECT_EQ(balance->text(), "100.5");
  EXPECT_EQ(opened->text(), "1/5/2024");
  EXPECT_TRUE(active->isChecked());
  EXPECT_EQ(shownDate->text(), "01, 05, 2024");
  EXPECT_FALSE(data->DataChanged(account));

  data->MoveNext();
  EXPECT_EQ(repositions, 2);
  EXPECT_EQ(account->text(), "Bank");
  EXPECT_FALSE(active->isChecked());
  data->MoveLast();
  EXPECT_EQ(account->text(), "Feed");
  EXPECT_EQ(opened->text(), "");

  // Past the last record the control stays at EOF, with empty boxes.
  data->MoveNext();
  EXPECT_TRUE(data->Recordset().EOF());
  EXPECT_EQ(account->text(), "");
  EXPECT_EQ(repositions, 4);

  EXPECT_TRUE(data->FindFirst("Account = ?", {"bank"}));
  EXPECT_EQ(account->text(), "Bank");
  EXPECT_FALSE(data->FindFirst("Account = 'Hay'"));
  EXPECT_EQ(account->text(), "Bank");
}

TEST_F(DataControlTest, EditsOfTheUserAreSavedWhenTheRecordIsLeft) {
  data->Refresh();
  account->setFocus();
  account->selectAll();
  QTest::keyClicks(account, "Cash Box");
  EXPECT_TRUE(data->DataChanged(account));
  balance->setText("1,234.50");  // by code: also a change
  active->setChecked(false);
  opened->setText("03, 07, 2024");
  data->MoveNext();

  EXPECT_EQ(account->text(), "Bank");
  EXPECT_EQ(stored("Cash Box", "Balance"), Value(1234.5));
  EXPECT_EQ(stored("Cash Box", "Active"), Value(0));
  EXPECT_EQ(stored("Cash Box", "Opened"), Value("2024-03-07"));
  EXPECT_EQ(stored("Cash", "Account"), Value("(no row)"));

  // Moving without a change writes nothing.
  data->MovePrevious();
  EXPECT_EQ(account->text(), "Cash Box");
  EXPECT_FALSE(data->anyDataChanged());
}

TEST_F(DataControlTest, UpdateRecordWritesANewRecordFromBoxesFilledByCode) {
  data->Refresh();
  data->AddNew();
  EXPECT_EQ(account->text(), "");
  account->setText("Seed");
  balance->setText(" ");  // one blank in a number box stores nothing
  data->UpdateRecord();
  EXPECT_EQ(stored("Seed", "Account"), Value("Seed"));
  EXPECT_TRUE(stored("Seed", "Balance").isNull());
  EXPECT_EQ(data->Recordset().editMode(), qv::db::Recordset::EditMode::None);
  data->Refresh();
  EXPECT_EQ(data->Recordset().RecordCount(), 4);
}

// The data control's own writes, a record changed in its boxes and a new one, with their 1st,
// 2nd, 3rd ... database step failing: each failure leaves the file as it was.
TEST_F(DataControlTest, ItsWritesAreWholeOrNotAtAll) {
  EXPECT_GE(qv::test::runFaultLoop({books.get()},
                                   [&] {
                                     data->Refresh();
                                     balance->setText("99.5");
                                     data->UpdateRecord();
                                   }),
            2);
  EXPECT_EQ(stored("Cash", "Balance"), Value(99.5));
  EXPECT_GE(qv::test::runFaultLoop({books.get()},
                                   [&] {
                                     data->Refresh();
                                     data->AddNew();
                                     account->setText("Seed");
                                     data->UpdateRecord();
                                   }),
            2);
  EXPECT_EQ(stored("Seed", "Account"), Value("Seed"));
}

TEST_F(DataControlTest, ARefusedSaveLeavesTheRecordAsStoredAndTheControlWhereItWas) {
  struct Case {
    const char* name;
    TextBox* box;
    QString text;
    int error;
  };
  data->Refresh();
  const Case cases[] = {
      {"text longer than its field", account, QString(31, QLatin1Char('x')), 3163},
      {"a word in a number field", balance, "abc", 3421},
      {"no date in a date field", opened, "13/45/25", 3421},
      {"an account that exists", account, "Bank", qv::db::err::DuplicateKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data->CancelUpdate();
    c.box->setText(c.text);
    EXPECT_EQ(errorOf([&] { data->MoveNext(); }), c.error);
    EXPECT_EQ(stored("Cash", "Balance"), Value(100.5));
    EXPECT_EQ(data->Recordset().AbsolutePosition(), 0);
    EXPECT_EQ(data->Recordset().editMode(), qv::db::Recordset::EditMode::None);
    EXPECT_EQ(c.box->text(), c.text);  // what was typed is not lost
  }
}

TEST_F(DataControlTest, AReadOnlyControlSavesNothing) {
  data->setReadOnly(true);
  data->Refresh();
  account->setText("Changed");
  data->MoveNext();
  EXPECT_EQ(stored("Cash", "Account"), Value("Cash"));
  EXPECT_EQ(errorOf([&] { data->UpdateRecord(); }), qv::db::err::ReadOnly);
}

TEST_F(DataControlTest, RecordsetOpensOnFirstUseAndABadSourceIsAnError) {
  EXPECT_FALSE(data->isOpen());
  EXPECT_EQ(data->Recordset().RecordCount(), 3);
  EXPECT_EQ(account->text(), "Cash");
  data->setRecordSource("Select * From Accounts Where Balance > ? Order By Balance", {Value(0)});
  data->Refresh();
  EXPECT_EQ(account->text(), "Cash");
  EXPECT_EQ(data->Recordset().RecordCount(), 2);

  data->setRecordSource("Select * From Nowhere");
  EXPECT_NE(errorOf([&] { data->Refresh(); }), 0);
}

TEST_F(DataControlTest, BrowseGridShowsTheRowsAndMovesTheDataControlWhenPicked) {
  auto* grid = makeControl<DbGrid>(&window, "DBGrid1");
  window.layout()->addWidget(grid);
  grid->setColumns({{"Account", "", 1500, ""},
                    {"Balance", "Amount", -1, "Fixed"},
                    {"Opened", "Date", -1, "mm, dd, yy"},
                    {"ID", "", 0, ""}});
  grid->setDataSource(data);
  int changes = 0;
  QString seen;
  QObject::connect(grid, &DbGrid::RowColChange, [&] {
    ++changes;
    seen = account->text();
  });

  data->Refresh();
  ASSERT_EQ(grid->rowCount(), 3);
  EXPECT_EQ(grid->caption(1), "Amount");
  EXPECT_EQ(grid->caption(0), "Account");
  EXPECT_EQ(grid->cellText(0, 1), "100.50");
  EXPECT_EQ(grid->cellText(1, 2), "12, 31, 23");
  EXPECT_EQ(grid->cellText(2, 0), "Feed");
  EXPECT_EQ(grid->table()->columnWidth(3), 0);
  EXPECT_EQ(grid->Row(), 0);
  EXPECT_EQ(changes, 1);  // the refresh moved to the first record

  // The user picks the third row: the data control moves first, then the handler runs.
  QTableWidget* table = grid->table();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                    table->visualRect(table->model()->index(2, 0)).center());
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(seen, "Feed");
  EXPECT_EQ(data->Recordset().AbsolutePosition(), 2);

  // Arrow keys pick rows too.
  table->setFocus();
  QTest::keyClick(table, Qt::Key_Up);
  EXPECT_EQ(seen, "Bank");
  EXPECT_EQ(changes, 3);
  QTest::keyClick(table, Qt::Key_Down);
  EXPECT_EQ(seen, "Feed");
  changes = 2;

  // Another column of the same row is a change too.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                    table->visualRect(table->model()->index(2, 1)).center());
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(grid->Col(), 1);

  // The grid follows moves of the data control, and shows saved edits.
  data->MoveFirst();
  EXPECT_EQ(grid->Row(), 0);
  EXPECT_EQ(changes, 4);
  account->setText("Petty Cash");
  data->UpdateRecord();
  EXPECT_EQ(grid->cellText(0, 0), "Petty Cash");
  EXPECT_EQ(grid->Row(), 0);
}

TEST_F(DataControlTest, APickThatCannotSaveTheRecordLeftStaysThere) {
  ScriptedPrompter prompter;
  ScopedPrompter installed(prompter);
  auto* grid = makeControl<DbGrid>(&window, "DBGrid1");
  window.layout()->addWidget(grid);
  grid->setDataSource(data);
  data->Refresh();
  account->setText("Bank");  // a duplicate of row 2
  QTableWidget* table = grid->table();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                    table->visualRect(table->model()->index(2, 0)).center());
  EXPECT_EQ(prompter.prompts().size(), 1u);
  EXPECT_EQ(data->Recordset().AbsolutePosition(), 0);
  EXPECT_EQ(grid->Row(), 0);
  EXPECT_EQ(account->text(), "Bank");
}

TEST_F(DataControlTest, ABoundComboShowsItsFieldAndSavesTheChosenItem) {
  auto* combo = makeControl<ComboBox>(&window, "ComboAccount");
  window.layout()->addWidget(combo);
  for (const char* item : {"Cash", "Bank", "Feed", "Seed"}) combo->AddItem(item);
  int changes = 0;
  QObject::connect(combo, &ComboBox::Change, [&] { ++changes; });
  data->unbind(account);
  data->bind(combo, "Account");
  data->Refresh();
  EXPECT_EQ(combo->Text(), "Cash");
  EXPECT_EQ(combo->ListIndex(), 0);
  EXPECT_EQ(changes, 1);  // the shown record is a change of its text

  combo->setListIndex(3);  // chosen as the user would
  data->MoveNext();
  EXPECT_EQ(stored("Seed", "Balance"), Value(100.5));
  EXPECT_EQ(combo->Text(), "Bank");
}

// A grid whose cells change in place writes a typed cell to its row's record at once, read as a
// bound box's text is read; a text no number field takes is told and written nowhere, and a
// read-only data control keeps its records.
TEST_F(DataControlTest, ACellChangedInPlaceIsWrittenToItsRecord) {
  ScriptedPrompter prompter;
  ScopedPrompter installed(prompter);
  auto* grid = makeControl<DbGrid>(&window, "DBGrid1");
  window.layout()->addWidget(grid);
  grid->setDataSource(data);
  grid->setColumns({{"Account", {}, -1, {}}, {"Balance", {}, -1, "0.00"}});
  data->Refresh();
  EXPECT_FALSE(grid->writeCell(1, 1, "75"));  // not allowed yet
  grid->setAllowUpdate(true);
  grid->setRow(2);
  EXPECT_TRUE(grid->writeCell(1, 1, "75.25"));
  EXPECT_EQ(stored("Bank", "Balance"), Value(75.25));
  EXPECT_EQ(grid->cellText(1, 1), "75.25");
  EXPECT_EQ(grid->Row(), 2);  // the grid stays where the user went
  EXPECT_TRUE(prompter.prompts().empty());
  EXPECT_FALSE(grid->writeCell(1, 1, "lots"));
  EXPECT_EQ(prompter.prompts().size(), 1u);
  EXPECT_EQ(stored("Bank", "Balance"), Value(75.25));
  data->setReadOnly(true);
  EXPECT_FALSE(grid->writeCell(0, 0, "Petty Cash"));
  EXPECT_EQ(stored("Cash", "Balance"), Value(100.5));
  EXPECT_EQ(grid->cellText(0, 0), "Cash");
}
