#pragma once

#include <QString>

namespace qv::forms {
class Form;
}

namespace qv::invoicing {

// Gives the main menu's "S&imple Invoicing" button its screen.
void registerInvoicingScreens();

// Every question before a write or a delete: Yes and No, the stop icon, No the default.
bool confirmed(const QString& text, const QString& title);

// The way back of every simple-invoicing screen: the menu shows again, the screen unloads.
void returnToInvoiceMenu(qv::forms::Form& screen);

// The failure of a database step told to the user ("Error = n - description"); the screen
// goes on.
void tellFailure(int number, const QString& description);

}  // namespace qv::invoicing
