/*
 * Exercises a recordset, the cursor over the rows of a table, query or SELECT text, against a
 * small book of three accounts that is made anew for each test. A test typically opens a
 * recordset, moves or searches to a row, changes it through AddNew or Edit, setField and Update,
 * and then opens a second recordset to read what the table really holds. Errors are compared by
 * number, so the numbers are part of the behaviour kept here. Positions count from zero, and many
 * expectations depend on the order in which the three starting rows come back.
 */
#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "support/DatabaseTestSupport.h"

using namespace qv::db;
using namespace qv::db::testing;
using qv::test::TempDir;

namespace {

// Collects the Account of each row from first to last and leaves the recordset at EOF, so a caller
// must move again before reading a field. The count is tested first because MoveFirst on an empty
// recordset raises NoCurrentRecord.
std::vector<std::string> accounts(Recordset& rs) {
  std::vector<std::string> out;
  if (rs.RecordCount() == 0) return out;
  rs.MoveFirst();
  for (; !rs.EOF(); rs.MoveNext()) out.push_back(rs.field("Account").toString());
  return out;
}

// The test framework builds a new fixture for each test, so rows written by one test are not seen
// by the next.
class RecordsetTest : public ::testing::Test {
 protected:
  // Declared before the database because members are destroyed in reverse order: the fixture lets
  // go of the database before the folder object is destroyed.
  TempDir dir;
  // The tests lean on these rows, in table order: Cash (100.5, active, opened 2024-01-05), Bank
  // (over 200, not active, opened before 2024) and Feed (below zero but above -100, active, no
  // opening date).
  std::shared_ptr<Database> db = makeBooks(dir);
};

}  // namespace

// Sorted, the rows are Bank at 0, Cash at 1 and Feed at 2. One step beyond either end is allowed
// and leaves no current record; a second step the same way raises NoCurrentRecord, while a step
// back lands on the end row again.
TEST_F(RecordsetTest, NavigationAtTheEdges) {
  auto rs = db->openRecordset("Select * From Accounts Order By Account");
  EXPECT_FALSE(rs->BOF());
  EXPECT_EQ(rs->RecordCount(), 3);
  EXPECT_EQ(rs->AbsolutePosition(), 0);
  EXPECT_EQ(rs->field("Account").toString(), "Bank");
  rs->MovePrevious();
  EXPECT_TRUE(rs->BOF());
  EXPECT_EQ(rs->AbsolutePosition(), -1);
  EXPECT_EQ(errorOf([&] { rs->field("Account"); }), err::NoCurrentRecord);
  EXPECT_EQ(errorOf([&] { rs->MovePrevious(); }), err::NoCurrentRecord);
  rs->MoveNext();
  EXPECT_EQ(rs->field("Account").toString(), "Bank");
  rs->MoveLast();
  EXPECT_EQ(rs->field("Account").toString(), "Feed");
  EXPECT_EQ(rs->AbsolutePosition(), 2);
  rs->MoveNext();
  EXPECT_TRUE(rs->EOF());
  EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), err::NoCurrentRecord);
  rs->MovePrevious();
  EXPECT_EQ(rs->field("Account").toString(), "Feed");
  rs->setAbsolutePosition(1);
  EXPECT_EQ(rs->field("account").toString(), "Cash");
}

// With no rows, MoveFirst and reading a field raise an error, but a search does not: it only sets
// NoMatch, so callers can search without testing for rows first.
TEST_F(RecordsetTest, EmptyRecordsetIsAtBothEnds) {
  auto rs = db->openRecordset("Select * From Accounts Where Balance > 1000");
  EXPECT_TRUE(rs->BOF());
  EXPECT_TRUE(rs->EOF());
  EXPECT_EQ(rs->RecordCount(), 0);
  EXPECT_EQ(errorOf([&] { rs->MoveFirst(); }), err::NoCurrentRecord);
  EXPECT_EQ(errorOf([&] { rs->field("Account"); }), err::NoCurrentRecord);
  rs->FindFirst("Account = 'Cash'");
  EXPECT_TRUE(rs->NoMatch());
}

TEST_F(RecordsetTest, FieldsByNameAreCaseBlindAndKeepTheirTypes) {
  auto rs = db->openRecordset("accounts");
  rs->FindFirst("Account = 'Cash'");
  EXPECT_EQ(rs->field("ACCOUNT"), rs->field("account"));
  // The subscript form takes a bracketed name as well as a plain one.
  EXPECT_EQ((*rs)["[Balance]"].toDouble(), 100.5);
  EXPECT_EQ(rs->field("Active"), Value(-1));
  EXPECT_EQ(rs->field("Opened"), Value("2024-01-05"));
  EXPECT_TRUE(rs->field("Note").isNull());
  EXPECT_TRUE(rs->hasField("NOTE"));
  EXPECT_FALSE(rs->hasField("Amount"));
  EXPECT_EQ(errorOf([&] { rs->field("Amount"); }), err::ItemNotFound);
  // Six fields have the indexes 0 to 5, so 6 is the first index refused.
  EXPECT_EQ(rs->fieldCount(), 6);
  EXPECT_EQ(rs->fieldName(1), "Account");
  EXPECT_EQ(rs->fieldInfo(1).size, 30);
  EXPECT_EQ(errorOf([&] { rs->field(6); }), err::ItemNotFound);
}

TEST_F(RecordsetTest, FindMovesToMatchesOrKeepsThePlace) {
  // A fourth row gives some criteria a second match, so FindNext has something to find. It is not
  // active, which keeps it out of the Active = True searches.
  db->execute(
      "Insert Into Accounts (Account, Balance, Active, Opened) Values ('Cash Two', 5, 0, "
      "'2024-02-01')");
  // Sorting by ID puts the rows in the order they were added: Cash, Bank, Feed, Cash Two. The
  // expected lists follow that order.
  auto rs = db->openRecordset("Select * From Accounts Order By ID");
  struct Case {
    const char* criterion;
    std::vector<Value> params;
    std::vector<std::string> forward;  // FindFirst then FindNext until NoMatch
  } cases[] = {
      {"Account = 'cash'", {}, {"Cash"}},
      {"[Account] Like 'Cash*'", {}, {"Cash", "Cash Two"}},
      {"Balance > 0 And Active = True", {}, {"Cash"}},
      {"Active = False", {}, {"Bank", "Cash Two"}},
      {"Opened >= #1/1/2024#", {}, {"Cash", "Cash Two"}},
      {"Opened Is Null", {}, {"Feed"}},
      {"Accounts.Balance < ?", {Value(0)}, {"Feed"}},
      {"ID = 99", {}, {}},
      {"Account = '12'", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.criterion);
    // Starting from the last row shows that FindFirst searches from the top and not from the
    // current row.
    rs->MoveLast();
    std::vector<std::string> found;
    rs->FindFirst(c.criterion, c.params);
    // For the pattern 'Cash*' the loop collects Cash, then Cash Two, and the next FindNext sets
    // NoMatch. The current row is then still Cash Two, which is what the check after the loop
    // compares.
    while (!rs->NoMatch()) {
      found.push_back(rs->field("Account").toString());
      rs->FindNext(c.criterion, c.params);
    }
    EXPECT_EQ(found, c.forward);
    // No match leaves the current record where it was.
    EXPECT_FALSE(rs->EOF());
    if (!c.forward.empty()) {
      EXPECT_EQ(rs->field("Account").toString(), c.forward.back());
    }
  }
  // The active rows are Cash and Feed, so searching backward gives Feed, then Cash, then no match
  // with the place kept on Cash.
  rs->FindLast("Active = True");
  EXPECT_EQ(rs->field("Account").toString(), "Feed");
  rs->FindPrevious("Active = True");
  EXPECT_EQ(rs->field("Account").toString(), "Cash");
  rs->FindPrevious("Active = True");
  EXPECT_TRUE(rs->NoMatch());
  EXPECT_EQ(rs->field("Account").toString(), "Cash");
}

TEST_F(RecordsetTest, AddNewEditDeleteOnATable) {
  auto rs = db->openRecordset("Accounts");
  ASSERT_TRUE(rs->updatable());
  rs->AddNew();
  EXPECT_EQ(rs->editMode(), Recordset::EditMode::AddNew);
  EXPECT_EQ(rs->field("Balance"), Value(0));  // the default shows at once
  rs->setField("Account", "Seed");
  rs->setField("Active", true);
  // Text dates are read month first and a two-digit year is completed, so this is stored as
  // 2024-03-07.
  rs->setField("Opened", "3/7/24");
  rs->Update();
  EXPECT_EQ(rs->RecordCount(), 4);
  // LastModified is a position, here 3 after the starting rows 0 to 2, so it can be handed
  // straight to setAbsolutePosition to reach the added row.
  rs->setAbsolutePosition(rs->LastModified());
  EXPECT_EQ(rs->field("Account").toString(), "Seed");
  EXPECT_EQ(rs->field("ID").toInt(), 4);
  EXPECT_EQ(rs->field("Opened"), Value("2024-03-07"));

  rs->FindFirst("Account = 'Bank'");
  rs->Edit();
  rs->setField("Balance", "12.25");
  EXPECT_EQ(rs->field("Balance"), Value(12.25));  // the buffer shows the change
  rs->Update();
  EXPECT_EQ(rs->field("Balance"), Value(12.25));

  rs->FindFirst("Account = 'Cash'");
  // Delete does not move on: the position stays on the deleted row, where reading a field raises
  // 3167, until a move leaves it.
  rs->Delete();
  EXPECT_EQ(errorOf([&] { rs->field("Account"); }), 3167);
  rs->MoveNext();
  EXPECT_EQ(rs->field("Account").toString(), "Bank");  // the row after the deleted one

  // A second recordset reads the table afresh, so the check does not rest on what the first one
  // holds.
  auto check = db->openRecordset("Select * From Accounts Order By Account");
  EXPECT_EQ(accounts(*check), (std::vector<std::string>{"Bank", "Feed", "Seed"}));
  check->FindFirst("Account = 'Bank'");
  EXPECT_EQ(check->field("Balance").toDouble(), 12.25);
  check->FindFirst("Account = 'Seed'");
  EXPECT_EQ(check->field("Active"), Value(-1));
}

// Keeps memory bounded during long runs of additions. Added rows take positions after the three
// that were read: A0 is at 3, A10 at 13 and A4999 at 5002.
TEST_F(RecordsetTest, AddedRowsAreNotHeldInMemory) {
  auto rs = db->openRecordset("Accounts");
  EXPECT_EQ(rs->heldRowCount(), 3);
  const int added = 5000;
  // All the additions belong to one transaction, committed near the end. The reads before that go
  // through the same database object and already see the added rows.
  TransactionGuard guard(*db);
  for (int i = 0; i < added; ++i) {
    rs->AddNew();
    rs->setField("Account", "A" + std::to_string(i));
    rs->setField("Balance", i);
    rs->Update();
    EXPECT_EQ(rs->LastModified(), 3 + i);
  }
  // However many rows are added, the recordset holds what it read and the last one added.
  EXPECT_EQ(rs->heldRowCount(), 4);
  EXPECT_EQ(rs->RecordCount(), 3 + added);
  rs->setAbsolutePosition(rs->LastModified());
  EXPECT_EQ(rs->field("Account").toString(), "A4999");
  EXPECT_EQ(rs->field("ID").toInt(), 3 + added);

  // Added rows read back as they were stored, and can be found, edited and deleted.
  rs->setAbsolutePosition(3 + 10);
  EXPECT_EQ(rs->field("Account").toString(), "A10");
  EXPECT_EQ(rs->field("Balance").toDouble(), 10);
  rs->FindFirst("Account = 'a2500'");
  ASSERT_FALSE(rs->NoMatch());
  // The lower-case criterion finds A2500 at position 2503, so searches reach added rows that are
  // no longer held in memory.
  EXPECT_EQ(rs->AbsolutePosition(), 3 + 2500);
  rs->Edit();
  rs->setField("Note", "kept");
  rs->Update();
  EXPECT_EQ(rs->LastModified(), 3 + 2500);
  // After the deletion, moving forward gives A2501 and moving back gives A2499: the deleted row is
  // stepped over, and RecordCount falls from 5003 to 5002.
  rs->Delete();
  rs->MoveNext();
  EXPECT_EQ(rs->field("Account").toString(), "A2501");
  rs->MovePrevious();
  EXPECT_EQ(rs->field("Account").toString(), "A2499");
  EXPECT_EQ(rs->RecordCount(), 3 + added - 1);
  rs->MoveLast();
  EXPECT_EQ(rs->field("Account").toString(), "A4999");
  EXPECT_LE(rs->heldRowCount(), 4);

  // A full walk must also step over the deleted row and visit 5002 rows.
  long seen = 0;
  for (rs->MoveFirst(); !rs->EOF(); rs->MoveNext()) ++seen;
  EXPECT_EQ(seen, 3 + added - 1);
  auto check = db->openRecordset("Select Count(*) As N From Accounts Where Account Like 'A*'");
  EXPECT_EQ(check->field("N").toInt(), added - 1);
  guard.commit();
  // Requery reads the source again, so the added rows now count as rows read and all 5002 are
  // held.
  rs->Requery();
  EXPECT_EQ(rs->heldRowCount(), 3 + added - 1);
}

// Neither way of leaving an edit writes anything: CancelUpdate brings back the stored value, and
// moving during AddNew drops the new row without an error. The Requery at the end shows the table
// unchanged.
TEST_F(RecordsetTest, CancelUpdateAndMovingDropTheBuffer) {
  auto rs = db->openRecordset("Accounts");
  rs->Edit();
  rs->setField("Account", "Changed");
  rs->CancelUpdate();
  EXPECT_EQ(rs->field("Account").toString(), "Cash");
  rs->AddNew();
  rs->setField("Account", "Lost");
  rs->MoveNext();
  EXPECT_EQ(rs->editMode(), Recordset::EditMode::None);
  rs->Requery();
  EXPECT_EQ(accounts(*rs), (std::vector<std::string>{"Cash", "Bank", "Feed"}));
}

TEST_F(RecordsetTest, ASavedQueryOverOneTableWritesToTheTable) {
  db->createQueryDef(
      "Actives",
      "Select Account, Balance * 2 As Twice From Accounts Where Active = True Order By Account");
  auto rs = db->openRecordset("Actives");
  ASSERT_TRUE(rs->updatable());
  EXPECT_EQ(accounts(*rs), (std::vector<std::string>{"Cash", "Feed"}));
  rs->MoveFirst();
  rs->Edit();
  rs->setField("Account", "Petty Cash");
  // Twice is computed, so no column can take the value and 3164 is raised. The edit itself
  // survives the refusal, and the Update that follows still writes the new Account.
  EXPECT_EQ(errorOf([&] { rs->setField("Twice", 1); }), 3164);
  rs->Update();
  rs->AddNew();
  rs->setField("Account", "Hay");
  rs->Update();
  rs->MoveLast();
  rs->Delete();  // the added row sits at the end
  auto all = db->openRecordset("Select * From Accounts Order By Account");
  EXPECT_EQ(accounts(*all), (std::vector<std::string>{"Bank", "Feed", "Petty Cash"}));
  // Until this point the recordset keeps its own order, with added rows last. Reading again
  // applies the query's sort, so the renamed row now comes after Feed.
  rs->Requery();
  EXPECT_EQ(accounts(*rs), (std::vector<std::string>{"Feed", "Petty Cash"}));
}

TEST_F(RecordsetTest, SelectTextOverOneTableIsUpdatable) {
  // Only Cash and Bank have a balance above zero, hence the two rows.
  auto rs = db->openRecordset("Select * From Accounts As A Where A.Balance > ?", {Value(0)});
  ASSERT_TRUE(rs->updatable());
  EXPECT_EQ(rs->RecordCount(), 2);
  rs->Edit();
  rs->setField("Note", "checked");
  rs->Update();
  // Requery can take new parameter values for the same text: with 200 in place of 0, Cash at 100.5
  // drops out and Bank is left.
  rs->Requery({Value(200)});
  EXPECT_EQ(accounts(*rs), std::vector<std::string>{"Bank"});
  // A count of exactly one shows that the update reached the current row and no other that the
  // selection matched.
  auto check = db->openRecordset("Select Count(*) As N From Accounts Where [Note] = 'checked'");
  EXPECT_EQ(check->field("N").toInt(), 1);
}

// Screens select from a sorted saved query ("select * from SortedAccounts where ...") and
// add and edit through that selection; the rows reach the table under the query.
TEST_F(RecordsetTest, ASelectionFromASavedQueryOverOneTableWritesToTheTable) {
  db->createQueryDef("SortedAccounts", "Select * From Accounts Order By Account Desc");
  const char* sources[] = {
      "select * from SortedAccounts where Balance > -100",
      "Select Account, Note From SortedAccounts As S Where S.Balance > ?",
      "Select Account, Note From [SortedAccounts]",
  };
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    // The parameter is passed for each source, though only the second has a place for it.
    auto rs = db->openRecordset(source, {Value(-100)});
    ASSERT_TRUE(rs->updatable());
    rs->FindFirst("Account = 'Feed'");
    ASSERT_FALSE(rs->NoMatch());
    rs->Edit();
    // The source text serves as the note, so each pass writes a different value and the check
    // cannot succeed on what an earlier pass left.
    rs->setField("Note", source);
    rs->Update();
    auto check = db->openRecordset("Select Note From Accounts Where Account = 'Feed'");
    EXPECT_EQ(check->field("Note").toString(), source);
  }
  auto rs = db->openRecordset("select * from SortedAccounts where Account <> 'Cash'");
  // The saved query sorts descending, giving Feed, Cash, Bank; without Cash the first row is Feed.
  // Ascending order would have put Bank first.
  EXPECT_EQ(rs->field("Account").toString(), "Feed");  // the query's own order
  rs->AddNew();
  rs->setField("Account", "Hay");
  rs->Update();
  auto all = db->openRecordset("Select Count(*) As N From Accounts Where Account = 'Hay'");
  EXPECT_EQ(all->field("N").toInt(), 1);
}

// In each of these sources a result row does not stand for one row of one table, so AddNew, Edit
// and Delete are refused at the call itself, before any field is set.
TEST_F(RecordsetTest, JoinsGroupsAndDistinctAreNotUpdatable) {
  db->createTable("Groups", {textField("Account", 30), textField("Group", 20)});
  db->execute("Insert Into Groups (Account, [Group]) Values ('Cash', 'Money')");
  const char* sources[] = {
      "Select Accounts.Account, Groups.[Group] From Accounts Inner Join Groups On Accounts.Account "
      "= Groups.Account",
      "Select Account, Sum(Balance) As Total From Accounts Group By Account",
      "Select Distinct Active From Accounts",
      "Select Count(*) As N From Accounts",
      "Select Account From Accounts Union Select Account From Groups",
  };
  for (const char* s : sources) {
    SCOPED_TRACE(s);
    auto rs = db->openRecordset(s);
    EXPECT_FALSE(rs->updatable());
    EXPECT_EQ(errorOf([&] { rs->AddNew(); }), err::NotUpdatable);
    EXPECT_EQ(errorOf([&] { rs->Edit(); }), err::NotUpdatable);
    EXPECT_EQ(errorOf([&] { rs->Delete(); }), err::NotUpdatable);
  }
  // A recordset that cannot be updated can still be read and searched. Only Cash has a row in
  // Groups, so the join yields one row.
  auto join = db->openRecordset(sources[0]);
  EXPECT_EQ(join->field("Group").toString(), "Money");
  join->FindFirst("Group = 'money'");
  EXPECT_FALSE(join->NoMatch());
}

TEST_F(RecordsetTest, NullEmptyAndBlankStayApart) {
  auto rs = db->openRecordset("Accounts");
  const Value values[] = {Value(), Value(""), Value(" ")};
  const char* names[] = {"N1", "N2", "N3"};
  for (int i = 0; i < 3; ++i) {
    rs->AddNew();
    rs->setField("Account", names[i]);
    rs->setField("Note", values[i]);
    rs->Update();
  }
  // In a Like pattern # stands for one digit, so only N1, N2 and N3 match, and the sort lines them
  // up with the array of values.
  auto check = db->openRecordset(
      "Select Account, [Note] From Accounts Where Account Like 'N#' Order By Account");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(check->field("Note"), values[i]) << i;
    check->MoveNext();
  }
  // Counts of one here and below show that a comparison in SQL keeps the three notes apart too,
  // not only the reading of the field.
  auto blanks = db->openRecordset("Select Count(*) As N From Accounts Where [Note] = ' '");
  EXPECT_EQ(blanks->field("N").toInt(), 1);
  auto empties = db->openRecordset("Select Count(*) As N From Accounts Where [Note] = ''");
  EXPECT_EQ(empties->field("N").toInt(), 1);
}

TEST_F(RecordsetTest, YesNoAndDatesAreStoredInOneForm) {
  // Whatever form a yes/no value is given in, it is stored as -1 or 0: a plain 1 becomes -1, and
  // Null becomes 0.
  struct Case {
    Value given;
    Value stored;
  } yesNo[] = {{true, -1}, {false, 0}, {1, -1}, {0, 0}, {"True", -1}, {"False", 0}, {Value(), 0}};
  auto rs = db->openRecordset("Accounts");
  for (const Case& c : yesNo) {
    // The recordset is never moved, so every pass edits its first row, Cash, the row the check
    // then selects by name.
    rs->Edit();
    rs->setField("Active", c.given);
    rs->Update();
    auto check = db->openRecordset("Select Active From Accounts Where Account = 'Cash'");
    EXPECT_EQ(check->field("Active"), c.stored) << c.given.toString();
  }
  // Two-digit years fall in either century: 99 gives 1999 and 28 gives 2028. A time is kept only
  // where one was given, and unlike a yes/no field a date stays Null.
  struct DateCase {
    Value given;
    Value stored;
  } dates[] = {{"1/5/2024", "2024-01-05"},
               {"12/31/99", "1999-12-31"},
               {"2/29/28", "2028-02-29"},
               {"2024-03-01", "2024-03-01"},
               {"2024-03-01 13:45:00", "2024-03-01 13:45:00"},
               {"3/1/2024 1:45 PM", "2024-03-01 13:45:00"},
               {Value(), Value()}};
  for (const DateCase& c : dates) {
    rs->Edit();
    rs->setField("Opened", c.given);
    rs->Update();
    auto check = db->openRecordset("Select Opened From Accounts Where Account = 'Cash'");
    EXPECT_EQ(check->field("Opened"), c.stored) << c.given.toString();
  }
  rs->Edit();
  // A value that cannot be converted is refused by setField, without waiting for Update. There is
  // no month 13, and "lots" is not a number.
  EXPECT_EQ(errorOf([&] { rs->setField("Opened", "13/45/2024"); }), 3421);
  EXPECT_EQ(errorOf([&] { rs->setField("Balance", "lots"); }), 3421);
}

TEST_F(RecordsetTest, TextSizesAreEnforced) {
  auto rs = db->openRecordset("Accounts");
  rs->AddNew();
  rs->setField("Account", std::string(30, 'x'));
  rs->Update();
  rs->AddNew();
  // The field holds 30 characters, so 31 is the first length refused, and setField refuses it
  // before Update is reached.
  EXPECT_EQ(errorOf([&] { rs->setField("Account", std::string(31, 'y')); }), err::FieldTooSmall);
  // The file refuses it too, whatever way it comes in.
  EXPECT_EQ(errorOf([&] {
              db->execute("Insert Into Accounts (Account) Values (?)", {std::string(31, 'z')});
            }),
            err::FieldTooSmall);
  // Only the row of exactly 30 characters is counted, so neither refused text was stored, not even
  // cut short.
  auto check = db->openRecordset("Select Count(*) As N From Accounts Where Len(Account) >= 30");
  EXPECT_EQ(check->field("N").toInt(), 1);
}

TEST_F(RecordsetTest, TextSizesCountCharactersNotBytes) {
  const std::string name = "Soci\u00e9t\u00e9 Agricole \u00c9leveurs Unis";  // 30 characters
  // Makes sure the text can tell the two measures apart: its three accented letters take two bytes
  // each in UTF-8, so 30 characters are 33 bytes.
  ASSERT_GT(name.size(), 30u);
  auto rs = db->openRecordset("Accounts");
  rs->AddNew();
  rs->setField("Account", name);
  rs->Update();
  // Writes the same text through a statement, so the limit is also tried outside the recordset's
  // own check.
  db->execute("Update Accounts Set Account = ? Where Account = ?", {name + "", name});
  rs->AddNew();
  // One more letter makes 31 characters, which is refused.
  EXPECT_EQ(errorOf([&] { rs->setField("Account", name + "\u00fc"); }), err::FieldTooSmall);
  auto check = db->openRecordset("Select Account, Len(Account) As N From Accounts Where N = 30");
  ASSERT_FALSE(check->EOF());
  EXPECT_EQ(check->field("Account").text(), name);
}

// Account is a unique key compared without regard to case, so CASH collides with Cash. The refused
// row stays in the buffer, so the caller can correct one field and call Update again without
// another AddNew.
TEST_F(RecordsetTest, AFailedUpdateKeepsTheBufferAndWritesNothing) {
  auto rs = db->openRecordset("Accounts");
  rs->AddNew();
  rs->setField("Account", "CASH");  // the same key, whatever the case
  EXPECT_EQ(errorOf([&] { rs->Update(); }), err::DuplicateKey);
  EXPECT_EQ(rs->editMode(), Recordset::EditMode::AddNew);
  rs->setField("Account", "Cash 2");
  rs->Update();
  EXPECT_EQ(rs->RecordCount(), 4);
}

TEST_F(RecordsetTest, DeletingEveryRowInALoop) {
  // The limit of -100 lets in all three rows, Feed with its negative balance included.
  auto rs = db->openRecordset("Select * From Accounts Where Balance > ?", {Value(-100)});
  while (!rs->EOF()) {
    rs->Delete();
    // The move is needed after each Delete, because the position stays on the deleted row; after
    // the third it reaches EOF and the loop ends.
    rs->MoveNext();
  }
  auto check = db->openRecordset("Accounts");
  EXPECT_TRUE(check->EOF());
}

// The error depends on how the source is written: a bare name that matches nothing gives
// ObjectNotFound, while a SELECT naming the same thing gives TableNotFound.
TEST_F(RecordsetTest, AMissingSourceIsObjectNotFound) {
  EXPECT_EQ(errorOf([&] { db->openRecordset("ReconStuff"); }), err::ObjectNotFound);
  EXPECT_EQ(errorOf([&] { db->openRecordset("Select * From ReconStuff"); }), err::TableNotFound);
}
