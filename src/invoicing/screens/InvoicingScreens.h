#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform/basic/Date.h"

namespace qv::forms {
class Form;
class TextBox;
}  // namespace qv::forms

namespace qv::invoicing {

// Gives the main menu's "S&imple Invoicing" button its screen.
void registerInvoicingScreens();

// Every question before a write or a delete: Yes and No, the stop icon, No the default.
bool confirmed(const QString& text, const QString& title);

// The first step of a simple-invoicing screen's load: the current company's folder, with the
// caption made for the company's name; with no company chosen the user is told, the screen
// unloads and nothing comes back.
std::optional<QString> openCompanyFolder(qv::forms::Form& screen,
                                         QString (*caption)(const QString& company));

// The way back of every simple-invoicing screen: the menu shows again, the screen unloads.
void returnToInvoiceMenu(qv::forms::Form& screen);

// The failure of a database step told to the user ("Error = n - description"); the screen
// goes on.
void tellFailure(int number, const QString& description);

// A date box of simple invoicing: six digits (mmddyy) are split with "/" as they are typed;
// leaving the box, unless checking is suspended, shows the date "mm, dd, yyyy", and a text that
// is no date is told ("You entered an invalid date.") once, the box taking back what it held.
void attachDocumentDate(qv::forms::TextBox* box, std::function<bool()> suspended = {});
// The date a date box holds ("mm, dd, yyyy" or typed digits); nothing when it holds none.
std::optional<qv::basic::Date> readDateBox(const QString& text);

}  // namespace qv::invoicing
