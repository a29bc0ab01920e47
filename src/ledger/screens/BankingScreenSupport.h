#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "ledger/LedgerLine.h"

namespace qv::db {
class Database;
}
namespace qv::report {
class ReportControl;
}

// What the journal, deposit, reconciliation and register screens share of their loading and
// printing.
namespace qv::ledger::banking {

// ReadCurrentCompany: the company of the company context. When QvLast.MDB records none the
// user is told and the program ends (ProgramEnded is thrown).
QString ReadCurrentCompany();
// The company's books, CompanyDefault.MDB, and its path.
QString CompanyBooksPath(const QString& company);
std::shared_ptr<qv::db::Database> OpenCompanyBooks(const QString& company);
// The path of a file of the program folder ("Deposits.rpt").
QString ProgramFile(const QString& name);

// msgBox as a rule's prompt.
PromptFn ScreenPrompt();

// The company's name as the banking reports print it in their heading: "CompanyName= '...'",
// quoted for the formula.
QString CompanyNameFormula();

// Places the report control's window for the screen the program runs on.
void PlaceReportWindow(qv::report::ReportControl& control);
// The print action; a failure of the report (a missing template, a formula error) is told to
// the user instead of ending the program. True when the report went out.
bool RunReport(qv::report::ReportControl& control);

// Closing a window by its box while the user's work is not saved: asked first, No the default.
// True when the window may close.
bool ConfirmCloseUnsaved();

// The one way back of the journal and deposit screens: Transactions on its return tab.
std::function<void()>& TransactionsReturner();
// The way back of the reconciliation and register screens: the main menu.
std::function<void()>& MenuReturner();

}  // namespace qv::ledger::banking
