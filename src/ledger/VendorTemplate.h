#pragma once

#include <QString>
#include <vector>

#include "ledger/LedgerLine.h"
#include "ledger/VendorFile.h"

// Choosing a vendor on the transaction header: the payee fields it fills, the amount it
// proposes, and its template lines worked out against the transaction amount.
namespace qv::db {
class Database;
}

namespace qv::ledger {

// The header boxes a vendor fills (TextpName, TextpAddress1, TextpAddress2, TextpCSZ,
// TextpMemo).
struct VendorHeader {
  QString Name;
  QString Address1;
  QString Address2;
  QString CSZ;   // city, ", ", state, two blanks, ZIP; empty when the vendor has no city
  QString Memo;  // the check memo, one blank when the vendor has none
};

VendorHeader vendorHeader(const VendorRecord& vendor);

// The header amount while adding: the vendor's default when the typed amount reads 0, "0.00"
// on the Barter tab, then rounded to the cent and shown as "#0.00". A typed amount the amount
// rule refuses ("12abc", "1e308") stays as it is, for the save to name.
QString vendorHeaderAmount(const QString& amountText, qv::basic::Money vendorDefault,
                           bool barterTab);

// The grid rows of a vendor's template lines (Grid1 rows below the heading): entity, account,
// enterprise, group, the stored amount and percent as their plain text, "Yes"/"No", the side;
// one empty row below (two when there is no line).
DistributionLines templateGridLines(const std::vector<VendorLine>& lines);

struct AppliedTemplate {
  DistributionLines lines;  // every grid row below the heading, the empty last row included
  QString toBalance;        // "To Balance" afterwards
};

// A vendor chosen while a purchase is being added: its template lines replace the grid's and
// are worked out against the transaction amount (the header amount as it stands) by
// ShowToBalance and ApplyPercentLines.
AppliedTemplate applyVendorTemplate(const std::vector<VendorLine>& lines,
                                    const QString& transactionAmount);

// What choosing a vendor on the transaction header (the change of its key box) does.
struct VendorChoice {
  bool addNewVendor = false;  // the text is " ADD NEW VENDOR": the screen opens the vendor add
  bool applied = false;       // a vendor was found and the header is to be filled
  VendorRecord vendor;
  VendorHeader header;
  QString amount;           // the header amount afterwards (changed only while adding)
  DistributionLines lines;  // the grid rows afterwards (replaced only while adding)
  QString toBalance;        // "To Balance" afterwards
};

// The header's vendor choice: nothing for an empty or one-blank text or when no transaction is
// being added or edited; otherwise the first vendor whose key begins with the text (literally,
// letters case-blind, in the given order) fills the header, and while adding it proposes its
// default amount and replaces the lines by its template lines worked out against the amount.
// A text that begins no key leaves everything as it is (applied is false).
VendorChoice chooseVendor(qv::db::Database& books, const QString& text, bool adding, bool editing,
                          const QString& amountText, bool barterTab, DistributionLines lines,
                          VendorOrder order = VendorOrder::ByName);

// Rules of the vendor grid GridVendor (rows as VendorGridRows: row r of the grid is element
// r - 1). A line carries a non-zero amount, or a non-zero percent, or "Yes" under "Apply
// Balance"; the editors keep the three apart.

// The amount editor was left on the row: the cell is written "#0.00"; an amount other than
// "0.00" sets the line's percent to "0.00" and its "Apply Balance" to "No". A text the amount
// rule refuses ("abc", "1e308") stays as typed and changes nothing else, for the save to name.
void vendorAmountEdited(VendorGridRows& rows, int row);
// The percent editor was left: likewise (read to four places), the amount becoming "0.00".
void vendorPercentEdited(VendorGridRows& rows, int row);
// A click on "Apply Balance": "No" (or any text but "", " ", "Yes") becomes "Yes", anything
// else "No". A line made "Yes" gets amount and percent "0.00", every other "Yes" becomes
// "No", and it changes places with the last other line reading "No" when that one lies below,
// so that the balance line ends behind the others.
void toggleApplyBalance(VendorGridRows& rows, int row);
// "To Balance" of the vendor grid: the default amount less the line amounts, "#0.00" (not
// rounded first).
QString vendorToBalance(const VendorGridRows& rows, const QString& defaultAmount);
// The line check after a choice in a pick list: a Cash line is Cash / Cash / " " /
// "Undistributed Cash" on the "DB" side; an account, enterprise or group the chart does not
// hold for the line becomes " ". Every value reaches the books as a bound value.
void checkVendorLine(qv::db::Database& books, DistributionLine& line);

}  // namespace qv::ledger
