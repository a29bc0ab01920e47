// Paychecks of an employee exempt from social security and Medicare, and of one whose year
// passes 200,000.00 of Medicare wages, through the paycheck as the screen and the batch
// posting drive it, and on to the W-2, the 941/943 figures and the tax liabilities of the year:
// Sample Farm's books and payroll codes (every code a 943 code), employees added here.
//
// Worked by hand from IRS Publication 15 (Circular E), Employer's Tax Guide, for wages paid in
// 2019 (the shipped tables the checks are worked from): social security 6.2 % up to the wage
// base of 132,900.00; Medicare 1.45 % of all wages; the Additional Medicare Tax 0.9 % of the
// wages paid to an employee over 200,000.00 in the calendar year, no employer share. Wages
// exempt from social security and Medicare (an H-2A worker's) are neither's wages: boxes 3 to
// 6 of the W-2 and the 943's social security and Medicare wages leave them out.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "payroll/Figures.h"
#include "payroll/SampleFarmPayrollTest.h"
#include "payroll/batch/BatchPosting.h"
#include "payroll/batch/TimeSheetBatchStore.h"
#include "payroll/paychecks/PaycheckController.h"
#include "payroll/reports/Report941.h"
#include "payroll/reports/Split94.h"
#include "payroll/reports/TaxLiabilityReport.h"
#include "payroll/reports/W2Forms.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"
#include "shell/CompanyContext.h"
#include "support/TempDir.h"

namespace {

using namespace qv::test::figures;
using qv::basic::Money;
using qv::payroll::BatchPayLine;
using qv::payroll::BatchPosting;
using qv::payroll::BatchSheet;
using qv::payroll::ManualTax;
using qv::payroll::PaycheckController;
using qv::payroll::PayGrid;
using qv::payroll::TimeSheetBatchStore;

constexpr long kBoss = 5;    // paid past 200,000.00 in the year
constexpr long kHand = 6;    // an H-2A worker: exempt from social security and Medicare
constexpr long kWorker = 7;  // under every limit

// The figures of one stored paycheck, each to the cent.
struct Stored {
  Money federal, state, social, medicareWages, fica, medicare;
  bool operator==(const Stored&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Stored& s) {
  return out << s.federal.toDouble() << "/" << s.state.toDouble() << "/" << s.social.toDouble()
             << "/" << s.medicareWages.toDouble() << "/" << s.fica.toDouble() << "/"
             << s.medicare.toDouble();
}

class PayrollByTheLaw : public qv::test::SampleFarmPayrollTest {
 protected:
  void SetUp() override {
    SampleFarmPayrollTest::SetUp();
    dir_.copyFromProgram("CompanyTimeSheet.MDB", "Sample Farm/CompanyTimeSheet.MDB");
    addEmployee(kBoss, "Pat Boss", false);
    addEmployee(kHand, "Lu Hand", true);
    addEmployee(kWorker, "Di Low", false);
  }
  std::shared_ptr<qv::db::Database> books() const {
    return qv::db::Database::open(dir_.file("Sample Farm/CompanyDefault.MDB"));
  }
  // Weekly, no federal or state tax (so the figures below are social security and Medicare's).
  void addEmployee(long id, const char* name, bool exempt) {
    payroll()->execute(
        "Insert Into Employees (ID, FirstLast, LastFirst, [First], [Last], address1, Phone, SSN, "
        "INS, Active, StateTaxTable, Local1TaxTable, Local2TaxTable, PayCycle, FedStatus, "
        "ExemptFICA) Values (?, ?, ?, ?, ?, '1 Lane', '555', ?, ' ', True, ' ', ' ', ' ', 52, "
        "0, ?)",
        {static_cast<long long>(id), name, name, name, name, "123-45-67" + std::to_string(10 + id),
         exempt});
  }
  // A harvest bonus of the amount as the check's one line, counted into every base.
  static QStringList bonus(const char* amount) {
    return {" ",
            "Bonus",
            "Harvest Bonus",
            "0.0000",
            "0.00",
            "1.00",
            QString::fromLatin1(amount),
            "Farm",
            "Labor Hired",
            " ",
            " ",
            "1",
            "1",
            "1"};
  }
  // A group time sheet's line of a harvest bonus of the amount, counted into every base.
  static BatchPayLine bonusLine(Money amount) {
    BatchPayLine l;
    l.TypeOfPay = QStringLiteral("Bonus");
    l.LaborCode = QStringLiteral("Harvest Bonus");
    l.Units = 1_m;
    l.Amount = amount;
    l.Entity = QStringLiteral("Farm");
    l.Account = QStringLiteral("Labor Hired");
    l.Enterprise = QStringLiteral(" ");
    l.Group = QStringLiteral(" ");
    return l;
  }
  struct BonusSheet {
    long long sequence;
    long employee;
    Money amount;
  };
  // Group time sheets of the date, each of one line: a harvest bonus.
  static void saveBonusSheets(TimeSheetBatchStore& sheets, const qv::basic::Date& date,
                              std::initializer_list<BonusSheet> bonuses) {
    for (const BonusSheet& b : bonuses) {
      BatchSheet s;
      s.sequence = b.sequence;
      s.employeeId = b.employee;
      s.date = date;
      s.other = {bonusLine(b.amount)};
      sheets.save(s);
    }
  }
  // A new check of the employee dated `date` ("mm, dd, yyyy"), paid from cash and posted.
  void start(PaycheckController& p, long employee, const char* date, bool post = true) {
    p.add();
    p.setAccountType("Cash");
    p.setPayFromGroup(p.payFromGroups().value(1));
    p.setPostTransaction(post);
    ASSERT_TRUE(p.chooseEmployee(employee));
    ASSERT_TRUE(p.setCheckDate(date));
    ASSERT_TRUE(p.setPeriodEndDate(date));
    p.setCheckNumber(QString::number(++check_));
  }
  // One paycheck of a bonus, stored and posted as Update stores it.
  void pay(long employee, const char* date, const char* amount) {
    PaycheckController p(recorder());
    ASSERT_TRUE(p.startUp());
    ASSERT_NO_FATAL_FAILURE(start(p, employee, date));
    p.putLine(PayGrid::Other, 1, bonus(amount));
    const auto r = p.update();
    ASSERT_TRUE(r.Stored) << told_.join('|').toStdString();
  }
  // The stored checks of an employee, in date order.
  std::vector<Stored> storedChecks(long employee) const {
    std::vector<Stored> checks;
    auto rs = payroll()->openRecordset(
        "Select FederalTaxable, StateTaxable, FICATaxable, MedicareTaxable, FICA, Medicare from "
        "PayRecord where EmployeeID = ? Order By [Date], Sequence",
        {static_cast<long long>(employee)});
    for (; !rs->EOF(); rs->MoveNext())
      checks.push_back({rs->field("FederalTaxable").toMoney(), rs->field("StateTaxable").toMoney(),
                        rs->field("FICATaxable").toMoney(), rs->field("MedicareTaxable").toMoney(),
                        rs->field("FICA").toMoney(), rs->field("Medicare").toMoney()});
    return checks;
  }
  // The W-2 of an employee for a year: the boxes by field name.
  std::map<std::string, Money> w2(long employee, int year = 2026) const {
    auto db = payroll();
    qv::payroll::W2Choice choice;
    choice.year = year;
    choice.employeeId = employee;
    choice.wageBase = 132900_m;
    const auto filled = qv::payroll::FillW2PrintReport(*db, choice);
    EXPECT_TRUE(filled.refusal.isEmpty()) << filled.refusal.toStdString();
    std::map<std::string, Money> boxes;
    auto rs = db->openRecordset("Select * from W2PrintReport");
    if (rs->EOF()) return boxes;
    for (const char* box : {"X1", "X2", "X3", "X4", "X5", "X6"})
      boxes[box] = rs->field(box).toMoney();
    return boxes;
  }

  long check_ = 1000;
};

// Lu Hand, an H-2A worker exempt from social security and Medicare, paid 1,757.00 in May; Di
// Low 500.00 the same day. Lu's check: federal and state wages 1,757.00 as before, no social
// security or Medicare wages and no tax; Di's: 500.00 of each, 6.2 % = 31.00 and 1.45 % = 7.25.
TEST_F(PayrollByTheLaw, AnExemptEmployeeHasNoSocialSecurityOrMedicareWages) {
  pay(kHand, "05, 15, 2026", "1757.00");
  pay(kWorker, "05, 15, 2026", "500.00");
  EXPECT_EQ(storedChecks(kHand), (std::vector<Stored>{{1757.00_m, 1757.00_m, 0_m, 0_m, 0_m, 0_m}}));
  EXPECT_EQ(storedChecks(kWorker),
            (std::vector<Stored>{{500.00_m, 500.00_m, 500.00_m, 500.00_m, 31.00_m, 7.25_m}}));

  // W-2: box 1 the federal wages; boxes 3 to 6 nothing.
  const auto boxes = w2(kHand);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.at("X1"), 1757.00_m);
  for (const char* box : {"X3", "X4", "X5", "X6"}) EXPECT_EQ(boxes.at(box), 0_m) << box;

  // The 941/943 figures of May and of the second quarter: federal wages 1,757.00 + 500.00 =
  // 2,257.00; social security and Medicare wages Di's 500.00 alone.
  auto db = payroll();
  qv::payroll::BuildYearQueries(*db, 2026);
  for (const char* sql : {"Select * from P941ByQuarter where TheQuarter = 2",
                          "Select * from P941ByMonth where TheMonth = 5"}) {
    SCOPED_TRACE(sql);
    auto rs = db->openRecordset(sql);
    ASSERT_FALSE(rs->EOF());
    EXPECT_EQ(rs->field("SumOfFederalTaxable").toMoney(), 2257.00_m);
    EXPECT_EQ(rs->field("SumOfFICATaxable").toMoney(), 500.00_m);
    EXPECT_EQ(rs->field("SumOfMedicareTaxable").toMoney(), 500.00_m);
    EXPECT_EQ(rs->field("SumOfFICA").toMoney(), 31.00_m);
    EXPECT_EQ(rs->field("SumOfMedicare").toMoney(), 7.25_m);
  }
  // The 943 share (every code is a 943 code): the same.
  qv::payroll::RenewSplitWorkTables(*db);
  qv::payroll::FillSplit94(*db, 2026);
  auto quarter = db->openRecordset("Select * from 943SByQuarter where TheQuarter = 2");
  ASSERT_FALSE(quarter->EOF());
  EXPECT_EQ(quarter->field("943Fed").toMoney(), 2257.00_m);
  EXPECT_EQ(quarter->field("943FICA").toMoney(), 500.00_m);
  EXPECT_EQ(quarter->field("943Medicare").toMoney(), 500.00_m);
  EXPECT_EQ(quarter->field("943MedicareTax").toMoney(), 7.25_m);
}

// A paycheck of an exempt employee stored with social security and Medicare wages (as before
// they were left out) is read as it is stored, and stored without them once it is updated
// again.
TEST_F(PayrollByTheLaw, AStoredExemptCheckKeepsItsWagesUntilItIsUpdatedAgain) {
  pay(kHand, "05, 15, 2026", "1757.00");
  payroll()->execute("Update PayRecord Set FICATaxable = 1757, MedicareTaxable = 1757");
  EXPECT_EQ(w2(kHand).at("X3"), 1757.00_m);
  PaycheckController p(recorder());
  ASSERT_TRUE(p.startUp());
  p.cancel();
  ASSERT_TRUE(p.chooseEmployee(kHand));
  p.listStoredChecks();
  ASSERT_TRUE(p.loadStoredCheck(1));
  ASSERT_TRUE(p.update().Stored) << told_.join('|').toStdString();
  EXPECT_EQ(storedChecks(kHand), (std::vector<Stored>{{1757.00_m, 1757.00_m, 0_m, 0_m, 0_m, 0_m}}));
  EXPECT_EQ(w2(kHand).at("X3"), 0_m);
  EXPECT_EQ(w2(kHand).at("X5"), 0_m);
}

// Pat Boss: 199,000.00 on January 9 (1.45 % = 2,885.50; the year's Medicare wages stay under
// 200,000.00); 5,000.00 on February 6, crossing it (1.45 % = 72.50, and 0.9 % of the 4,000.00
// over = 36.00: 108.50); 5,000.00 on March 13, wholly over it (72.50 + 0.9 % x 5,000.00 =
// 45.00: 117.50). Di Low's 500.00 on March 13 stays under it: 7.25, as ever. Social security:
// 6.2 % up to the wage base: 8,239.80 on the first check (132,900.00 of wages), nothing after.
TEST_F(PayrollByTheLaw, AdditionalMedicareOverTwoHundredThousandOfTheYear) {
  pay(kBoss, "01, 09, 2026", "199000.00");
  pay(kBoss, "02, 06, 2026", "5000.00");
  pay(kBoss, "03, 13, 2026", "5000.00");
  pay(kWorker, "03, 13, 2026", "500.00");
  EXPECT_EQ(storedChecks(kBoss),
            (std::vector<Stored>{
                {199000.00_m, 199000.00_m, 132900.00_m, 199000.00_m, 8239.80_m, 2885.50_m},
                {5000.00_m, 5000.00_m, 0_m, 5000.00_m, 0_m, 108.50_m},
                {5000.00_m, 5000.00_m, 0_m, 5000.00_m, 0_m, 117.50_m}}));
  EXPECT_EQ(storedChecks(kWorker),
            (std::vector<Stored>{{500.00_m, 500.00_m, 500.00_m, 500.00_m, 31.00_m, 7.25_m}}));

  // W-2 box 6: the Medicare withheld, the additional included: 2,885.50 + 108.50 + 117.50.
  const auto boxes = w2(kBoss);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.at("X1"), 209000.00_m);
  EXPECT_EQ(boxes.at("X3"), 132900.00_m);
  EXPECT_EQ(boxes.at("X4"), 8239.80_m);
  EXPECT_EQ(boxes.at("X5"), 209000.00_m);
  EXPECT_EQ(boxes.at("X6"), 3111.50_m);
  EXPECT_EQ(w2(kWorker).at("X6"), 7.25_m);

  // The first quarter's 941/943 figures: Medicare wages 209,500.00, withheld 3,118.75.
  auto db = payroll();
  qv::payroll::BuildYearQueries(*db, 2026);
  auto quarter = db->openRecordset("Select * from P941ByQuarter where TheQuarter = 1");
  ASSERT_FALSE(quarter->EOF());
  EXPECT_EQ(quarter->field("SumOfMedicareTaxable").toMoney(), 209500.00_m);
  EXPECT_EQ(quarter->field("SumOfMedicare").toMoney(), 3118.75_m);

  // The year's Medicare liability, day by day as the books hold the withholding.
  qv::payroll::BuildTaxLiabilities(*books(), *db, 2026);
  std::map<std::string, Money> medicare;
  auto rs = db->openRecordset(
      "Select [Date], AmountAdjustment from ImportedTaxLiabilities where Account = 'Medicare "
      "W/H Payable' Order By [Date]");
  for (; !rs->EOF(); rs->MoveNext())
    medicare[rs->field("Date").toString().substr(0, 10)] += rs->field("AmountAdjustment").toMoney();
  EXPECT_EQ(medicare,
            (std::map<std::string, Money>{
                {"2026-01-09", 2885.50_m}, {"2026-02-06", 108.50_m}, {"2026-03-13", 124.75_m}}));
}

// The manual Medicare box replaces the computed amount, the additional included: 80.00 typed
// on the crossing check (computed 108.50) is what is withheld and stored.
TEST_F(PayrollByTheLaw, TheManualMedicareBoxReplacesTheAdditional) {
  pay(kBoss, "01, 09, 2026", "199000.00");
  PaycheckController p(recorder());
  ASSERT_TRUE(p.startUp());
  ASSERT_NO_FATAL_FAILURE(start(p, kBoss, "02, 06, 2026"));
  p.putLine(PayGrid::Other, 1, bonus("5000.00"));
  ASSERT_TRUE(p.compute().Done);
  EXPECT_EQ(p.figure("Label11").toStdString(), "108.50");
  EXPECT_EQ(p.figure("Label24").toStdString(), "2994.00");  // 2,885.50 + 108.50
  ASSERT_TRUE(p.setManualTax(ManualTax::Medicare, "80"));
  EXPECT_EQ(p.figure("Label11").toStdString(), "80.00");
  EXPECT_EQ(p.figure("Label24").toStdString(), "2965.50");
  ASSERT_TRUE(p.update().Stored) << told_.join('|').toStdString();
  EXPECT_EQ(storedChecks(kBoss).at(1).medicare, 80.00_m);
}

// The same sheets of March 13 posted by the batch posting and paid one by one give the same
// figures: Pat's 5,000.00 crossing 200,000.00 (108.50 of Medicare), Lu's exempt 1,757.00 (no
// social security or Medicare wages).
TEST_F(PayrollByTheLaw, TheBatchPostingAndTheIndividualPaycheckGiveTheSameFigures) {
  pay(kBoss, "01, 09, 2026", "199000.00");
  TimeSheetBatchStore sheets(QString::fromStdString(dir_.file("Sample Farm/CompanyTimeSheet.MDB")));
  const qv::basic::Date mar13{2026, 3, 13};
  saveBonusSheets(sheets, mar13, {{1, kBoss, 5000.00_m}, {2, kHand, 1757.00_m}});
  {
    PaycheckController p(recorder());
    ASSERT_TRUE(p.startUp());
    p.setAccountType("Cash");
    const QString group = p.payFromGroups().value(1);
    const auto run = BatchPosting::Post(p, sheets, {mar13, "Cash", group, "2001", mar13});
    ASSERT_EQ(run.stored(), 2) << told_.join('|').toStdString() << run.failure.toStdString();
  }
  const Stored boss{5000.00_m, 5000.00_m, 0_m, 5000.00_m, 0_m, 108.50_m};
  const Stored hand{1757.00_m, 1757.00_m, 0_m, 0_m, 0_m, 0_m};
  const auto batchBoss = storedChecks(kBoss);
  const auto batchHand = storedChecks(kHand);
  ASSERT_EQ(batchBoss.size(), 2u);
  EXPECT_EQ(batchBoss[1], boss);
  EXPECT_EQ(batchHand, std::vector<Stored>{hand});

  // The batch's two checks gone, the same lines paid one by one.
  payroll()->execute("Delete From PayRecord Where [Date] = #3/13/2026#");
  pay(kBoss, "03, 13, 2026", "5000.00");
  pay(kHand, "03, 13, 2026", "1757.00");
  EXPECT_EQ(storedChecks(kBoss), batchBoss);
  EXPECT_EQ(storedChecks(kHand), batchHand);
}

// Paychecks corrected after they were stored, in 2019: Kim Manager, paid monthly (12 pay
// periods), single with no withholding allowance, no state tax. Worked by hand from
// Publication 15 (2019), the annual percentage method table for a single person as the shipped
// "Federal Single" table holds it: over 514,100.00, 153,798.50 plus 37 % of the excess; the
// check's wages times 12, the tax divided by 12. Social security 6.2 % up to 132,900.00;
// Medicare 1.45 %, and 0.9 % of the year's Medicare wages over 200,000.00 (no allowance, no
// employer share).
class PaycheckCorrections : public PayrollByTheLaw {
 protected:
  static constexpr long kManager = 8;
  void SetUp() override {
    PayrollByTheLaw::SetUp();
    addEmployee(kManager, "Kim Manager", false);
    payroll()->execute(
        "Update Employees Set PayCycle = 12, FedStatus = 1, FedAllow = 0, Salary = 95000 Where "
        "ID = ?",
        {static_cast<long long>(kManager)});
    // 2019 lies outside Sample Farm's business year: every save is agreed to.
    answer_ = qv::forms::Answer::Yes;
  }
  // The month's salary as the check's one regular-pay line, counted into every base.
  static QStringList salary(const char* rate) {
    return {" ",
            "Salary",
            "Herd Manager",
            QString::fromLatin1(rate),
            "0.00",
            "1.00",
            "0.00",
            "Farm",
            "Labor Hired",
            "Dairy",
            " ",
            "1",
            "1",
            "1"};
  }
  void paySalary(const char* date, const char* rate, bool post = true) {
    PaycheckController p(recorder());
    ASSERT_TRUE(p.startUp());
    ASSERT_NO_FATAL_FAILURE(start(p, kManager, date, post));
    p.putLine(PayGrid::Regular, 1, salary(rate));
    p.recomputeRegularRow(1);
    const auto r = p.update();
    ASSERT_TRUE(r.Stored) << told_.join('|').toStdString();
  }
  // The manager's stored check of a date ("02, 28, 2019") opened again from the picker.
  void reopen(PaycheckController& p, const char* date) {
    ASSERT_TRUE(p.startUp());
    p.cancel();
    ASSERT_TRUE(p.chooseEmployee(kManager));
    p.listStoredChecks();
    const QString item = QStringLiteral("On ") + QString::fromLatin1(date);
    for (size_t i = 0; i < p.storedChecks().size(); ++i)
      if (p.storedChecks()[i].Item.startsWith(item)) {
        ASSERT_TRUE(p.loadStoredCheck(static_cast<int>(i) + 1));
        return;
      }
    FAIL() << "no stored check of " << date;
  }
  // January and February at 95,000.00, February opened again and its rate changed: the check
  // tab shows the taxes worked again before Update, and Update stores and posts them.
  void changeFebruary(const char* rate, Money federal, Money medicare, Money net) {
    ASSERT_NO_FATAL_FAILURE(paySalary("01, 31, 2019", "95000"));
    ASSERT_NO_FATAL_FAILURE(paySalary("02, 28, 2019", "95000"));
    ASSERT_EQ(taxes().at(1), (std::array<Money, 3>{32115.13_m, 2349.80_m, 1377.50_m}));
    PaycheckController p(recorder());
    ASSERT_NO_FATAL_FAILURE(reopen(p, "02, 28, 2019"));
    // Opened again it shows its taxes as stored.
    EXPECT_EQ(p.manualTax(ManualTax::Federal).toStdString(), "32115.13");
    EXPECT_EQ(p.manualTax(ManualTax::Medicare).toStdString(), "1377.50");
    EXPECT_EQ(p.figure("Label14").toStdString(), "32115.13");
    EXPECT_EQ(p.figure("Label11").toStdString(), "1377.50");
    p.typeIntoCell(PayGrid::Regular, 1, 3, QString::fromLatin1(rate));
    ASSERT_TRUE(p.leaveCell(PayGrid::Regular, 1, 3));
    EXPECT_TRUE(p.changedSinceOpened());
    EXPECT_EQ(p.enterTab(qv::payroll::PaycheckTab::Check), qv::payroll::PaycheckTab::Check);
    const auto shown = [&](const char* label) { return LineFigureOf(p.figure(label)); };
    EXPECT_EQ(shown("Label14"), federal);
    EXPECT_EQ(shown("Label12"), 2349.80_m);
    EXPECT_EQ(shown("Label11"), medicare);
    EXPECT_EQ(shown("Label36"), net);
    EXPECT_EQ(p.manualTax(ManualTax::Federal).toStdString(), "0.00");
    EXPECT_EQ(p.manualTax(ManualTax::Medicare).toStdString(), "0.00");
    const auto r = p.update();
    ASSERT_TRUE(r.Stored) << told_.join('|').toStdString();
    EXPECT_EQ(taxes().at(1), (std::array<Money, 3>{federal, 2349.80_m, medicare}));
    // The books carry the new net check.
    auto header = books()->openRecordset("Select Amount from Details where [Transaction] = ?",
                                         {static_cast<long long>(r.Transaction)});
    ASSERT_FALSE(header->EOF());
    EXPECT_EQ(header->field("Amount").toMoney(), net);
  }
  static Money LineFigureOf(const QString& caption) {
    return *Money::fromText(caption.toStdString());
  }
  // The federal, social security and Medicare withheld by the manager's checks, in date order.
  std::vector<std::array<Money, 3>> taxes() const {
    std::vector<std::array<Money, 3>> t;
    auto rs = payroll()->openRecordset(
        "Select FedTax, FICA, Medicare from PayRecord where EmployeeID = ? Order By [Date]",
        {static_cast<long long>(kManager)});
    for (; !rs->EOF(); rs->MoveNext())
      t.push_back({rs->field("FedTax").toMoney(), rs->field("FICA").toMoney(),
                   rs->field("Medicare").toMoney()});
    return t;
  }
  // A figure of 2019 summed over the quarters of the 941/943 figures (`query`'s `field`).
  Money yearOfQuarters(const char* query, const char* field) const {
    auto db = payroll();
    qv::payroll::BuildYearQueries(*db, 2019);
    qv::payroll::RenewSplitWorkTables(*db);
    qv::payroll::FillSplit94(*db, 2019);
    Money year;
    auto rs = db->openRecordset(std::string("Select * from ") + query);
    for (; !rs->EOF(); rs->MoveNext()) year += rs->field(field).toMoney();
    return year;
  }
};

// January and February at 95,000.00 each: 12 x 95,000.00 = 1,140,000.00 a year; 153,798.50 +
// 37 % x (1,140,000.00 - 514,100.00) = 153,798.50 + 231,583.00 = 385,381.50; / 12 = 32,115.125
// -> 32,115.13. Social security 6.2 % x 95,000.00 = 5,890.00 in January; in February the
// 37,900.00 left under 132,900.00: 2,349.80. Medicare 1.45 % x 95,000.00 = 1,377.50 each (the
// year's 190,000.00 stays under 200,000.00).
//
// February raised to 115,000.00: 12 x 115,000.00 = 1,380,000.00; 153,798.50 + 37 % x
// 865,900.00 = 153,798.50 + 320,383.00 = 474,181.50; / 12 = 39,515.125 -> 39,515.13. Medicare
// 1.45 % x 115,000.00 = 1,667.50, and the year's 95,000.00 + 115,000.00 = 210,000.00 pass
// 200,000.00 by 10,000.00: 0.9 % = 90.00; 1,757.50. Social security 2,349.80 as before. Net
// 115,000.00 - 39,515.13 - 2,349.80 - 1,757.50 = 71,377.57.
//
// February lowered to 100,000.00 instead: 12 x 100,000.00 = 1,200,000.00; 153,798.50 + 37 % x
// 685,900.00 = 153,798.50 + 253,783.00 = 407,581.50; / 12 = 33,965.125 -> 33,965.13. The
// year's 195,000.00 stay under 200,000.00: Medicare 1.45 % x 100,000.00 = 1,450.00.
TEST_F(PaycheckCorrections, AChangedPaycheckWorksItsTaxesAgain) {
  ASSERT_NO_FATAL_FAILURE(changeFebruary("115000", 39515.13_m, 1757.50_m, 71377.57_m));
}

TEST_F(PaycheckCorrections, AChangeThatLeavesTheYearUnderTwoHundredThousand) {
  ASSERT_NO_FATAL_FAILURE(changeFebruary("100000", 33965.13_m, 1450.00_m, 62235.07_m));
}

// A federal amount typed after the check was opened stays; the Medicare that came from the
// stored check is worked again: February raised to 115,000.00, 30,000.00 of federal typed:
// Medicare 1,757.50 as worked above.
TEST_F(PaycheckCorrections, AManualAmountTypedAfterOpeningIsKept) {
  ASSERT_NO_FATAL_FAILURE(paySalary("01, 31, 2019", "95000"));
  ASSERT_NO_FATAL_FAILURE(paySalary("02, 28, 2019", "95000"));
  PaycheckController p(recorder());
  ASSERT_NO_FATAL_FAILURE(reopen(p, "02, 28, 2019"));
  ASSERT_TRUE(p.setManualTax(ManualTax::Federal, "30000"));
  p.typeIntoCell(PayGrid::Regular, 1, 3, "115000");
  ASSERT_TRUE(p.leaveCell(PayGrid::Regular, 1, 3));
  ASSERT_TRUE(p.update().Stored) << told_.join('|').toStdString();
  EXPECT_EQ(taxes().at(1), (std::array<Money, 3>{30000.00_m, 2349.80_m, 1757.50_m}));
}

// Three months at 95,000.00 (worked above): March's social security is 0.00, the wage base
// reached in February; its Medicare 1.45 % x 95,000.00 = 1,377.50 and 0.9 % of the 85,000.00
// of the year's 285,000.00 over 200,000.00 = 765.00: 2,142.50. February deleted (the delete
// says March was worked with it), March opened again and printed unchanged: it keeps every
// figure it was stored with, its social security wages (0.00) too.
TEST_F(PaycheckCorrections, AReopenedCheckPrintedAgainUnchangedKeepsItsFigures) {
  for (const char* date : {"01, 31, 2019", "02, 28, 2019", "03, 29, 2019"})
    ASSERT_NO_FATAL_FAILURE(paySalary(date, "95000"));
  ASSERT_EQ(taxes().at(2), (std::array<Money, 3>{32115.13_m, 0_m, 2142.50_m}));
  {
    PaycheckController p(recorder());
    ASSERT_NO_FATAL_FAILURE(reopen(p, "02, 28, 2019"));
    told_.clear();
    ASSERT_TRUE(p.deleteStoredCheck());
    EXPECT_TRUE(told_.contains(
        "Later paychecks of this employee in 2019 were worked with this one: their social "
        "security and Medicare stay as they were figured."))
        << told_.join('|').toStdString();
  }
  PaycheckController p(recorder());
  ASSERT_NO_FATAL_FAILURE(reopen(p, "03, 29, 2019"));
  EXPECT_FALSE(p.changedSinceOpened());
  std::optional<qv::payroll::PaycheckFigures> printed;
  p.setCheckPrinter([&](const qv::payroll::PaycheckRecord& stored,
                        const qv::payroll::PaycheckSaveResult&) { printed = stored.Figures; });
  p.setPrintCheck(true);
  ASSERT_TRUE(p.update().Stored) << told_.join('|').toStdString();
  ASSERT_TRUE(printed);
  EXPECT_EQ(printed->FedTax, 32115.13_m);
  EXPECT_EQ(printed->FICA, 0_m);
  EXPECT_EQ(printed->FICATaxable, 0_m);
  EXPECT_EQ(printed->Medicare, 2142.50_m);
  EXPECT_EQ(taxes().at(1), (std::array<Money, 3>{32115.13_m, 0_m, 2142.50_m}));
}

// Checks stored out of their dates' order: March paid first, then February (stored later, dated
// earlier). Each was worked with the other, by the date or by the order stored, so the delete of
// either tells so before it asks (answered No here: both stay).
TEST_F(PaycheckCorrections, ACheckStoredLaterButDatedEarlierAndTheOtherWayRoundAreTold) {
  ASSERT_NO_FATAL_FAILURE(paySalary("03, 29, 2019", "95000"));
  ASSERT_NO_FATAL_FAILURE(paySalary("02, 28, 2019", "95000"));
  for (const char* date : {"03, 29, 2019", "02, 28, 2019"}) {
    SCOPED_TRACE(date);
    PaycheckController p(recorder());
    ASSERT_NO_FATAL_FAILURE(reopen(p, date));
    told_.clear();
    answer_ = qv::forms::Answer::No;
    EXPECT_FALSE(p.deleteStoredCheck());
    EXPECT_EQ(told_.join('|').toStdString(),
              "Later paychecks of this employee in 2019 were worked with this one: their social "
              "security and Medicare stay as they were figured.|Do you want to delete this "
              "transaction ?");
  }
  EXPECT_EQ(taxes().size(), 2u);
}

// Monthly 80,000.00 on January 31, February 28 and March 29: Medicare 1.45 % = 1,160.00 each,
// and on March 29 0.9 % of the 40,000.00 of the year's 240,000.00 over 200,000.00 = 360.00:
// 1,520.00. February 28 deleted; April 30 at 80,000.00: the year's Medicare wages through it
// are again 240,000.00, whose 360.00 March already withheld: 1,160.00. The year: 240,000.00
// of Medicare wages, 1.45 % = 3,480.00 + 0.9 % x 40,000.00 = 360.00: 3,840.00, on W-2 box 6
// and in the 941's year (and the 943's: every Sample Farm code is a 943 code). Social security
// for the year stays 6.2 % x 132,900.00 = 8,239.80: January 4,960.00, April 6.2 % x the
// 52,900.00 left = 3,279.80.
TEST_F(PaycheckCorrections, ADeletedCheckLeavesTheYearsMedicareRight) {
  for (const char* date : {"01, 31, 2019", "02, 28, 2019", "03, 29, 2019"})
    ASSERT_NO_FATAL_FAILURE(paySalary(date, "80000"));
  {
    PaycheckController p(recorder());
    ASSERT_NO_FATAL_FAILURE(reopen(p, "02, 28, 2019"));
    told_.clear();
    titles_.clear();
    ASSERT_TRUE(p.deleteStoredCheck());
    EXPECT_EQ(told_.join('|').toStdString(),
              "Later paychecks of this employee in 2019 were worked with this one: their social "
              "security and Medicare stay as they were figured.|Do you want to delete this "
              "transaction ?");
  }
  ASSERT_NO_FATAL_FAILURE(paySalary("04, 30, 2019", "80000"));
  const auto t = taxes();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0][2], 1160.00_m);
  EXPECT_EQ(t[1][2], 1520.00_m);
  EXPECT_EQ(t[2][2], 1160.00_m);
  EXPECT_EQ(w2(kManager, 2019).at("X6"), 3840.00_m);
  EXPECT_EQ(yearOfQuarters("P941ByQuarter", "SumOfMedicare"), 3840.00_m);
  EXPECT_EQ(yearOfQuarters("943SByQuarter", "943MedicareTax"), 3840.00_m);
  EXPECT_EQ(w2(kManager, 2019).at("X4"), 8239.80_m);
  EXPECT_EQ(yearOfQuarters("P941ByQuarter", "SumOfFICA"), 8239.80_m);
  // The newest check was worked with no later one: its delete only asks.
  PaycheckController p(recorder());
  ASSERT_NO_FATAL_FAILURE(reopen(p, "04, 30, 2019"));
  told_.clear();
  ASSERT_TRUE(p.deleteStoredCheck());
  EXPECT_EQ(told_.join('|').toStdString(), "Do you want to delete this transaction ?");
}

// January 31, February 28 and March 29 at 80,000.00 (March crossing 200,000.00, 360.00 over
// its 1,160.00, as above); then a check of 10,000.00 dated March 15, paid late: the year's
// Medicare wages through it are 250,000.00, 0.9 % of the 50,000.00 over = 450.00, of which
// the other checks withheld 360.00: 90.00 more, with 1.45 % x 10,000.00 = 145.00: 235.00. The
// year: 1.45 % x 250,000.00 = 3,625.00 + 450.00 = 4,075.00.
TEST_F(PaycheckCorrections, ALateCheckDatedBeforeTheCrossingOneWithholdsTheRest) {
  for (const char* date : {"01, 31, 2019", "02, 28, 2019", "03, 29, 2019"})
    ASSERT_NO_FATAL_FAILURE(paySalary(date, "80000"));
  ASSERT_NO_FATAL_FAILURE(paySalary("03, 15, 2019", "10000"));
  const auto t = taxes();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[2][2], 235.00_m);  // March 15
  EXPECT_EQ(t[3][2], 1520.00_m);
  EXPECT_EQ(w2(kManager, 2019).at("X6"), 4075.00_m);
}

// A paycheck stored without its posting is posted when opened again: Post Transaction can be
// ticked, and Update posts it as one transaction of the books, whose number the pay record
// then carries; posted, the box is the posted check's again.
TEST_F(PaycheckCorrections, AStoredUnpostedPaycheckIsPosted) {
  ASSERT_NO_FATAL_FAILURE(paySalary("01, 31, 2019", "95000", false));
  auto transaction = [&] {
    auto rs = payroll()->openRecordset("Select [Transaction] from PayRecord");
    return rs->field("Transaction").toInt();
  };
  ASSERT_EQ(transaction(), 0);
  auto details = [&] {
    return books()->openRecordset("Select Count(*) As N from Details")->field("N").toInt();
  };
  const auto before = details();
  {
    PaycheckController p(recorder());
    ASSERT_NO_FATAL_FAILURE(reopen(p, "01, 31, 2019"));
    EXPECT_TRUE(p.postOffered());
    EXPECT_FALSE(p.postTransaction());
    p.setPostTransaction(true);
    const auto r = p.update();
    ASSERT_TRUE(r.Stored) << told_.join('|').toStdString();
    EXPECT_GT(r.Transaction, 0);
    EXPECT_EQ(transaction(), r.Transaction);
    // 95,000.00 - 32,115.13 - 5,890.00 - 1,377.50 = 55,617.37.
    auto header = books()->openRecordset("Select Amount from Details where [Transaction] = ?",
                                         {static_cast<long long>(r.Transaction)});
    ASSERT_FALSE(header->EOF());
    EXPECT_EQ(header->field("Amount").toMoney(), 55617.37_m);
    EXPECT_EQ(details(), before + 1);
  }
  PaycheckController p(recorder());
  ASSERT_NO_FATAL_FAILURE(reopen(p, "01, 31, 2019"));
  EXPECT_FALSE(p.postOffered());
  EXPECT_TRUE(p.postTransaction());
}

// Group time sheets of April 30 posted after Kim Manager's individual checks of January 31,
// February 28 and March 29 at 80,000.00 (numbers 1001 to 1003; March crossing 200,000.00, as
// above), from a proposed "1st Check Number" of 1002: two sheets of Kim (bonuses of 10,000.00
// and 5,000.00) and one of Di Low (500.00). The year's social security wages are already at
// the base: none on Kim's group checks. Medicare by the year: the first group check 1.45 % x
// 10,000.00 = 145.00, and the year's 250,000.00 ask 0.9 % x 50,000.00 = 450.00, of which 360.00
// were withheld: 90.00 more, 235.00; the second 1.45 % x 5,000.00 = 72.50 + 0.9 % x 5,000.00 =
// 45.00: 117.50. Di: 6.2 % x 500.00 = 31.00, 1.45 % = 7.25. Numbers 1002 and 1003 are the
// individual checks': the first group check takes 1004, told, the others 1005 and 1006. The
// year of Kim: W-2 box 3 132,900.00, box 4 8,239.80, box 5 255,000.00, box 6 1.45 % x
// 255,000.00 = 3,697.50 + 0.9 % x 55,000.00 = 495.00: 4,192.50.
TEST_F(PaycheckCorrections, GroupChecksAfterIndividualOnesThatCrossedTheYearsLimits) {
  for (const char* date : {"01, 31, 2019", "02, 28, 2019", "03, 29, 2019"})
    ASSERT_NO_FATAL_FAILURE(paySalary(date, "80000"));
  TimeSheetBatchStore sheets(QString::fromStdString(dir_.file("Sample Farm/CompanyTimeSheet.MDB")));
  const qv::basic::Date apr30{2019, 4, 30};
  saveBonusSheets(sheets, apr30,
                  {{1, kManager, 10000.00_m}, {2, kManager, 5000.00_m}, {3, kWorker, 500.00_m}});
  PaycheckController p(recorder());
  ASSERT_TRUE(p.startUp());
  p.setAccountType("Cash");
  const QString group = p.payFromGroups().value(1);
  const auto run = BatchPosting::Post(p, sheets, {apr30, "Cash", group, "1002", apr30});
  ASSERT_EQ(run.stored(), 3) << told_.join('|').toStdString() << run.failure.toStdString();
  EXPECT_EQ(run.checkNumberNotices().size(), 1) << run.checkNumberNotices().join('|').toStdString();
  std::vector<std::string> numbers;
  auto rs = payroll()->openRecordset(
      "Select Reference from PayRecord Where CashAccount = ? Order By Reference",
      {group.toStdString()});
  for (; !rs->EOF(); rs->MoveNext()) numbers.push_back(rs->field("Reference").toString());
  EXPECT_EQ(numbers, (std::vector<std::string>{"1001", "1002", "1003", "1004", "1005", "1006"}));
  // Kim's group checks by number: social security wages, social security, Medicare.
  std::vector<std::array<Money, 3>> groupChecks;
  auto kim = payroll()->openRecordset(
      "Select FICATaxable, FICA, Medicare from PayRecord Where EmployeeID = ? And Reference > "
      "1003 Order By Reference",
      {static_cast<long long>(kManager)});
  for (; !kim->EOF(); kim->MoveNext())
    groupChecks.push_back({kim->field("FICATaxable").toMoney(), kim->field("FICA").toMoney(),
                           kim->field("Medicare").toMoney()});
  EXPECT_EQ(groupChecks,
            (std::vector<std::array<Money, 3>>{{0_m, 0_m, 235.00_m}, {0_m, 0_m, 117.50_m}}));
  EXPECT_EQ(storedChecks(kWorker),
            (std::vector<Stored>{{500.00_m, 500.00_m, 500.00_m, 500.00_m, 31.00_m, 7.25_m}}));
  const auto boxes = w2(kManager, 2019);
  EXPECT_EQ(boxes.at("X3"), 132900.00_m);
  EXPECT_EQ(boxes.at("X4"), 8239.80_m);
  EXPECT_EQ(boxes.at("X5"), 255000.00_m);
  EXPECT_EQ(boxes.at("X6"), 4192.50_m);
}

// A stored check changed when later checks of its year exist, or a check paid late, in 2019:
// the check's own old row left out, the other checks keep what they were figured with, and the
// check's social security stops where the year's other checks' social security wages reach the
// 132,900.00 base, whatever their dates. Where the later checks keep figures the year no
// longer asks, Update says so before it stores. The checks' federal tax plays no part here.
struct YearCase {
  const char* name;
  const char* rate;               // the monthly salary of every check
  std::vector<const char*> paid;  // the dates paid at that salary
  const char* changed;            // the check opened again; none: `late` is a new check
  const char* newDate;            // its new date, or none
  const char* newRate;            // its new salary, or none
  const char* late;               // a new check stored after the others, dated so
  bool told;                      // Update tells that the later checks keep their figures
  // Each check, in date order: date, social security wages, social security, Medicare.
  std::vector<std::tuple<const char*, Money, Money, Money>> checks;
  Money box3, box4, box5, box6;  // the W-2
  // By quarter: social security wages, Medicare wages (941 lines 5a and 5c), Medicare withheld.
  std::map<int, std::array<Money, 3>> quarters;
};

void PrintTo(const YearCase& c, std::ostream* out) { *out << c.name; }

// 1. 80,000.00 a month (worked above): January 31 social security 6.2 % x 80,000.00 = 4,960.00,
//    February 28 6.2 % x the 52,900.00 left = 3,279.80, March 29 none; Medicare 1.45 % =
//    1,160.00 each, March 29 + 0.9 % x (240,000.00 - 200,000.00) = 360.00: 1,520.00. January
//    31 moved to April 30 (the date alone): the other checks' social security wages are
//    52,900.00 + 0.00, the 80,000.00 left under the base all taken: 4,960.00; Medicare
//    1,160.00, the year's 360.00 of additional tax already withheld on March 29. The first
//    quarter keeps 52,900.00 / 160,000.00 / 2,680.00, the second takes 80,000.00 / 80,000.00 /
//    1,160.00; the year: 132,900.00, 8,239.80, 240,000.00, 1.45 % x 240,000.00 = 3,480.00 +
//    360.00 = 3,840.00. February and March were worked with January: told.
// 2. 95,000.00 a month: social security 5,890.00, 2,349.80 (the 37,900.00 left), 0.00;
//    Medicare 1,377.50, 1,377.50, and March 1,377.50 + 0.9 % x 85,000.00 = 765.00: 2,142.50.
//    March 29 moved to January 15: the other checks' social security wages are 95,000.00 +
//    37,900.00 = 132,900.00, the base: none left, 0.00; its Medicare 2,142.50 as before (the
//    year's 285,000.00 over 200,000.00 by 85,000.00, none of it withheld by the others). Year:
//    132,900.00, 6.2 % = 8,239.80; 285,000.00, 1.45 % = 4,132.50 + 765.00 = 4,897.50. The
//    checks now after January 15 keep their figures: told.
// 3. 95,000.00 a month, January 31 lowered to 50,000.00: 6.2 % x 50,000.00 = 3,100.00,
//    Medicare 1.45 % = 725.00 and no additional tax (the year's 240,000.00 ask 0.9 % x
//    40,000.00 = 360.00, March already withheld 765.00). February and March keep theirs, so
//    the year's social security wages are 50,000.00 + 37,900.00 = 87,900.00 (5,449.80) where
//    132,900.00 are due, and its Medicare 725.00 + 1,377.50 + 2,142.50 = 4,245.00 where
//    3,480.00 + 360.00 = 3,840.00 are due: told.
// 4. 95,000.00 paid February 28 and March 29 (5,890.00 and 2,349.80 of social security, the
//    base reached; Medicare 1,377.50 each, the year's 190,000.00 under 200,000.00), then a
//    check of January 31 paid late: the other checks' 132,900.00 leave no social security
//    wages; Medicare 1,377.50 + 0.9 % x 85,000.00 = 765.00: 2,142.50. Year as in case 2.
class PaycheckYearCases : public PaycheckCorrections,
                          public ::testing::WithParamInterface<YearCase> {
 protected:
  std::map<int, std::array<Money, 3>> quarters() const {
    auto db = payroll();
    qv::payroll::BuildYearQueries(*db, 2019);
    std::map<int, std::array<Money, 3>> q;
    auto rs = db->openRecordset("Select * from P941ByQuarter");
    for (; !rs->EOF(); rs->MoveNext())
      q[static_cast<int>(rs->field("TheQuarter").toInt())] = {
          rs->field("SumOfFICATaxable").toMoney(), rs->field("SumOfMedicareTaxable").toMoney(),
          rs->field("SumOfMedicare").toMoney()};
    return q;
  }
  // The 943's Medicare withheld by quarter (every Sample Farm code is a 943 code).
  std::map<int, Money> quarters943() const {
    auto db = payroll();
    qv::payroll::RenewSplitWorkTables(*db);
    qv::payroll::FillSplit94(*db, 2019);
    std::map<int, Money> q;
    auto rs = db->openRecordset("Select * from 943SByQuarter");
    for (; !rs->EOF(); rs->MoveNext())
      q[static_cast<int>(rs->field("TheQuarter").toInt())] += rs->field("943MedicareTax").toMoney();
    return q;
  }
  // The Medicare and social security liabilities of the year by day, as the books hold them.
  std::map<std::string, std::array<Money, 2>> liabilities() const {
    auto db = payroll();
    qv::payroll::BuildTaxLiabilities(*books(), *db, 2019);
    std::map<std::string, std::array<Money, 2>> days;
    auto rs = db->openRecordset(
        "Select [Date], Account, AmountAdjustment from ImportedTaxLiabilities where Account In "
        "('FICA W/H Payable', 'Medicare W/H Payable')");
    for (; !rs->EOF(); rs->MoveNext())
      days[rs->field("Date").toString().substr(0, 10)]
          [rs->field("Account").toString() == "FICA W/H Payable" ? 0 : 1] +=
          rs->field("AmountAdjustment").toMoney();
    return days;
  }
};

TEST_P(PaycheckYearCases, TheYearAsTheChecksStand) {
  const YearCase& c = GetParam();
  for (const char* date : c.paid) ASSERT_NO_FATAL_FAILURE(paySalary(date, c.rate));
  told_.clear();
  if (c.changed) {
    PaycheckController p(recorder());
    ASSERT_NO_FATAL_FAILURE(reopen(p, c.changed));
    if (c.newDate) {
      ASSERT_TRUE(p.setCheckDate(c.newDate));
      ASSERT_TRUE(p.setPeriodEndDate(c.newDate));
    }
    if (c.newRate) {
      p.typeIntoCell(PayGrid::Regular, 1, 3, QString::fromLatin1(c.newRate));
      ASSERT_TRUE(p.leaveCell(PayGrid::Regular, 1, 3));
    }
    ASSERT_TRUE(p.update().Stored) << told_.join('|').toStdString();
  } else {
    ASSERT_NO_FATAL_FAILURE(paySalary(c.late, c.rate));
  }
  EXPECT_EQ(told_.contains(PaycheckController::LaterChecksWorkedWithMessage(2019)), c.told)
      << told_.join('|').toStdString();

  std::vector<std::tuple<std::string, Money, Money, Money>> stored, expected;
  auto rs = payroll()->openRecordset(
      "Select [Date], FICATaxable, FICA, Medicare from PayRecord where EmployeeID = ? Order By "
      "[Date]",
      {static_cast<long long>(kManager)});
  for (; !rs->EOF(); rs->MoveNext())
    stored.emplace_back(rs->field("Date").toString().substr(0, 10),
                        rs->field("FICATaxable").toMoney(), rs->field("FICA").toMoney(),
                        rs->field("Medicare").toMoney());
  for (const auto& [date, social, fica, medicare] : c.checks)
    expected.emplace_back(date, social, fica, medicare);
  EXPECT_EQ(stored, expected);

  const auto boxes = w2(kManager, 2019);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.at("X3"), c.box3);
  EXPECT_EQ(boxes.at("X4"), c.box4);
  EXPECT_EQ(boxes.at("X5"), c.box5);
  EXPECT_EQ(boxes.at("X6"), c.box6);
  EXPECT_EQ(quarters(), c.quarters);
  std::map<int, Money> medicare943;
  for (const auto& [quarter, figures] : c.quarters) medicare943[quarter] = figures[2];
  EXPECT_EQ(quarters943(), medicare943);
  // The liabilities fall on the checks' dates, each the check's withholding.
  std::map<std::string, std::array<Money, 2>> days;
  for (const auto& [date, social, fica, medicare] : c.checks) days[date] = {fica, medicare};
  EXPECT_EQ(liabilities(), days);
}

const std::vector<const char*> kThreeMonths{"01, 31, 2019", "02, 28, 2019", "03, 29, 2019"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Changes, PaycheckYearCases,
    ::testing::Values(
        YearCase{"MovedIntoTheNextQuarter", "80000", kThreeMonths, "01, 31, 2019", "04, 30, 2019",
                 nullptr, nullptr, true,
                 {{"2019-02-28", 52900.00_m, 3279.80_m, 1160.00_m},
                  {"2019-03-29", 0_m, 0_m, 1520.00_m},
                  {"2019-04-30", 80000.00_m, 4960.00_m, 1160.00_m}},
                 132900.00_m, 8239.80_m, 240000.00_m, 3840.00_m,
                 {{1, {52900.00_m, 160000.00_m, 2680.00_m}},
                  {2, {80000.00_m, 80000.00_m, 1160.00_m}}}},
        YearCase{"MovedBeforeTheChecksThatReachedTheBase", "95000", kThreeMonths, "03, 29, 2019",
                 "01, 15, 2019", nullptr, nullptr, true,
                 {{"2019-01-15", 0_m, 0_m, 2142.50_m},
                  {"2019-01-31", 95000.00_m, 5890.00_m, 1377.50_m},
                  {"2019-02-28", 37900.00_m, 2349.80_m, 1377.50_m}},
                 132900.00_m, 8239.80_m, 285000.00_m, 4897.50_m,
                 {{1, {132900.00_m, 285000.00_m, 4897.50_m}}}},
        YearCase{"LoweredBeforeTheChecksThatReachedTheBase", "95000", kThreeMonths,
                 "01, 31, 2019", nullptr, "50000", nullptr, true,
                 {{"2019-01-31", 50000.00_m, 3100.00_m, 725.00_m},
                  {"2019-02-28", 37900.00_m, 2349.80_m, 1377.50_m},
                  {"2019-03-29", 0_m, 0_m, 2142.50_m}},
                 87900.00_m, 5449.80_m, 240000.00_m, 4245.00_m,
                 {{1, {87900.00_m, 240000.00_m, 4245.00_m}}}},
        YearCase{"PaidLateBeforeTheChecksThatReachedTheBase", "95000",
                 {"02, 28, 2019", "03, 29, 2019"}, nullptr, nullptr, nullptr, "01, 31, 2019", false,
                 {{"2019-01-31", 0_m, 0_m, 2142.50_m},
                  {"2019-02-28", 95000.00_m, 5890.00_m, 1377.50_m},
                  {"2019-03-29", 37900.00_m, 2349.80_m, 1377.50_m}},
                 132900.00_m, 8239.80_m, 285000.00_m, 4897.50_m,
                 {{1, {132900.00_m, 285000.00_m, 4897.50_m}}}}),
    [](const ::testing::TestParamInfo<YearCase>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
