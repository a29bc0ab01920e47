#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "invoicing/DocumentAmounts.h"
#include "platform/basic/Date.h"

namespace qv::invoicing {

// The three kinds of document; the order is the order of the type buttons.
enum class DocumentType { Cash, Charge, Payment };

QString typeText(DocumentType type);  // "Cash", "Charge", "Payment"
std::optional<DocumentType> typeFromText(const QString& text);

// Dates as the screens show them: "mm, dd, yyyy".
QString shownDate(const qv::basic::Date& date);
std::optional<qv::basic::Date> readShownDate(const QString& text);

// A stored line (a row of Records).
struct DocumentLine {
  int line = 0;    // the grid line, 1 to 20
  Money quantity;  // to the cent, like money
  QString description;
  QString units;
  Money perUnit;
  Money total;
  QString taxable;
};

// A document as stored: its Details row and its Records rows.
struct Document {
  DocumentType type = DocumentType::Cash;
  long number = 0;
  QString customer;
  std::array<QString, 3> address;
  long account = 0;
  qv::basic::Date date;
  QString check;
  QString tracking;
  QString message;
  Money taxable;
  Money nonTaxable;
  Money tax;
  Money total;
  FourPlaces taxRate;  // percent
  std::vector<DocumentLine> lines;
};

// What the entry screen holds when a document is stored: its boxes as text and its grid.
struct DocumentEntry {
  DocumentType type = DocumentType::Cash;
  QString number;
  QString customer;
  std::array<QString, 3> address;
  QString account;  // the chosen customer's account; blank when none
  qv::basic::Date date;
  QString check;
  QString tracking;
  QString message;
  QString amountPaid;
  QString rate;
  DocumentTotals totals;
  InvoiceLines lines;
};

// The document an entry stores: a charge keeps no check number; a payment keeps its amount
// paid (rounded to cents) as its total and no lines, subtotals or rate; a line is kept when
// its amount is not nil. The entry's amounts are those refusedAmount takes.
Document documentFromEntry(const DocumentEntry& entry);

// The first amount of an entry that the typed-amount rule refuses or no figure can hold, with
// the rule's message naming its box ("Amount Paid: ...", "Line 3, Quantity: ..."); empty when
// every amount is taken. A payment is its amount paid.
QString refusedAmount(const DocumentEntry& entry);

}  // namespace qv::invoicing
