#include "reports/screens/CFlowScreens.h"

#include <QLabel>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/HandlerGuard.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "reports/screens/CFlow.h"
#include "reports/screens/Setup1099.h"
#include "shell/CompanyContext.h"
#include "shell/screens/CurrentCompany.h"
#include "shell/screens/ErrorEquals.h"
#include "shell/screens/QvMenu.h"

namespace qv::reports {

QString currentCompanyOrEnd(const QString& secondLine) {
  auto& company = qv::shell::CurrentCompanyOrEnd(secondLine);
  company.requireSafeFolder();
  return company.company();
}

QString booksPathOf(const QString& company) {
  return qv::files::FileOps::resolvePath(
      qv::files::ProgramFolder::companyFilePath(company, QStringLiteral("CompanyDefault.MDB")));
}

void registerCashFlowScreens() {
  using qv::forms::Screens;
  qv::shell::QvMenu::replaceOpener(QStringLiteral("Command20"),
                                   [] { return Screens::get<CFlow>().showForm(); });
  qv::shell::QvMenu::replaceOpener(QStringLiteral("Command15"), [] {
    try {
      return Setup1099::openFromMenu();
    } catch (const std::exception& e) {
      // The menu leaves such a failure quietly; the user is told, and the menu's wait label
      // and pointer are put back before it does.
      qv::shell::showErrorEquals(e);
      if (auto* menu = Screens::find<qv::shell::QvMenu>()) menu->resetWaitLabel();
      qv::forms::setMousePointer(qv::forms::MousePointer::Arrow);
      // A file's condition (a full disk, a file held) is told once: the menu, which would tell
      // it again, only stays as the user left it.
      if (const auto* d = dynamic_cast<const qv::db::DbError*>(&e);
          d && qv::db::err::isFileCondition(d->number()))
        throw qv::forms::FailureTold{};
      throw;
    }
  });
}

}  // namespace qv::reports
