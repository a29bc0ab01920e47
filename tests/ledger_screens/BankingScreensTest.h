/*
 * Gives the banking tests a sample company folder of their own, catches delivered reports in
 * memory and puts a scripted printer dialog in place, so a test can drive the real screens and
 * check the outcome with SQL. Set-up hooks the report sink and the dialog to members of the
 * fixture, and tear-down must unhook them before those members die. Some helpers insert Details
 * rows straight into the books, others work the screens as a user would. Both reach the same
 * company, so rows are best inserted before the screen that lists them is filled.
 */
#pragma once

// The banking screens (the journal, the deposits, the reconciliation and the registers) on the
// sample company, shared by their tests.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>
#include "ledger/JournalEntry.h"
#include "ledger/screens/BankDeposits.h"
#include "ledger/screens/CheckRegister.h"
#include "ledger/screens/DBandCR.h"
#include "ledger/screens/LedgerScreens.h"
#include "ledger/screens/Reconciliation.h"
#include "ledger/screens/Transactions.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/Desktop.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "platform/print/PrinterDialog.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"
#include "shell/screens/QvMenu.h"
#include "support/WriteLock.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::ledger::banking_test {

using qv::db::Value;
using qv::forms::Answer;
using qv::forms::Screens;
using qv::shell::state;

// Keeps every report handed over, with the rows of its record source read at that moment.
class KeptReports : public qv::report::ReportSink {
 public:
  struct Kept {
    qv::report::ReportRequest request;
    std::vector<std::map<std::string, std::string>> rows;
    QString text;  // the report as the text rendering gives it
  };
  // A null report leaves the text empty, and a request without a record source leaves the rows
  // empty.
  void deliver(const qv::report::ReportRequest& request,
               std::shared_ptr<const qv::report::ReportModel> report) override {
    Kept k{request, {}, report ? qv::report::renderText(*report) : QString()};
    if (!request.recordSource.isEmpty()) {
      // The request's own data file and parameters are used, so the rows are those its query
      // gives, whatever the fixture itself has open.
      auto db = qv::db::Database::open(request.dataFile.toStdString());
      auto rs = db->openRecordset(request.recordSource.toStdString(), request.recordSourceParams);
      for (; !rs->EOF(); rs->MoveNext()) {
        std::map<std::string, std::string> row;
        // Values are kept as text under the field name; if two columns share a name, the later one
        // overwrites the earlier.
        for (int i = 0; i < rs->fieldCount(); ++i) row[rs->fieldName(i)] = rs->field(i).toString();
        k.rows.push_back(row);
      }
    }
    kept.push_back(k);
  }
  // In order of delivery and not cleared here: after two reports the first is at index 0, the
  // second at 1.
  std::vector<Kept> kept;
};

class BankingScreensTest : public qv::test::ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    emptySampleLedger();
    for (const char* name : {"Deposits.rpt", "Reconciliation.rpt", "ReconciliationCleared.rpt",
                             "CheckRegister.rpt", "LiabilityRegister.rpt"})
      dir_.copyFromProgram(name);
    registerLedgerScreens();
    qv::report::ReportSink::install(&reports_);
    printerDialog_ = std::make_unique<qv::print::ScopedPrinterDialog>(dialog_);
  }
  void TearDown() override {
    // The screens go first, while the sink and the dialog they may call are still in place.
    Screens::reset();
    printerDialog_.reset();
    // The sink is a member of this fixture, so a pointer left installed would dangle once the test
    // object is gone.
    qv::report::ReportSink::install(nullptr);
    qv::test::restoreMenuOpeners();
    ShellProgramFolder::TearDown();
  }
  std::shared_ptr<qv::db::Database> books() { return open("Sample Farm/CompanyDefault.MDB"); }
  // Steps through the rows instead of wrapping the statement in a Count, so a grouped or joined
  // Select can be passed as it is.
  long count(const std::string& sql, const std::vector<Value>& params = {}) {
    auto rs = books()->openRecordset(sql, params);
    long n = 0;
    for (; !rs->EOF(); rs->MoveNext()) ++n;
    return n;
  }
  // No row gives a default Value rather than an error; of several rows the first counts, so order
  // them where it matters.
  Value value(const std::string& sql) {
    auto rs = books()->openRecordset(sql);
    return rs->EOF() ? Value() : rs->field(0);
  }
  // A receipt into Undistributed Cash, as the transaction screen stores it.
  void receipt(long number, double amount, const char* name) {
    // The amount is bound twice, as Amount and as Adjustment: 250 stores 250 in both, a rise in
    // cash.
    books()->execute(
        "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, "
        "Account, Enterprise, [Group], Indicator, DRorCR, Adjustment, Reconciled, Deposited) "
        "VALUES (?, 'Receipts', #3/2/2026#, 'R', ?, ?, 'Cash', 'Cash', ' ', 'Undistributed Cash', "
        "'DB', 'DB', ?, True, False)",
        {Value(number), Value(name), Value(amount), Value(amount)});
  }
  // An unreconciled payment out of Checking. The adjustment takes the opposite sign of the amount:
  // 40 stores Amount 40 and Adjustment -40.
  void check(long number, double amount, const char* date, const char* ref) {
    books()->execute(
        "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, "
        "Account, Enterprise, [Group], Indicator, DRorCR, Adjustment, Reconciled) VALUES (?, "
        "'Purchases', ?, ?, 'Feed Store', ?, 'Cash', 'Cash', ' ', 'Checking', 'DB', 'CR', ?, "
        "False)",
        {Value(number), Value(date), Value(ref), Value(amount), Value(-amount)});
  }
  // A button of the main menu pressed, as the user opens a screen from it: the screen opened,
  // or null.
  template <class S>
  static S* openFromMenu(const char* button) {
    auto& menu = Screens::get<qv::shell::QvMenu>();
    menu.showForm();
    menu.button(QString::fromLatin1(button))->click();
    return Screens::find<S>();
  }
  // The account Checking and a statement date of it chosen, as the user picks them in the
  // lists (Old Statement and Report).
  static void chooseStatement(Reconciliation& rec, const QString& date) {
    // Text set by code moves no focus, so the handlers are called by hand, the account's before
    // the date is filled in.
    rec.accountCombo->setText(QStringLiteral("Checking"));
    rec.Combo1_LostFocus();
    rec.statementCombo->setText(date);
    rec.Combo2_LostFocus();
  }
  // A new statement of Checking dated as typed, its items listed.
  static Reconciliation& clearNewStatement(const QString& date) {
    Reconciliation& rec = Screens::get<Reconciliation>();
    rec.showForm();
    rec.newStatementButton->click();
    rec.accountCombo->setText(QStringLiteral("Checking"));
    rec.statementDateBox->setText(date);
    rec.clearButton->click();
    return rec;
  }
  // The match is exact, case included, and the first of equal entries wins; -1 means absent, so
  // check before using it as an index.
  static int indexOf(qv::forms::ListBox* list, const QString& text) {
    for (int i = 0; i < list->ListCount(); ++i)
      if (list->List(i) == text) return i;
    return -1;
  }

  KeptReports reports_;
  qv::print::ScriptedPrinterDialog dialog_;
  // Declared after the dialog it refers to: members are destroyed in reverse order, so this one
  // still goes first if tear-down did not reset it.
  std::unique_ptr<qv::print::ScopedPrinterDialog> printerDialog_;
};

}  // namespace qv::ledger::banking_test
