#pragma once

#include <QString>
#include <vector>

#include "ledger/LedgerLine.h"
#include "ledger/VendorFile.h"

// Choosing a vendor on the transaction header: the payee fields it fills, the amount it
// proposes, and its template lines worked out against the transaction amount.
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
// on the Barter tab, then rounded to the cent and shown as "#0.00".
QString vendorHeaderAmount(const QString& amountText, double vendorDefault, bool barterTab);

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

}  // namespace qv::ledger
