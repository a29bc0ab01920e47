/*
 * Calls the functions behind the set-up screens directly on a copy of the sample books and reads
 * the result back, with no screen involved. The tests pin down how names are matched. Adding and
 * deleting an enterprise accept another spelling of the stored name, while switching an enterprise
 * or account on or off needs the name exactly as stored. Entity names differ by case, so Farm and
 * farm keep separate lists. The last test saves a business year to the settings file and reads
 * both dates back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "books/AccountShowHide.h"
#include "books/BusinessYearSave.h"
#include "books/EnterpriseFile.h"
#include "books/OpeningNames.h"
#include "platform/basic/Date.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/SampleYear.h"
#include "support/TempDir.h"

namespace {

using qv::books::AccountShown;
using qv::books::EnterpriseShown;
using qv::db::Database;
using qv::db::Value;

// Each test starts from a new copy of the books with the sample year taken out, so a list can be
// compared whole and not searched for the rows a test added.
class SetupFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    books_ = Database::open(dir_.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "B.MDB"));
    qv::test::RemoveSampleYear(*books_);
  }
  qv::test::TempDir dir_;
  std::shared_ptr<Database> books_;
};

// Every add of an enterprise or a group (the enterprises screen, opening balances) returns the
// name as the books keep it, found however it is typed, for the screen to show and save.
TEST_F(SetupFiles, TheAddsReturnTheNameAsStored) {
  // Takes the place of the question box and answers Yes whatever is asked, so the two Confirm
  // functions go on to the add without a user.
  const auto yes = [](const QString&, qv::forms::Buttons, qv::forms::Icon, const QString&,
                      qv::forms::DefaultButton) { return qv::forms::Answer::Yes; };
  const QString cafe = QString::fromUtf16(u"Caf\u00E9 Probe");
  // The first spelling is the one that adds; the rest must find it, so the order counts. It has a
  // separate accent mark, two inner blanks and one at the end, and is stored with a single
  // accented letter, one blank and no blank at the end. The others differ by case, a no-break
  // space or a zero-width space.
  struct Case {
    QString typed;
    bool added;
  } cases[] = {
      {QString::fromUtf16(u"Cafe\u0301  Probe "), true},
      {QString::fromUtf16(u"CAF\u00C9 PROBE"), false},
      {QString::fromUtf16(u"Caf\u00E9\u00A0Probe"), false},
      {QString::fromUtf16(u"Caf\u00E9 Pro\u200Bbe"), false},
      {QString::fromUtf16(u"caf\u00E9 probe"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    const qv::books::EnterpriseAdd added = qv::books::AddEnterprise(*books_, "Farm", c.typed);
    EXPECT_EQ(added.Added, c.added);
    EXPECT_EQ(added.Name, cafe);
    // AddEnterprise has just made sure the name is there, so this adds nothing even for the first
    // spelling, yet it still hands back the stored name.
    const qv::books::NameResult opening =
        qv::books::ConfirmNewEnterprise(*books_, "Farm", c.typed, yes);
    EXPECT_FALSE(opening.Added);
    EXPECT_EQ(opening.Name, cafe);
    // Groups are kept apart from enterprises, so the first spelling is new here as well and Added
    // follows the same column of the table.
    const qv::books::GroupResult group =
        qv::books::ConfirmNewGroup(*books_, "Cash", "Cash", c.typed, " ", yes);
    EXPECT_EQ(group.Added, c.added);
    EXPECT_EQ(group.Name, cafe);
  }
  EXPECT_EQ(qv::books::ReadEnterprises(*books_, "Farm"),
            (std::vector<EnterpriseShown>{{cafe, true}}));
  // Deleting folds the spelling the same way: capitals and a no-break space still find the stored
  // name.
  EXPECT_TRUE(
      qv::books::DeleteEnterprise(*books_, "Farm", QString::fromUtf16(u"CAF\u00C9\u00A0PROBE")));
  EXPECT_TRUE(qv::books::ReadEnterprises(*books_, "Farm").empty());
}

TEST_F(SetupFiles, AnEnterpriseIsAddedShownOncePerEntityAndDeletedByName) {
  EXPECT_TRUE(qv::books::AddEnterprise(*books_, "Farm", "Corn"));
  EXPECT_FALSE(qv::books::AddEnterprise(*books_, "Farm", "CORN"));  // the books' compare
  EXPECT_TRUE(qv::books::AddEnterprise(*books_, "farm", "Corn"));   // another entity
  EXPECT_TRUE(qv::books::AddEnterprise(*books_, "Farm", "Hogs"));
  EXPECT_EQ(qv::books::ReadEnterprises(*books_, "Farm"),
            (std::vector<EnterpriseShown>{{"Corn", true}, {"Hogs", true}}));

  qv::books::SetEnterpriseVisible(*books_, "Farm", "CORN", false);  // not the stored name
  qv::books::SetEnterpriseVisible(*books_, "Farm", "Hogs", false);
  EXPECT_EQ(qv::books::ReadEnterprises(*books_, "Farm"),
            (std::vector<EnterpriseShown>{{"Corn", true}, {"Hogs", false}}));

  // Unlike the switch above, which left Corn shown when given CORN, the delete matches without
  // regard to case. The second call finds nothing and reports false.
  EXPECT_TRUE(qv::books::DeleteEnterprise(*books_, "Farm", "corn"));
  EXPECT_FALSE(qv::books::DeleteEnterprise(*books_, "Farm", "corn"));
  EXPECT_EQ(qv::books::ReadEnterprises(*books_, "Farm"),
            (std::vector<EnterpriseShown>{{"Hogs", false}}));
  EXPECT_EQ(qv::books::ReadEnterprises(*books_, "farm"),
            (std::vector<EnterpriseShown>{{"Corn", true}}));
  // The calls that were refused or found nothing must also have closed any transaction they began.
  EXPECT_FALSE(books_->inTransaction());
}

TEST_F(SetupFiles, AccountsComeByTypeThenAccountAndSwitchByTheirStoredName) {
  books_->execute("Delete * From Accounts");
  // The rows go in out of order, so the sorted list below can't come from the order of insertion.
  // One Income has trailing blanks, which must come back as stored.
  for (auto [type, account] : {std::pair{"Income  ", "b Sales"},
                               {"Asset", "Cash"},
                               {"Income", "A Grants"},
                               {"Expense", "Feed"}})
    books_->execute(
        "Insert Into Accounts (Entity, Type, Account, Visible) Values ('Farm', ?, ?, True)",
        {Value(type), Value(account)});
  // The same entity name in another case: this row must stay out of the list for Farm.
  books_->execute(
      "Insert Into Accounts (Entity, Type, Account, Visible) Values ('farm', 'Asset', 'X', True)");

  qv::books::SetAccountVisible(*books_, "Farm", "feed", false);  // not the stored name
  qv::books::SetAccountVisible(*books_, "Farm", "Cash", false);
  EXPECT_EQ(qv::books::ReadAccountVisibility(*books_, "Farm"),
            (std::vector<AccountShown>{{"Asset", "Cash", false},
                                       {"Expense", "Feed", true},
                                       {"Income", "A Grants", true},
                                       {"Income  ", "b Sales", true}}));
}

TEST_F(SetupFiles, TheBusinessYearIsStoredInItsRow) {
  auto settings = Database::open(dir_.copyFromProgram("Sample Farm/2CompanyDefault2.MDB", "S.MDB"));
  // A leap day as the beginning checks that the date is stored as given, not moved to 28 February
  // or 1 March.
  qv::books::SaveBusinessYear(*settings, qv::basic::Date{2024, 2, 29},
                              qv::basic::Date{2025, 2, 28});
  auto rs = settings->openRecordset("BusinessYear");
  // The first ten characters are the year, month and day; anything stored after them is left out
  // of the comparison.
  EXPECT_EQ(rs->field("BeginDate").toString().substr(0, 10), "2024-02-29");
  EXPECT_EQ(rs->field("EndDate").toString().substr(0, 10), "2025-02-28");
}

}  // namespace
