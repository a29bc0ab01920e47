#include "reports/screens/CFlowScreens.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "reports/screens/CFlow.h"
#include "reports/screens/Setup1099.h"
#include "shell/QvMenu.h"

namespace qv::reports {

QString currentCompanyOrEnd(const QString& secondLine) {
  auto last = qv::db::Database::open(
      qv::files::FileOps::resolvePath(qv::files::ProgramFolder::filePath("QvLast.MDB"))
          .toStdString());
  auto rs = last->openRecordset("Select * from [Last Path]");
  rs->MoveFirst();
  const qv::db::Value company = rs->field("LastPath");
  if (company.isNull()) {
    qv::forms::msgBox(QStringLiteral("You will have to set up a company before") +
                      QLatin1Char('\r') + secondLine);
    qv::forms::endProgram();
  }
  const QString name = QString::fromStdString(company.toString());
  if (!qv::files::ProgramFolder::isSafeCompanyName(name))
    throw qv::db::DbError(qv::db::err::InvalidPath,
                          "'" + name.toStdString() + "' is not a valid path.");
  return name;
}

QString booksPathOf(const QString& company) {
  return qv::files::FileOps::resolvePath(
      qv::files::ProgramFolder::companyFilePath(company, QStringLiteral("CompanyDefault.MDB")));
}

void registerCashFlowScreens() {
  using qv::forms::Screens;
  qv::shell::QvMenu::replaceOpener(QStringLiteral("Command20"),
                                   [] { return Screens::get<CFlow>().showForm(); });
  qv::shell::QvMenu::replaceOpener(QStringLiteral("Command15"),
                                   [] { return Setup1099::openFromMenu(); });
}

}  // namespace qv::reports
