#include <gtest/gtest.h>

#include <functional>

#include "platform/db/Recordset.h"
#include "reports/CashFlowBooks.h"
#include "reports/Report1099Payer.h"
#include "reports/Vendor1099Addresses.h"
#include "reports/Vendor1099Setup.h"
#include "reports/Vendor1099Totals.h"
#include "support/FaultLoop.h"

namespace qv::reports {
namespace {

using qv::db::Value;
using testing::TestBooks;
using Outcome = Vendor1099Totals::Outcome;

class Vendor1099Test : public ::testing::Test {
 protected:
  void vendor(const char* name, const char* ext, const char* fedId, bool use1099 = false,
              const char* zip = "93701", const char* address2 = " ") {
    const std::string key =
        std::string(ext) == " " ? std::string(name) : std::string(name) + "@" + ext;
    b.db().execute(
        "Insert Into VendorDescription (vIndex, VName, vType, VAddress1, VAddress2, VCity, "
        "VState, VZIP, VFederalID, Use1099, PaymentType) Values (?, ?, ?, '1 Main St', ?, "
        "'Fresno', 'CA', ?, ?, ?, '3')",
        {key, name, ext, address2, zip, fedId, use1099});
  }
  void templateLine(const char* key, const char* entity, const char* account,
                    bool use1099 = false) {
    b.db().execute(
        "Insert Into VendorDetails ([Index], Line, Entity, Account, Enterprise, [Group], "
        "Use1099) Values (?, 1, ?, ?, ' ', ' ', ?)",
        {key, entity, account, use1099});
  }
  // A payment to a vendor: the header on the bank, one shown line and one hidden companion.
  void pay(const char* name, const char* date, const char* account, double amount) {
    const int t = b.header("Purchases", date, name, "Cash", "Cash", "Checking", -amount);
    b.line(t, "Farm", account, amount);
    b.line(t, "Farm", account, amount, false);
  }
  double amountOf(const char* name) {
    auto rs = b.db().openRecordset("Select Amount from Datafor1099 where MyAD1 = ? or Name = ?",
                                   {name, name});
    return rs->EOF() ? -1 : rs->field(0).toDouble();
  }

  TestBooks b;
  Vendor1099Setup setup{b.db()};
  Vendor1099Totals totals{b.db()};
};

TEST_F(Vendor1099Test, OwnKeysOnlyWhenPuttingOnThe1099) {
  vendor("Vendor A", " ", "12-3456789");
  vendor("Vendor AB", " ", "98-7654321");
  templateLine("Vendor A", "Farm", "Seed");
  templateLine("Vendor AB", "Farm", "Seed");
  setup.PutOnThe1099(QStringLiteral("Vendor A"));
  EXPECT_EQ(setup.NamesOnThe1099(), QStringList{QStringLiteral("Vendor A")});
  EXPECT_EQ(b.number("Select Count(*) from VendorDetails where Use1099 = True"), 1);
  EXPECT_EQ(b.number("Select Count(*) from VendorDetails where [Index] = 'Vendor AB' and "
                     "Use1099 = True"),
            0);
  // Deselecting the key for one vendor leaves the other vendor's line alone.
  setup.PutOnThe1099(QStringLiteral("Vendor AB"));
  const auto lines = setup.AccountLines(QStringLiteral("Vendor A"));
  ASSERT_EQ(lines.size(), 1u);
  setup.SetAccountUse(QStringLiteral("Vendor A"), lines[0], false);
  EXPECT_EQ(b.number("Select Count(*) from VendorDetails where [Index] = 'Vendor AB' and "
                     "Use1099 = True"),
            1);
  EXPECT_EQ(Vendor1099Setup::AccountLineText(0, lines[0]), QStringLiteral("  0  Farm * Seed"));
}

TEST_F(Vendor1099Test, TotalsOverAndUnderTheMinimum) {
  vendor("Big Co", " ", "12-3456789", true);
  vendor("Small Co", " ", "22-3456789", true);
  vendor("Vendor A", " ", "32-3456789", true);
  vendor("Vendor AB", " ", "42-3456789", false);
  templateLine("Big Co", "Farm", "Seed", true);
  templateLine("Small Co", "Farm", "Seed", true);
  templateLine("Vendor A", "Farm", "Fuel", true);
  templateLine("Vendor AB", "Farm", "Seed", true);
  pay("Big Co", "2024-03-01", "Seed", 500);
  pay("Big Co", "2024-12-31", "Seed", 150);
  pay("Big Co", "2025-01-01", "Seed", 10000);  // next year
  pay("Big Co", "2024-06-01", "Fuel", 999);    // not a 1099 account of the vendor
  pay("Small Co", "2024-05-01", "Seed", 100);
  pay("Vendor A", "2024-05-01", "Fuel", 600);
  pay("Vendor AB", "2024-05-01", "Seed", 5000);  // not on the 1099
  // A refund credited to the 1099 account lowers the amount.
  const int t = b.header("Receipts", "2024-07-01", "Big Co", "Cash", "Cash", "Checking", 50);
  b.line(t, "Farm", "Seed", -50);

  EXPECT_EQ(totals.Run(2024, qv::basic::Money::whole(600)), Outcome::Ready);
  EXPECT_DOUBLE_EQ(amountOf("Big Co"), 600);  // 500 + 150 - 50: each line once
  EXPECT_DOUBLE_EQ(amountOf("Small Co"), 100);
  EXPECT_DOUBLE_EQ(amountOf("Vendor A"), 600);
  EXPECT_DOUBLE_EQ(amountOf("Vendor AB"), -1);
  EXPECT_EQ(b.number("Select Count(*) from TempRecordsfor1099Final"), 2);  // equal qualifies
  EXPECT_EQ(totals.Run(2024, qv::basic::Money::fromUnits(60001)), Outcome::NoneQualify);
}

// A vendor's amount is the exact sum of its cents: payments of 81.11, 83.64, 364.07, 2.29 and
// 68.89 are 600.00 and reach a minimum of 600.00 (a sum of doubles gives 599.9999999999999),
// and one cent less does not.
TEST_F(Vendor1099Test, CentsSplitOverPaymentsReachTheMinimumExactly) {
  vendor("Even Co", " ", "12-3456789", true);
  vendor("Short Co", " ", "22-3456789", true);
  templateLine("Even Co", "Farm", "Seed", true);
  templateLine("Short Co", "Farm", "Seed", true);
  for (double paid : {81.11, 83.64, 364.07, 2.29, 68.89}) {
    pay("Even Co", "2024-03-01", "Seed", paid);
    pay("Short Co", "2024-03-01", "Seed", paid);
  }
  const int t = b.header("Receipts", "2024-07-01", "Short Co", "Cash", "Cash", "Checking", 0.01);
  b.line(t, "Farm", "Seed", -0.01);
  EXPECT_EQ(totals.Run(2024, qv::basic::Money::whole(600)), Outcome::Ready);
  EXPECT_EQ(amountOf("Even Co"), 600.0);  // the very double of 600.00
  EXPECT_EQ(amountOf("Short Co"), 599.99);
  EXPECT_EQ(b.number("Select Count(*) from TempRecordsfor1099Final"), 1);
}

TEST(Vendor1099Minimum, TheBoxReadsByTheAmountRule) {
  const std::pair<const char*, const char*> shown[] = {
      {"", "600.00"},    {"abc", "600.00"},
      {"NaN", "600.00"}, {"12,345.67", "12345.67"},
      {"$5", "5.00"},    {"-0", "0.00"},
      {"2.675", "2.68"}, {"100000000000000000000", "100000000000000000000"},
      {"1,5", "1,5"},    {"1e3", "1e3"}};
  for (const auto& [typed, normal] : shown)
    EXPECT_EQ(Vendor1099Setup::NormalisedMinimum(QString::fromLatin1(typed)).toStdString(), normal)
        << typed;
  EXPECT_EQ(Vendor1099Setup::MinimumOf(QStringLiteral("100000000000000000000")).refusal,
            QStringLiteral("Minimum Amount for a Vendor to have a 1099: The number you entered "
                           "is too large to be kept to the cent."));
  EXPECT_EQ(
      Vendor1099Setup::MinimumOf(QStringLiteral("1,5")).refusal,
      QStringLiteral("Minimum Amount for a Vendor to have a 1099: \"1,5\" is not an amount."));
  EXPECT_EQ(Vendor1099Setup::MinimumOf(QStringLiteral("600.00")).figure,
            qv::basic::Money::whole(600));
}

TEST_F(Vendor1099Test, RunsThatFindNothingSaySo) {
  EXPECT_EQ(totals.Run(2024, qv::basic::Money::whole(600)), Outcome::NoVendors);
  EXPECT_TRUE(b.db().hasTable("Vendor1099"));
  EXPECT_FALSE(b.db().hasQuery("TempDetails"));
  vendor("Big Co", " ", "12-3456789", true);
  EXPECT_EQ(totals.Run(2024, qv::basic::Money::whole(600)), Outcome::NoData);
  templateLine("Big Co", "Farm", "Seed", false);
  pay("Big Co", "2024-03-01", "Seed", 5000);
  EXPECT_EQ(totals.Run(2024, qv::basic::Money::whole(600)), Outcome::NoneQualify);
}

TEST_F(Vendor1099Test, AddressBlockAndMissingVendor) {
  vendor("Big Co", " ", "12-3456789", true, "93701", "Suite 5");
  vendor("Plain Co", " ", "22-3456789", true);
  vendor("Short Id", " ", "1234", true);
  for (const char* v : {"Big Co", "Plain Co", "Short Id"}) templateLine(v, "Farm", "Seed", true);
  pay("Big Co", "2024-03-01", "Seed", 700);
  pay("Plain Co", "2024-03-01", "Seed", 700);
  pay("Short Id", "2024-03-01", "Seed", 700);
  EXPECT_EQ(totals.Run(2024, qv::basic::Money::whole(600)), Outcome::Ready);
  auto rs = b.db().openRecordset("Select * from Datafor1099 Order By MyAD1");
  ASSERT_EQ(rs->RecordCount(), 2);
  EXPECT_EQ(rs->field("Name").toString(), "Big Co");
  EXPECT_EQ(rs->field("MyAD1").toString(), "1 Main St");
  EXPECT_EQ(rs->field("MyAD2").toString(), "Suite 5");
  EXPECT_EQ(rs->field("MyAD3").toString(), "Fresno, CA  93701");
  EXPECT_EQ(rs->field("PaymentType").toString(), "3");
  rs->MoveNext();
  EXPECT_EQ(rs->field("Name").toString(), " ");
  EXPECT_EQ(rs->field("MyAD1").toString(), "Plain Co");
  EXPECT_EQ(rs->field("MyAD2").toString(), "1 Main St");
  EXPECT_EQ(totals.namesWithoutVendor(), QStringList{QStringLiteral("Short Id")});
}

TEST_F(Vendor1099Test, AddressConflictsAndTheirResolution) {
  vendor("Acme", " ", "12-3456789", false, "93701");
  vendor("Acme", "North", "12-3456789", false, "93702");
  vendor("Beta", " ", "22-3456789");
  vendor("Beta", "East", "22-3456789");
  vendor("Cole", " ", "32-3456789", false, "1");
  vendor("Cole", "X", "32-3456789", false, "2");
  EXPECT_TRUE(setup.CheckVendorAddresses());
  Vendor1099Addresses sync(b.db());
  EXPECT_EQ(sync.FindVendorsToSynchronize(),
            (QStringList{QStringLiteral("Acme"), QStringLiteral("Cole")}));
  const auto choices = sync.FieldChoices(QStringLiteral("Acme"));
  EXPECT_EQ(choices[0].size(), 1);
  EXPECT_EQ(choices[4].size(), 2);  // ZIP
  std::array<QString, 6> values = {choices[0][0], choices[1][0],           choices[2][0],
                                   choices[3][0], QStringLiteral("93702"), choices[5][0]};
  EXPECT_TRUE(sync.Update(QStringLiteral("Acme"), values).isEmpty());
  EXPECT_EQ(sync.FindVendorsToSynchronize(), QStringList{QStringLiteral("Cole")});
  // A value too long for its field changes nothing.
  values[4] = QStringLiteral("123456789012345");
  EXPECT_FALSE(sync.Update(QStringLiteral("Cole"), values).isEmpty());
  EXPECT_EQ(b.number("Select Count(*) from VendorDescription where VName = 'Cole' and VZIP = "
                     "'1'"),
            1);
}

TEST_F(Vendor1099Test, NormalisesFieldsAndMinimum) {
  b.db().execute(
      "Insert Into VendorDescription (vIndex, VName, vType, PaymentType) Values ('X', 'X', ' ', "
      "' ')");
  setup.NormaliseVendorFields();
  EXPECT_EQ(b.number("Select Count(*) from VendorDescription where PaymentType = '0' and VZIP = "
                     "' ' and VFederalID = ' '"),
            1);
  EXPECT_EQ(Vendor1099Setup::NormalisedMinimum(QStringLiteral("")), QStringLiteral("600.00"));
  EXPECT_EQ(Vendor1099Setup::NormalisedMinimum(QStringLiteral("abc")), QStringLiteral("600.00"));
  EXPECT_EQ(Vendor1099Setup::NormalisedMinimum(QStringLiteral("1500")), QStringLiteral("1500.00"));
  EXPECT_EQ(Vendor1099Setup::NormalisedMinimum(QStringLiteral("$1,500")),
            QStringLiteral("1500.00"));
}

TEST_F(Vendor1099Test, YearsNewestFirst) {
  b.header("Receipts", "1998-05-01");
  b.header("Receipts", "2023-05-01");
  b.header("Receipts", "2024-05-01");
  b.header("Receipts", "2024-06-01");
  EXPECT_EQ(setup.Years(), (QStringList{QStringLiteral("2024"), QStringLiteral("2023")}));
}

// Books without a transaction yet offer their business year; once there are transactions,
// their years.
TEST_F(Vendor1099Test, ANewCompanysYearIsItsBusinessYear) {
  EXPECT_EQ(setup.Years(2026), QStringList{QStringLiteral("2026")});
  b.header("Receipts", "2024-05-01");
  EXPECT_EQ(setup.Years(2025), QStringList{QStringLiteral("2024")});
}

TEST_F(Vendor1099Test, PayerBlockAndThe1096Figures) {
  vendor("Big Co", " ", "12-3456789", true);
  templateLine("Big Co", "Farm", "Seed", true);
  pay("Big Co", "2024-03-01", "Seed", 612.5);
  ASSERT_EQ(totals.Run(2024, qv::basic::Money::whole(600)), Outcome::Ready);
  Report1099Payer payer(b.db());
  payer.EnsurePayerInfo();
  auto boxes = payer.Load();
  EXPECT_EQ(boxes[0], QStringLiteral(" "));
  boxes[0] = QStringLiteral("O'Neil Farms and a name of thirty-five");
  boxes[4] = QString();
  const auto t = payer.Finish(boxes);
  EXPECT_EQ(Report1099Payer::Message1096(t),
            QStringLiteral("For the 1096, Number of Forms =  1 and Total Dollars = 612.50"));
  auto rs = b.db().openRecordset("Select PName, Phone from TempPrint1099");
  EXPECT_EQ(rs->field("PName").toString(), "O'Neil Farms and a name of thi");
  EXPECT_EQ(rs->field("Phone").toString(), " ");
  EXPECT_EQ(payer.Load()[0], QStringLiteral("O'Neil Farms and a name of thi"));
  EXPECT_EQ(b.number("Select Count(*) from PayerInfo"), 1);
}

TEST_F(Vendor1099Test, EachSaveOfThe1099LandsWholeOrNotAtAll) {
  vendor("Big Co", " ", "12-3456789", false, "93701");
  vendor("Big Co", "North", "12-3456789", false, "93702");
  templateLine("Big Co", "Farm", "Seed", false);
  pay("Big Co", "2024-03-01", "Seed", 612.5);
  EXPECT_GT(qv::test::runFaultLoop({&b.db()}, [&] { setup.NormaliseVendorFields(); }), 1);
  EXPECT_GT(
      qv::test::runFaultLoop({&b.db()}, [&] { setup.PutOnThe1099(QStringLiteral("Big Co")); }), 1);
  Vendor1099Addresses sync(b.db());
  EXPECT_GT(qv::test::runFaultLoop({&b.db()}, [&] { sync.FieldChoices(QStringLiteral("Big Co")); }),
            2);
  const auto choices = sync.FieldChoices(QStringLiteral("Big Co"));
  std::array<QString, 6> values = {choices[0][0], choices[1][0],           choices[2][0],
                                   choices[3][0], QStringLiteral("93702"), choices[5][0]};
  EXPECT_GT(
      qv::test::runFaultLoop(
          {&b.db()}, [&] { ASSERT_TRUE(sync.Update(QStringLiteral("Big Co"), values).isEmpty()); }),
      1);
  EXPECT_GT(qv::test::runFaultLoop(
                {&b.db()},
                [&] { ASSERT_EQ(totals.Run(2024, qv::basic::Money::whole(600)), Outcome::Ready); }),
            5);
  Report1099Payer payer(b.db());
  payer.EnsurePayerInfo();
  auto boxes = payer.Load();
  boxes[0] = QStringLiteral("O'Neil Farms");
  EXPECT_GT(qv::test::runFaultLoop({&b.db()}, [&] { payer.Finish(boxes); }), 2);
  EXPECT_EQ(Report1099Payer::Message1096(payer.Finish(boxes)),
            QStringLiteral("For the 1096, Number of Forms =  1 and Total Dollars = 612.50"));

  // The set-up's other writes, and the queries its lists re-create, each whole.
  const auto line = setup.AccountLines(QStringLiteral("Big Co")).at(0);
  const std::vector<std::pair<const char*, std::function<void()>>> saves = {
      {"a key taken off", [&] { setup.SetAccountUse(QStringLiteral("Big Co"), line, false); }},
      {"the payment type", [&] { setup.SetPaymentType(QStringLiteral("Big Co"), "7"); }},
      {"the name taken off", [&] { setup.TakeOffThe1099(QStringLiteral("Big Co")); }},
      {"the address check", [&] { EXPECT_FALSE(setup.CheckVendorAddresses()); }},
      {"the years", [&] { EXPECT_EQ(setup.Years(), QStringList{QStringLiteral("2024")}); }},
      {"the names to synchronize", [&] { EXPECT_TRUE(sync.FindVendorsToSynchronize().isEmpty()); }},
      {"a name's choices", [&] { sync.FieldChoices(QStringLiteral("Big Co")); }},
  };
  for (const auto& [what, save] : saves) {
    SCOPED_TRACE(what);
    EXPECT_GE(qv::test::runFaultLoop({&b.db()}, save), 1);
  }
  EXPECT_EQ(setup.PaymentTypeOf(QStringLiteral("Big Co")), QStringLiteral("7"));
  EXPECT_TRUE(setup.NamesOnThe1099().isEmpty());
}

// The year's totals over their work tables and queries (made for the first time, then again),
// and the payer's boxes with the table made where it is missing: whole or not at all.
TEST_F(Vendor1099Test, TheTotalsAndThePayerLandWholeOrNotAtAll) {
  vendor("Big Co", " ", "12-3456789", true);
  templateLine("Big Co", "Farm", "Seed", true);
  pay("Big Co", "2024-03-01", "Seed", 612.5);
  for (int run = 0; run < 2; ++run)
    EXPECT_GT(
        qv::test::runFaultLoop(
            {&b.db()},
            [&] { EXPECT_EQ(totals.Run(2024, qv::basic::Money::whole(600)), Outcome::Ready); }),
        10);
  Report1099Payer payer(b.db());
  Report1099Payer::Boxes boxes;
  boxes.fill(QStringLiteral("Hill Farm"));
  EXPECT_GT(qv::test::runFaultLoop({&b.db()}, [&] { payer.Finish(boxes); }), 3);
  EXPECT_EQ(b.number("Select Count(*) from PayerInfo"), 1);
}

}  // namespace
}  // namespace qv::reports
