#include "invoicing/screens/InvoicingScreens.h"

#include "invoicing/screens/QvSimpleInvoiceMenu.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "shell/screens/QvMenu.h"

namespace qv::invoicing {

void registerInvoicingScreens() {
  qv::shell::QvMenu::replaceOpener(QStringLiteral("Command23"), [] {
    return qv::forms::Screens::get<QvSimpleInvoiceMenu>().showForm();
  });
}

bool confirmed(const QString& text, const QString& title) {
  return qv::forms::msgBox(text, qv::forms::Buttons::YesNo, qv::forms::Icon::Critical, title,
                           qv::forms::DefaultButton::Second) == qv::forms::Answer::Yes;
}

void returnToInvoiceMenu(qv::forms::Form& screen) {
  qv::forms::Screens::get<QvSimpleInvoiceMenu>().showForm();
  screen.unloadForm();
}

void tellFailure(int number, const QString& description) {
  qv::forms::msgBox(QStringLiteral("Error = %1 - %2").arg(number).arg(description));
}

}  // namespace qv::invoicing
