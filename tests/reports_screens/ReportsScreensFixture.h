/*
 * Gives the report tests a small set of books and a sink that keeps what the screens would
 * otherwise print. SetUp opens the company database, adds two accounts, installs the sink and
 * registers the cash-flow screens. Tests then write transactions with post(), click the screens
 * and read the kept reports back as text. TearDown closes the screens before it lets go of the
 * sink and the books.
 */
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Screens.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"
#include "reports/screens/CFlowScreens.h"
#include "shell/screens/QvMenu.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::test {

// Keeps every report request it is given.
class KeepingSink : public qv::report::ReportSink {
 public:
  // Both vectors grow together, so requests[i] and reports[i] belong to the same delivery.
  void deliver(const qv::report::ReportRequest& request,
               std::shared_ptr<const qv::report::ReportModel> report) override {
    requests.push_back(request);
    reports.push_back(report);
  }
  // The printed text of report i.
  QString text(size_t i) const {
    // at() throws for an index past the last delivery, while a delivery without a report gives an
    // empty string.
    return reports.at(i) ? qv::report::renderText(*reports.at(i)) : QString();
  }
  std::vector<qv::report::ReportRequest> requests;
  std::vector<std::shared_ptr<const qv::report::ReportModel>> reports;
};

// Sample Farm as the current company, its books with a few accounts, the report screens on
// their menu buttons, and the report requests kept.
class ReportsScreensFixture : public ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    installEmptySampleFarm();
    books = open("Sample Farm/CompanyDefault.MDB");
    const char* accounts[][4] = {{"Farm", "Test Sales", "Income", "CR"},
                                 {"Farm", "Test Seed", "Expense", "DB"}};
    for (const auto& a : accounts)
      books->execute(
          "Insert Into Accounts (Entity, Account, Class, Type, Indicator, Visible, Secondary, "
          "Inv, Capital) Values (?, ?, 'Taxable', ?, ?, True, False, False, False)",
          {a[0], a[1], a[2], a[3]});
    qv::report::ReportSink::install(&sink);
    qv::reports::registerCashFlowScreens();
  }
  void TearDown() override {
    // The sink is a member of this fixture, so it is uninstalled here, before the fixture and the
    // sink with it are destroyed.
    qv::forms::Screens::reset();
    restoreMenuOpeners();
    qv::report::ReportSink::install(nullptr);
    books.reset();
    ShellProgramFolder::TearDown();
  }
  // A shipped report template into the program folder.
  void installTemplate(const std::string& name) { dir_.copyFromProgram(name); }
  int post(const char* type, const char* date, const char* name, const char* account,
           double amount) {
    // One number, counted up from 9000, ties the Details row to its Records row.
    const int t = next++;
    // The cash side carries the sign: Receipts of 500 are stored as 500, any other type is
    // negated, so Purchases of 80 become -80. The Records row below keeps the amount as given.
    books->execute(
        "Insert Into Details ([Transaction], [Type], [Date], Name, Entity, Account, Enterprise, "
        "[Group], Adjustment, AmountAdjustment) Values (?, ?, ?, ?, 'Cash', 'Cash', ' ', "
        "'Checking', ?, 0)",
        {t, type, date, name, std::string(type) == "Receipts" ? amount : -amount});
    books->execute(
        "Insert Into Records ([Transaction], Line, Entity, Account, Enterprise, [Group], "
        "AmountAdjustment, Adjustment, ShowMe, [Date]) Values (?, 1, 'Farm', ?, ' ', ' ', ?, 0, "
        "True, ?)",
        {t, account, amount, date});
    return t;
  }
  double number(const std::string& sql) {
    auto rs = books->openRecordset(sql);
    // Only the first field of the first row is read, and an empty result counts as 0.
    return rs->EOF() ? 0 : rs->field(0).toDouble();
  }

  KeepingSink sink;
  std::shared_ptr<qv::db::Database> books;
  int next = 9000;
};

}  // namespace qv::test
