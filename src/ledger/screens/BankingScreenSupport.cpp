#include "ledger/screens/BankingScreenSupport.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Prompter.h"
#include "platform/report/ReportControl.h"
#include "shell/CompanyContext.h"
#include "shell/screens/CurrentCompany.h"
#include "shell/screens/ErrorEquals.h"

namespace qv::ledger::banking {

QString ReadCurrentCompany() { return qv::shell::CurrentCompanyOrEnd().company(); }

QString CompanyBooksPath(const QString& company) {
  return qv::files::FileOps::resolvePath(
      qv::files::ProgramFolder::companyFilePath(company, QStringLiteral("CompanyDefault.MDB")));
}

std::shared_ptr<qv::db::Database> OpenCompanyBooks(const QString& company) {
  // A recorded name that would lead out of the program folder names no company folder.
  if (!qv::files::ProgramFolder::isSafeCompanyName(company))
    throw qv::db::DbError(qv::db::err::InvalidPath,
                          "'" + company.toStdString() + "' is not a valid path.");
  return qv::db::Database::open(CompanyBooksPath(company).toStdString());
}

QString ProgramFile(const QString& name) { return qv::files::ProgramFolder::filePath(name); }

PromptFn ScreenPrompt() {
  return [](const QString& text, qv::forms::Buttons buttons, qv::forms::Icon icon,
            const QString& title, qv::forms::DefaultButton defaultButton) {
    return qv::forms::msgBox(text, buttons, icon, title, defaultButton);
  };
}

void PlaceReportWindow(qv::report::ReportControl& control) {
  QSize size(1024, 768);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) size = screen->size();
  const auto place = qv::report::windowPlacementFor(size.width(), size.height());
  control.setWindow(place.left, place.top, place.width, place.height);
}

QString CompanyNameFormula() {
  return QStringLiteral("CompanyName= ") +
         qv::report::quotedFormulaText(qv::shell::CompanyContext::current().company());
}

bool RunReport(qv::report::ReportControl& control) {
  try {
    control.PrintReport();
    return true;
  } catch (const qv::report::ReportError& e) {
    qv::shell::showErrorEquals(e);
    return false;
  }
}

bool ConfirmCloseUnsaved() {
  return qv::forms::msgBox(QStringLiteral("What you entered has not been saved.  Do you want to "
                                          "close this window and lose it ?"),
                           qv::forms::Buttons::YesNo, qv::forms::Icon::Question, {},
                           qv::forms::DefaultButton::Second) == qv::forms::Answer::Yes;
}

std::function<void()>& TransactionsReturner() {
  static std::function<void()> returner;
  return returner;
}

std::function<void()>& MenuReturner() {
  static std::function<void()> returner;
  return returner;
}

}  // namespace qv::ledger::banking
