#pragma once

#include <QFile>
#include <QString>
#include <memory>
#include <string>

#include "platform/db/Database.h"
#include "platform/report/Expression.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportTemplate.h"
#include "support/TempDir.h"

namespace qv::report::testing {

// What a formula is worked in when it reads no row: every field, formula and total Null.
struct NoRow : EvalEnv {
  explicit NoRow(int page = 1, long long record = 0) : page_(page), record_(record) {}
  FormulaValue field(int) const override { return {}; }
  FormulaValue formula(int) override { return {}; }
  FormulaValue total(int) const override { return {}; }
  int pageNumber() const override { return page_; }
  long long recordNumber() const override { return record_; }

 private:
  int page_;
  long long record_;
};

// A copy of the books template with a small ledger in Details: two bank groups, receipts and
// purchases, a name with an apostrophe, a row outside the year, one row not marked UseMe.
inline std::shared_ptr<db::Database> makeLedger(const qv::test::TempDir& dir) {
  const std::string path = dir.copyFromProgram("CompanyDefault.MDB", "Ledger.MDB");
  auto database = db::Database::open(path);
  struct Row {
    int transaction;
    const char* type;
    const char* date;
    const char* reference;
    const char* name;
    double amount;
    const char* group;
    bool useMe;
  };
  const Row rows[] = {
      {1, "Purchases", "2024-01-03", "101", "O'Neil Feed", -125.50, "Checking", true},
      {2, "Receipts", "2024-01-05", "D1", "Grain Co", 1500.00, "Checking", true},
      {3, "Purchases", "2024-01-11", "102", "Fuel Stop", -60.25, "Checking", false},
      {4, "Beginning", "2024-01-01", "B1", "Opening", 2000.00, "Savings", true},
      {5, "Receipts", "2024-02-01", "D2", "Grain Co", 750.10, "Checking", true},
      {6, "Purchases", "2024-02-14", "103", "O'Neil Feed", -89.99, "Checking", true},
      {7, "Purchases", "2024-01-20", "S1", "Bank Fee", -5.00, "Savings", true},
      {8, "Receipts", "2024-03-02", "S2", "Interest", 3.17, "Savings", true},
      {9, "Purchases", "2023-12-31", "100", "Year End", -10.00, "Checking", true},
  };
  for (const Row& r : rows)
    database->execute(
        "Insert Into Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, "
        "Account, [Group], UseMe) Values (?, ?, ?, ?, ?, ?, 'Cash', 'Cash', ?, ?)",
        {r.transaction, r.type, r.date, r.reference, r.name, r.amount, r.group, r.useMe});
  database->execute("Create Table [940Test] (TheYear LONG, Wages DOUBLE)");
  database->execute("Insert Into [940Test] (TheYear, Wages) Values (2007, 100.5)");
  database->execute("Insert Into [940Test] (TheYear, Wages) Values (2008, 200)");
  return database;
}

inline QString readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<cannot read %1>").arg(path);
  return QString::fromUtf8(f.readAll());
}

inline QString fixture(const QString& name) {
  return QStringLiteral(QV_FIXTURES_DIR "/reports/") + name;
}

// The error number a step fails with (0 when it succeeds) and its description.
struct Failure {
  int number = 0;
  std::string description;
};
template <typename F>
Failure failureOf(F&& step) {
  try {
    step();
  } catch (const ReportError& e) {
    return {e.number(), e.description()};
  }
  return {};
}

}  // namespace qv::report::testing
