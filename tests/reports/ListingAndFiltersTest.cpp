#include <set>

#include "StatementBooks.h"
#include "platform/db/Recordset.h"
#include "reports/ReportQueries.h"
#include "reports/TransactionListing.h"

namespace qv::reports::test {
namespace {

using qv::db::Value;

class ListingTest : public StatementBooks {
 protected:
  void SetUp() override {
    StatementBooks::SetUp();
    receipt(1, day(2026, 1, 5), 100, "Sales Crops and Grain", "O'Brien Grain");
    purchase(2, day(2026, 1, 6), 50, "Feed Purchased", "Feed Mill");
    post(3, "Credit On Account", day(2026, 1, 7), {"Cash", "Cash", "CR", 10, " ", "Checking"},
         {{"Farm", "Feed Purchased", "DB", 10, " ", " ", "SEED*lot"}}, "Feed Millers");
    post(4, "POS Sale", day(2026, 1, 8), {"Cash", "Cash", "DB", 5, " ", "Checking"},
         {{"Farm", "Sales Crops and Grain", "CR", 5}}, "Walk In");
    post(5, "Beginning", day(2026, 1, 1), {"Farm", "Raised Crops Inventory", "DB", 1},
         {{"Farm", "Retained Earnings", "CR", 1}}, "Opening");
  }
  std::set<long> marked() {
    std::set<long> out;
    auto rs = books().openRecordset("Select [Transaction] from Details where UseMe = True");
    for (; !rs->EOF(); rs->MoveNext()) out.insert(static_cast<long>(rs->field(0).toInt()));
    return out;
  }
  ListingChoice none() {
    ListingChoice c;
    for (QString* s :
         {&c.entity, &c.account, &c.enterprise, &c.group, &c.vendor, &c.reference, &c.comment})
      *s = QStringLiteral(" ");
    return c;
  }
};

TEST_F(ListingTest, NothingTickedNoLimitTakesTheTwelveTypes) {
  ListingChoice c = none();
  MarkListingSelection(books(), c);
  EXPECT_EQ(marked(), (std::set<long>{1, 2, 3}));
  for (int b = 1; b <= 12; ++b) EXPECT_TRUE(c.ticked[static_cast<size_t>(b)]) << b;
  EXPECT_FALSE(c.ticked[13]);
  EXPECT_EQ(count("Select * from Records where UseMe = True"), 0);
  c = none();
  c.ticked[13] = true;
  MarkListingSelection(books(), c);
  EXPECT_EQ(marked(), (std::set<long>{1, 2, 3, 4}));
}

TEST_F(ListingTest, EntityLimitTakesHeadersAndLines) {
  ListingChoice c = none();
  c.entity = QStringLiteral("Farm");
  MarkListingSelection(books(), c);
  // Beginning balances have no box and are not excluded; the POS type's box is unticked.
  EXPECT_EQ(marked(), (std::set<long>{1, 2, 3, 5}));
  EXPECT_EQ(count("Select * from Records where UseMe = True"), 5);
}

TEST_F(ListingTest, VendorIsExactAfterThePrefixAndApostrophesAreText) {
  ListingChoice c = none();
  c.vendor = QStringLiteral("Feed Mill");
  MarkListingSelection(books(), c);
  EXPECT_EQ(marked(), (std::set<long>{2}));
  c = none();
  c.vendor = QStringLiteral("Feed");
  MarkListingSelection(books(), c);
  EXPECT_TRUE(marked().empty());
  c = none();
  c.vendor = QStringLiteral("O'Brien Grain");
  MarkListingSelection(books(), c);
  EXPECT_EQ(marked(), (std::set<long>{1}));
}

TEST_F(ListingTest, CommentPrefixIsLiteral) {
  ListingChoice c = none();
  c.comment = QStringLiteral("seed*");
  MarkListingSelection(books(), c);
  EXPECT_EQ(marked(), (std::set<long>{3}));
  c = none();
  c.comment = QStringLiteral("SEEDx");
  MarkListingSelection(books(), c);
  EXPECT_TRUE(marked().empty());
  c = none();
  c.comment = QStringLiteral("S?ED");
  MarkListingSelection(books(), c);
  EXPECT_TRUE(marked().empty());
}

TEST_F(ListingTest, UntickedTypeIsExcludedWithALimit) {
  ListingChoice c = none();
  c.ticked[1] = true;
  c.account = QStringLiteral("Feed Purchased");
  MarkListingSelection(books(), c);
  EXPECT_TRUE(marked().empty());
  c.ticked[3] = true;
  MarkListingSelection(books(), c);
  EXPECT_EQ(marked(), (std::set<long>{3}));
}

TEST_F(ListingTest, FilterLists) {
  books().execute(
      "INSERT INTO Details ([Transaction], Type, Name) VALUES (9, 'Receipts', 'Blank')");
  books().execute(
      "INSERT INTO Enterprises (Entity, Enterprise, Visible) VALUES ('Farm', 'Corn', True)");
  books().execute(
      "INSERT INTO Enterprises (Entity, Enterprise, Visible) VALUES ('Farm', 'Beans', True)");
  EXPECT_EQ(PayeeNames(books()),
            (QStringList{"Feed Mill", "Feed Millers", "O'Brien Grain", "Opening", "Walk In"}));
  EXPECT_EQ(EnterprisesOf(books(), QStringLiteral("Farm"), true), (QStringList{"Beans", "Corn"}));
  EXPECT_EQ(LineComments(books()), (QStringList{"SEED*lot"}));
  EXPECT_TRUE(ListEntities(books()).contains(QStringLiteral("Farm")));
  EXPECT_EQ(GroupsOf(books(), QStringLiteral("Cash"), QStringLiteral("Cash"), true).first(),
            QStringLiteral("Cash"));
  EXPECT_FALSE(HasPosAccounts(books()));
  addAccount("Farm", "POS Register", "Asset", "DB", "Asst");
  EXPECT_TRUE(HasPosAccounts(books()));
}

TEST_F(ListingTest, ByAccountQueriesListEveryRowOfThePeriodWithItsPayee) {
  ByAccountQueries(books(), day(2026, 1, 5), day(2026, 1, 7));
  ByAccountPeriodQueries(books(), day(2026, 1, 5), day(2026, 1, 7), true);
  std::array<QString, 8> f;
  f.fill(QStringLiteral(" "));
  f[0] = QStringLiteral("O'Brien Grain");
  CreateTranByAcct(books(), f);
  auto rs = books().openRecordset("TranByAcct");
  long n = 0;
  for (; !rs->EOF(); rs->MoveNext(), ++n) EXPECT_EQ(rs->field("Name").toString(), "O'Brien Grain");
  EXPECT_EQ(n, 2);
  f[0] = QStringLiteral(" ");
  CreateTranByAcct(books(), f);
  EXPECT_EQ(count("Select * from TranByAcct"), 6);
}

}  // namespace
}  // namespace qv::reports::test
