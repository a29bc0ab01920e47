/*
 * Turns a chosen vendor into the header texts, the proposed amount and the grid lines of a
 * transaction, and keeps the rules of the vendor grid. chooseVendor leads the header side: it
 * finds the vendor, fills the header, settles the amount and only then works the template lines
 * out against it. The edit handlers change the rows in place, so that a figure set in one column
 * clears what competes with it. Figures stay text throughout, so a cell the amount rule refuses
 * passes through unchanged.
 */
#include "ledger/VendorTemplate.h"

#include "ledger/BalanceCheck.h"
#include "ledger/LineKey.h"

#include <string>
#include <utility>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include "ledger/LedgerText.h"
#include "shell/TypedAmount.h"

namespace qv::ledger {

namespace {

const QString kZero = QStringLiteral("0.00");

// A figure cell left: "#0.00" when the rule of its column takes it; what the rule refuses
// ("abc", "12abc", "1e308") stays as typed, for the save to name. True when it was taken.
bool shapeCell(QString& cell, CellRule rule) {
  // The refusal text serves as a yes or no here: an empty one means the cell was accepted.
  if (!lineCellRefusal(cell, 1, {}, rule).isEmpty()) return false;
  cell = lineCellShown(cell, rule);
  return true;
}

}  // namespace

VendorHeader vendorHeader(const VendorRecord& v) {
  VendorHeader h;
  h.Name = v.VName.isNull() ? QStringLiteral("") : v.VName;
  h.Address1 = v.VAddress1.isNull() ? QStringLiteral("") : v.VAddress1;
  h.Address2 = v.VAddress2.isNull() ? QStringLiteral("") : v.VAddress2;
  // The city decides for the whole line: without it state and ZIP are dropped too. "Reno", "NV"
  // and "89501" give "Reno, NV  89501".
  h.CSZ = v.VCity.isNull()
              ? QStringLiteral("")
              : v.VCity + QStringLiteral(", ") + v.VState + QStringLiteral("  ") + v.VZIP;
  h.Memo = v.CheckMemo.isNull() ? QStringLiteral(" ") : v.CheckMemo;
  return h;
}

QString vendorHeaderAmount(const QString& amountText, qv::basic::Money vendorDefault,
                           bool barterTab) {
  // A text the amount rule refuses ("12abc", "1e308") stays as typed, for the posting to name.
  const qv::shell::AmountReading typed = qv::shell::ReadTypedAmount(amountText);
  if (!typed) return amountText;
  std::optional<qv::basic::Money> amount = typed.figure;
  if (amount->isZero()) amount = vendorDefault;
  // Comes after the default so that the Barter tab wins: 0 typed with a default of 25 gives "0.00"
  // there and "25.00" elsewhere.
  if (barterTab) amount = qv::basic::Money();
  return formatMoney(*amount);
}

DistributionLines templateGridLines(const std::vector<VendorLine>& lines) {
  return vendorGridRows(lines);
}

AppliedTemplate applyVendorTemplate(const std::vector<VendorLine>& lines,
                                    const QString& transactionAmount) {
  AppliedTemplate t;
  t.lines = templateGridLines(lines);
  // The figure returned here is not kept, because the percent lines are still to come and their
  // call gives the final one.
  ShowToBalance(t.lines, transactionAmount);
  t.toBalance = ApplyPercentLines(t.lines, transactionAmount);
  return t;
}

VendorChoice chooseVendor(qv::db::Database& books, const QString& text, bool adding, bool editing,
                          const QString& amountText, bool barterTab, DistributionLines lines,
                          VendorOrder order) {
  VendorChoice c;
  c.amount = amountText;
  c.lines = std::move(lines);
  if (text.isEmpty() || text == QStringLiteral(" ")) return c;
  // Tested ahead of the adding and editing flags, so the vendor add is offered even when no
  // transaction is open.
  if (text == QStringLiteral(" ADD NEW VENDOR")) {
    c.addNewVendor = true;
    return c;
  }
  if (!adding && !editing) return c;
  const auto vendor = findVendorByPrefix(books, text, order);
  if (!vendor) return c;
  c.applied = true;
  c.vendor = *vendor;
  c.header = vendorHeader(*vendor);
  // Editing wins if both flags are set: the amount stays as typed and no template is loaded.
  if (!editing) {
    c.amount = vendorHeaderAmount(amountText, vendor->VDefault, barterTab);
    // Works with the amount settled just above, not the typed one, so percent lines follow the
    // vendor's default when that was proposed.
    const AppliedTemplate t = applyVendorTemplate(loadVendorLines(books, vendor->vIndex), c.amount);
    c.lines = t.lines;
    c.toBalance = t.toBalance;
  } else {
    c.toBalance = ShowToBalance(c.lines, c.amount);
  }
  return c;
}

void vendorAmountEdited(VendorGridRows& rows, int row) {
  // Rows count from 1. Row 0 or a row past the end makes at() throw.
  DistributionLine& line = rows.at(static_cast<std::size_t>(row - 1));
  // Shaping comes first, since a typed "0" matches kZero only once it reads "0.00". Leaving the
  // editor on zero must not wipe a percent or a "Yes" already set.
  if (!shapeCell(line.Amount, CellRule::Amount) || line.Amount == kZero) return;
  line.Percent = kZero;
  line.Balance = QStringLiteral("No");
}

void vendorPercentEdited(VendorGridRows& rows, int row) {
  DistributionLine& line = rows.at(static_cast<std::size_t>(row - 1));
  if (!shapeCell(line.Percent, CellRule::FourPlaces) || line.Percent == kZero) return;
  line.Amount = kZero;
  line.Balance = QStringLiteral("No");
}

void toggleApplyBalance(VendorGridRows& rows, int row) {
  const std::size_t clicked = static_cast<std::size_t>(row - 1);
  DistributionLine& line = rows.at(clicked);
  const QString yes = QStringLiteral("Yes");
  const QString no = QStringLiteral("No");
  const bool wasOff =
      line.Balance != QStringLiteral(" ") && !line.Balance.isEmpty() && line.Balance != yes;
  line.Balance = wasOff ? yes : no;
  if (line.Balance != yes) return;
  line.Amount = kZero;
  line.Percent = kZero;
  // rows.size() stands for "none found". With No, Yes, No and the first row clicked, the second
  // turns to "No", noted ends at 2, and the first and third rows swap: No, No, Yes. A row whose
  // flag is blank is not counted, so the balance line does not move into it.
  std::size_t noted = rows.size();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i == clicked) continue;
    if (rows[i].Balance == yes) rows[i].Balance = no;
    if (rows[i].Balance == no) noted = i;
  }
  if (noted < rows.size() && clicked < noted) std::swap(rows[clicked], rows[noted]);
}

QString vendorToBalance(const VendorGridRows& rows, const QString& defaultAmount) {
  std::vector<QString> amounts;
  for (const DistributionLine& line : rows) amounts.push_back(line.Amount);
  return formatMoney(TypedToBalance(defaultAmount, amounts));
}

void checkVendorLine(qv::db::Database& books, DistributionLine& line) {
  // The cash values are set before the lookup, so they go through the check against the books as
  // well.
  if (line.Entity == QStringLiteral("Cash")) {
    line.Account = QStringLiteral("Cash");
    line.Enterprise = QStringLiteral(" ");
    line.Group = QStringLiteral("Undistributed Cash");
    line.Side = QStringLiteral("DB");
  }
  const LineKey kept =
      keyTheBooksHave(books, {line.Entity, line.Account, line.Enterprise, line.Group});
  line.Account = kept.Account;
  line.Enterprise = kept.Enterprise;
  line.Group = kept.Group;
}

}  // namespace qv::ledger
