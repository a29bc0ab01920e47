#pragma once

#include <QString>
#include <array>

#include "platform/basic/Date.h"

namespace qv::db {
class Database;
}

// The transaction listing's choice of rows, handed to its templates through the UseMe marks.
namespace qv::reports {

struct ListingChoice {
  // Boxes 1 to 13 (index 0 and 14 are commands and are never read).
  std::array<bool, 15> ticked{};
  // The limits; one blank (or empty) sets none.
  QString entity, account, enterprise, group, vendor, reference, comment;
};

// The Details.Type of boxes 1 to 12 (box 13 stands for every type beginning with POS).
const char* ListingBoxType(int box);

// Rewrites Details.UseMe and Records.UseMe for the choice, in one transaction. When none of
// boxes 1 to 12 is ticked they are ticked (in the choice too, for the screen to show). Limits
// reach the statements as bound values; the "begins with" tests are literal prefixes.
void MarkListingSelection(qv::db::Database& books, ListingChoice& choice);

// "{Details.Date} >= Date (yyyy,mm ,dd ) And {Details.Date}  <= Date (yyyy,mm ,dd ) And
// {Details.UseMe} = True".
QString ListingSelectionFormula(const qv::basic::Date& begin, const qv::basic::Date& end);

// The by-account template's date selection, written into its 86-character template.
QString ByAccountSelectionFormula(const qv::basic::Date& begin, const qv::basic::Date& end);

}  // namespace qv::reports
