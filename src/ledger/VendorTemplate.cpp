#include "ledger/VendorTemplate.h"

#include "ledger/BalanceCheck.h"

#include <string>

#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "shell/Module1.h"

namespace qv::ledger {

namespace {

const QString kZero = QStringLiteral("0.00");

double number(const QString& cell) { return qv::basic::Val(cell.toStdString()); }

QString money(double v) { return QString::fromStdString(qv::basic::Format(v, "#0.00")); }

QString plain(double v) { return QString::fromStdString(qv::basic::CStr(v)); }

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

QString vendorHeaderAmount(const QString& amountText, double vendorDefault, bool barterTab) {
  QString amount = amountText;
  if (number(amount) == 0) amount = plain(vendorDefault);
  if (barterTab) amount = kZero;
  return money(qv::shell::RoundCents(amount.toStdString()));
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

}  // namespace qv::ledger
