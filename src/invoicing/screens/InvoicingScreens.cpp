/*
 * Holds the steps the simple-invoicing screens share: opening from the main menu, asking before a
 * write, finding the company folder, going back and handling date boxes. A screen calls
 * openCompanyFolder while loading and must stop when nothing comes back, since the screen has been
 * unloaded by then.
 */
#include "invoicing/screens/InvoicingScreens.h"

#include "invoicing/Document.h"
#include "invoicing/InvoiceDatabase.h"
#include "invoicing/screens/QvSimpleInvoiceMenu.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/SixDigitDateEntry.h"
#include "platform/forms/TextBox.h"
#include "shell/screens/QvMenu.h"

namespace qv::invoicing {

void registerInvoicingScreens() {
  // The menu screen is fetched inside the opener, so registering does not ask for it yet.
  qv::shell::QvMenu::replaceOpener(QStringLiteral("Command23"), [] {
    return qv::forms::Screens::get<QvSimpleInvoiceMenu>().showForm();
  });
}

bool confirmed(const QString& text, const QString& title) {
  return qv::forms::msgBox(text, qv::forms::Buttons::YesNo, qv::forms::Icon::Critical, title,
                           qv::forms::DefaultButton::Second) == qv::forms::Answer::Yes;
}

std::optional<QString> openCompanyFolder(qv::forms::Form& screen,
                                         QString (*caption)(const QString& company)) {
  const QString company = InvoiceDatabase::currentCompany();
  if (company.isEmpty()) {
    qv::forms::msgBox(InvoiceDatabase::noCompanyMessage());
    screen.unloadForm();
    return std::nullopt;
  }
  qv::forms::setCaption(&screen, caption(company));
  return InvoiceDatabase::companyFolder(company);
}

void returnToInvoiceMenu(qv::forms::Form& screen) {
  qv::forms::Screens::get<QvSimpleInvoiceMenu>().showForm();
  screen.unloadForm();
}

void tellFailure(int number, const QString& description) {
  qv::forms::msgBox(QStringLiteral("Error = %1 - %2").arg(number).arg(description));
}

void attachDocumentDate(qv::forms::TextBox* box, std::function<bool()> suspended) {
  // Setting the text from here can raise textChanged again. The comparison ends that loop once
  // splitting leaves the text as it is.
  QObject::connect(box, &qv::forms::TextBox::textChanged, box, [box](const QString& text) {
    const QString split = qv::forms::SixDigitDateEntry::split(text);
    if (split != text) box->setText(split);
  });
  // A text that is no date is told once and the box takes back the date it held.
  box->setDateRefusal(
      [suspended](const QString& text) { return (suspended && suspended()) || readDateBox(text); });
  // A text that is no date is left alone here, as the refusal set above deals with it. An empty
  // suspended function counts as not suspended, hence the test before the call.
  qv::forms::connectGuarded(box, &qv::forms::TextBox::lostFocus, box, [box, suspended] {
    if (suspended && suspended()) return;
    if (const auto date = readDateBox(box->text())) box->setText(shownDate(*date));
  });
}

// The shown form is tried first, so a date already rewritten by attachDocumentDate reads back
// without going through the six-digit rule.
std::optional<qv::basic::Date> readDateBox(const QString& text) {
  if (auto shown = readShownDate(text)) return shown;
  return qv::forms::SixDigitDateEntry::read(text);
}

}  // namespace qv::invoicing
