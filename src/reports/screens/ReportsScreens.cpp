/*
 * Hooks two main-menu buttons so that either one shows the same ReportForm, which is fetched from
 * Screens at each opening.
 */
#include "reports/screens/ReportsScreens.h"

#include "platform/forms/Screens.h"
#include "reports/screens/ReportForm.h"
#include "shell/screens/QvMenu.h"

namespace qv::reports {

void registerReportsScreens() {
  for (const char* button : {"Command9", "Command13"}) {
    qv::shell::QvMenu::replaceOpener(QString::fromLatin1(button), [] {
      return qv::forms::Screens::get<ReportForm>().showForm();
    });
  }
}

}  // namespace qv::reports
