#include "ledger/VendorTemplate.h"

#include "ledger/BalanceCheck.h"

#include <string>
#include <utility>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include "ledger/LedgerText.h"
#include "shell/TypedAmount.h"

namespace qv::ledger {

namespace {

const QString kZero = QStringLiteral("0.00");

// The numeric-cell rule, by the typed-amount rule: a text that is not a number becomes "0.00";
// the cell is "#0.00"; a figure too large to hold stays as typed, for the save to name.
QString numericCell(const QString& cell) {
  const qv::shell::AmountReading reading = qv::shell::ReadTypedAmount(cell);
  if (reading) return formatMoney(*reading.figure);
  return reading.refused == qv::shell::AmountRefusal::TooLarge ? cell : kZero;
}

bool exists(qv::db::Database& books, const char* sql, const std::vector<qv::db::Value>& params) {
  return !books.openRecordset(sql, params)->EOF();
}

qv::db::Value value(const QString& s) { return qv::db::Value(s.toStdString()); }

}  // namespace

VendorHeader vendorHeader(const VendorRecord& v) {
  VendorHeader h;
  h.Name = v.VName.isNull() ? QStringLiteral("") : v.VName;
  h.Address1 = v.VAddress1.isNull() ? QStringLiteral("") : v.VAddress1;
  h.Address2 = v.VAddress2.isNull() ? QStringLiteral("") : v.VAddress2;
  h.CSZ = v.VCity.isNull()
              ? QStringLiteral("")
              : v.VCity + QStringLiteral(", ") + v.VState + QStringLiteral("  ") + v.VZIP;
  h.Memo = v.CheckMemo.isNull() ? QStringLiteral(" ") : v.CheckMemo;
  return h;
}

QString vendorHeaderAmount(const QString& amountText, qv::basic::Money vendorDefault,
                           bool barterTab) {
  std::optional<qv::basic::Money> amount = centsOf(amountText);
  if (!amount) return amountText;
  if (amount->isZero()) amount = vendorDefault;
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
  if (!editing) {
    c.amount = vendorHeaderAmount(amountText, vendor->VDefault, barterTab);
    const AppliedTemplate t = applyVendorTemplate(loadVendorLines(books, vendor->vIndex), c.amount);
    c.lines = t.lines;
    c.toBalance = t.toBalance;
  } else {
    c.toBalance = ShowToBalance(c.lines, c.amount);
  }
  return c;
}

void vendorAmountEdited(VendorGridRows& rows, int row) {
  DistributionLine& line = rows.at(static_cast<std::size_t>(row - 1));
  line.Amount = numericCell(line.Amount);
  if (line.Amount == kZero) return;
  line.Percent = kZero;
  line.Balance = QStringLiteral("No");
}

void vendorPercentEdited(VendorGridRows& rows, int row) {
  DistributionLine& line = rows.at(static_cast<std::size_t>(row - 1));
  line.Percent = numericCell(line.Percent);
  if (line.Percent == kZero) return;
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
  if (line.Entity == QStringLiteral("Cash")) {
    line.Account = QStringLiteral("Cash");
    line.Enterprise = QStringLiteral(" ");
    line.Group = QStringLiteral("Undistributed Cash");
    line.Side = QStringLiteral("DB");
  }
  const QString entity = line.Entity;
  const QString account = line.Account;
  const QString enterprise = line.Enterprise;
  const QString group = line.Group;
  if (!exists(books, "SELECT Entity FROM Accounts WHERE Entity = ? AND Account = ?",
              {value(entity), value(account)})) {
    line.Account = QStringLiteral(" ");
  }
  if (!exists(books, "SELECT Entity FROM Enterprises WHERE Entity = ? AND Enterprise = ?",
              {value(entity), value(enterprise)})) {
    line.Enterprise = QStringLiteral(" ");
  }
  if (!exists(books, "SELECT Entity FROM [Group] WHERE Entity = ? AND Account = ? AND [Group] = ?",
              {value(entity), value(account), value(group)})) {
    line.Group = QStringLiteral(" ");
  }
}

}  // namespace qv::ledger
