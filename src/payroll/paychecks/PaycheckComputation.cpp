#include "payroll/paychecks/PaycheckComputation.h"

#include "payroll/paychecks/SocialSecurityWages.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"
#include "shell/TypedAmount.h"

namespace qv::payroll {

using qv::basic::Money;

namespace {

bool codeMissing(const QString& cell) {
  return cell == QLatin1String("") || cell == QLatin1String(" ");
}

// A pay row nobody filled in: no reference and no pay type, and no labor code beside an
// amount. A row with an amount and a labor code is not empty: it is checked, never dropped.
bool emptyPayRow(const PayLineInput& line) {
  if (!(line.Reference + line.TypeOfPay).trimmed().isEmpty()) return false;
  return line.Amount.isZero() || line.LaborCode.trimmed().isEmpty();
}

// The last row with an amount that lacks its pay type or labor code; 0 when none.
int lastIncompleteRow(const std::vector<PayLineInput>& lines, std::vector<int>& blankRows) {
  int row = 0;
  for (const PayLineInput& line : lines) {
    if (emptyPayRow(line)) {
      blankRows.push_back(line.Row);
      continue;
    }
    if (!line.Amount.isZero() && (codeMissing(line.TypeOfPay) || codeMissing(line.LaborCode)))
      row = line.Row;
  }
  return row;
}

void addPay(const std::vector<PayLineInput>& lines, Money& earnings, PaycheckAmounts& period) {
  for (const PayLineInput& line : lines) {
    if (line.Amount.isZero() || emptyPayRow(line)) continue;
    earnings += line.Amount;
    // The stored flags' names say "exclude"; True counts the amount into the base.
    if (line.ExcludeFederal) period.FederalTaxable += line.Amount;
    if (line.ExcludeState) period.StateTaxable += line.Amount;
    if (line.ExcludeFICA) period.FICATaxable += line.Amount;
  }
}

PaycheckResult refusal(PaycheckResult result, const QString& message) {
  result.Refused = true;
  result.Message = message;
  result.Period = {};
  result.Ytd = {};
  return result;
}

QString money(Money value) { return QString::fromStdString(qv::basic::Format(value, "0.00")); }

}  // namespace

namespace {

// The seven withholdings in their order, federal first: the state and local rules may deduct
// it. The reason the check cannot be computed, or none.
std::optional<QString> computeTaxes(const PaycheckInput& input, const TaxTableLookup& tables,
                                    PaycheckResult& result) {
  PaycheckAmounts& p = result.Period;
  const WithholdingSnapshot& w = input.Withholding;
  const ManualTaxes& manual = input.Manual;
  const auto take = [&](const TaxAmount& tax, Money& into) {
    into = tax.Amount;
    return !tax.Refused;
  };
  const auto takeLocal = [&](LocalTax which, Money& into, QString& group) {
    const StateTaxAmount tax =
        ComputeStateTax(which, w, p.StateTaxable, p.FedTax,
                        which == LocalTax::State    ? manual[ManualTax::State]
                        : which == LocalTax::Local1 ? manual[ManualTax::Local1]
                                                    : manual[ManualTax::Local2],
                        tables);
    group = tax.Group;
    if (tax.TableMissing) {
      result.TaxTableMissing = true;
      result.MissingTableMessages.push_back(tax.MissingMessage);
      result.MissingTables.push_back(which);
    }
    into = tax.Tax.Amount;
    return tax.Tax.Refused ? std::optional<QString>(tax.Tax.Message) : std::nullopt;
  };

  TaxAmount federal = ComputeFederalTax(w, p.FederalTaxable, manual[ManualTax::Federal], tables);
  if (!take(federal, p.FedTax)) return federal.Message;
  if (auto why = takeLocal(LocalTax::State, p.StateTax, result.StateTaxGroup)) return why;
  // The wage base counts the social security wages of the year's other checks, whatever
  // their dates: a check dated before checks that reached it (a late check, or one moved to
  // an earlier date) takes none beyond it.
  Money yearSocialWages = input.Earlier.FICATaxable;
  if (input.YearChecks) {
    yearSocialWages = Money();
    for (const StoredMedicare& check : *input.YearChecks)
      yearSocialWages += check.SocialSecurityWages;
  }
  TaxAmount fica =
      ComputeFicaTax(w, p.MedicareTaxable, yearSocialWages, manual[ManualTax::Fica], tables);
  if (!take(fica, p.FICA)) return fica.Message;
  Money yearWages = input.Earlier.MedicareTaxable;
  std::optional<Money> yearAdditional;
  if (input.YearChecks && manual[ManualTax::Medicare] <= Money() && !w.ExemptFICA &&
      p.MedicareTaxable > Money()) {
    // What each of the year's other checks withheld over the Medicare rate on its wages is
    // the additional tax it withheld.
    yearWages = Money();
    yearAdditional = Money();
    for (const StoredMedicare& check : *input.YearChecks) {
      yearWages += check.Wages;
      const TaxAmount regular = RegularMedicareTax(check.Wages, tables);
      if (regular.Refused) return regular.Message;
      if (check.Withheld > regular.Amount) *yearAdditional += check.Withheld - regular.Amount;
    }
  }
  TaxAmount medicare = ComputeMedicareTax(w, p.MedicareTaxable, yearWages,
                                          manual[ManualTax::Medicare], tables, yearAdditional);
  if (!take(medicare, p.Medicare)) return medicare.Message;
  // The social security wages stop where the tax stopped: at the year's wage base.
  if (const std::optional<TaxTable> table = tables(QStringLiteral("FICA")))
    p.FICATaxable = SocialSecurityWages(p.MedicareTaxable, yearSocialWages, table->maxBase);
  if (auto why = takeLocal(LocalTax::Local1, p.Local1, result.Local1TaxGroup)) return why;
  if (auto why = takeLocal(LocalTax::Local2, p.Local2, result.Local2TaxGroup)) return why;
  TaxAmount eic = ComputeAdvanceEic(w, p.FederalTaxable, manual[ManualTax::Eic], tables);
  if (!take(eic, p.EICTotal)) return eic.Message;

  return std::nullopt;
}

}  // namespace

QString IncompleteRegularPayMessage() {
  return QStringLiteral(
      "You have at least one entry in Regular Pay with an amount, but have not completed the "
      "Type of Pay and Labor Code");
}

QString IncompleteOtherPayMessage() {
  return QStringLiteral(
      "You have at least one entry in Other Pay with an amount, but have not completed the Type "
      "of Pay and Labor Code");
}

PaycheckResult ComputePaycheck(const PaycheckInput& input, const TaxTableLookup& tables) {
  PaycheckResult result;
  if (const int row = lastIncompleteRow(input.Regular, result.BlankRegularRows)) {
    result.Grid = PaycheckGrid::Regular;
    result.Row = row;
    return refusal(result, IncompleteRegularPayMessage());
  }
  if (const int row = lastIncompleteRow(input.Other, result.BlankOtherRows)) {
    result.Grid = PaycheckGrid::Other;
    result.Row = row;
    return refusal(result, IncompleteOtherPayMessage());
  }

  // A tax database that cannot be read refuses the check like a missing table: the caller is
  // told, nothing is computed from half the taxes. So does a figure beyond what an amount
  // holds (sums of lines, or a tax, past 9,999,999,999,999.99).
  try {
    PaycheckAmounts& p = result.Period;
    addPay(input.Regular, p.RegularEarnings, p);
    addPay(input.Other, p.OtherEarnings, p);
    for (const DeductionInput& line : input.Deductions) {
      if (line.Deduction.trimmed().isEmpty()) {
        result.BlankDeductionRows.push_back(line.Row);
        continue;
      }
      if (line.Amount.isZero()) continue;
      p.OtherDeductions += line.Amount;
      if (line.ExemptFederal) p.FederalTaxable -= line.Amount;
      if (line.ExemptState) p.StateTaxable -= line.Amount;
      if (line.ExemptFICA) p.FICATaxable -= line.Amount;
    }
    p.MedicareTaxable = p.FICATaxable;
    // Wages exempt from social security and Medicare are neither's wages: the W-2 and the
    // 941/943 figures add up the stored ones.
    if (input.Withholding.ExemptFICA) p.FICATaxable = p.MedicareTaxable = Money();
    if (const std::optional<QString> why = computeTaxes(input, tables, result))
      return refusal(result, *why);
    result.Ytd = input.Earlier.plus(p);
    // The totals are figures too: one past the largest refuses the check here, not when shown.
    static_cast<void>(result.Period.netCheck());
    static_cast<void>(result.Ytd.netCheck());
  } catch (const qv::db::DbError& e) {
    constexpr int Overflow = 6;
    if (e.number() == Overflow) return refusal(result, qv::shell::TooLargeAmountMessage());
    return refusal(result, QStringLiteral("The tax tables could not be read: %1")
                               .arg(QString::fromStdString(e.description())));
  }
  return result;
}

namespace {

// A caption of the check tab and the figure it shows (the check's, or the year's).
struct CaptionFigure {
  const char* label;
  Money (*figure)(const PaycheckAmounts& period, const PaycheckAmounts& ytd);
};
using A = const PaycheckAmounts&;
constexpr CaptionFigure kCaptionFigures[] = {
    {"Label17", [](A p, A) { return p.RegularEarnings; }},
    {"Label18", [](A, A y) { return y.RegularEarnings; }},
    {"Label16", [](A p, A) { return p.OtherEarnings; }},
    {"Label19", [](A, A y) { return y.OtherEarnings; }},
    {"Label41", [](A p, A) { return p.EICTotal; }},
    {"Label42", [](A, A y) { return y.EICTotal; }},
    {"Label14", [](A p, A) { return p.FedTax; }},
    {"Label21", [](A, A y) { return y.FedTax; }},
    {"Label13", [](A p, A) { return p.StateTax; }},
    {"Label22", [](A, A y) { return y.StateTax; }},
    {"Label12", [](A p, A) { return p.FICA; }},
    {"Label23", [](A, A y) { return y.FICA; }},
    {"Label11", [](A p, A) { return p.Medicare; }},
    {"Label24", [](A, A y) { return y.Medicare; }},
    {"Label10", [](A p, A) { return p.Local1; }},
    {"Label25", [](A, A y) { return y.Local1; }},
    {"Label9", [](A p, A) { return p.Local2; }},
    {"Label26", [](A, A y) { return y.Local2; }},
    {"Label30", [](A p, A) { return p.OtherDeductions; }},
    {"Label32", [](A, A y) { return y.OtherDeductions; }},
    {"Label6", [](A p, A) { return p.FederalTaxable; }},
    {"Label27", [](A, A y) { return y.FederalTaxable; }},
    {"Label7", [](A p, A) { return p.StateTaxable; }},
    {"Label28", [](A, A y) { return y.StateTaxable; }},
    {"Label8", [](A p, A) { return p.FICATaxable; }},
    {"Label29", [](A, A y) { return y.FICATaxable; }},
    {"Label15", [](A p, A) { return p.totalEarnings(); }},
    {"Label20", [](A, A y) { return y.totalEarnings(); }},
    {"Label31", [](A p, A) { return p.totalDeductions(); }},
    {"Label33", [](A, A y) { return y.totalDeductions(); }},
    {"Label34", [](A p, A) { return p.totalEarnings(); }},
    {"Label35", [](A p, A) { return p.totalDeductions(); }},
    {"Label36", [](A p, A) { return p.netCheck(); }},
};

}  // namespace

QString PaycheckResult::caption(std::string_view label) const {
  for (const CaptionFigure& c : kCaptionFigures)
    if (label == c.label) return money(c.figure(Period, Ytd));
  // The second year-to-date block repeats the first and their difference: the figures are
  // exact, so it reads as the captions above it add up.
  if (label == "Label37") return caption("Label20");
  if (label == "Label38") return caption("Label33");
  if (label == "Label39") return money(Ytd.netCheck());
  return QString();
}

std::map<QString, QString> PaycheckResult::captions() const {
  std::map<QString, QString> c;
  for (const CaptionFigure& f : kCaptionFigures)
    c[QString::fromLatin1(f.label)] = money(f.figure(Period, Ytd));
  for (const char* second : {"Label37", "Label38", "Label39"})
    c[QString::fromLatin1(second)] = caption(second);
  return c;
}

namespace {

// The amounts as the stored rows hold them, in the order of the select list.
constexpr Money PaycheckAmounts::*kStoredAmounts[] = {
    &PaycheckAmounts::RegularEarnings, &PaycheckAmounts::OtherEarnings,
    &PaycheckAmounts::EICTotal,        &PaycheckAmounts::FedTax,
    &PaycheckAmounts::StateTax,        &PaycheckAmounts::FICA,
    &PaycheckAmounts::Medicare,        &PaycheckAmounts::Local1,
    &PaycheckAmounts::Local2,          &PaycheckAmounts::OtherDeductions,
    &PaycheckAmounts::FederalTaxable,  &PaycheckAmounts::StateTaxable,
    &PaycheckAmounts::FICATaxable,     &PaycheckAmounts::MedicareTaxable};

constexpr const char* kStoredAmountColumns =
    "RegularEarnings, OtherEarnings, EICTotal, FedTax, StateTax, FICA, Medicare, Local1, Local2, "
    "OtherDeductions, FederalTaxable, StateTaxable, FICATaxable, MedicareTaxable";

// On or before the check date: before the next day, so a stored time of day counts too.
std::string dayAfter(const qv::basic::Date& checkDate) {
  return qv::basic::DateAdd("d", 1, checkDate.dateOnly()).isoText();
}

// One stored paycheck's amounts, from the row's columns `first` on, added to the sums: each
// figure exactly, an empty one as nothing.
void addStoredAmounts(PaycheckAmounts& sums, qv::db::RowReader& row, int first) {
  int column = first;
  for (Money PaycheckAmounts::*amount : kStoredAmounts)
    sums.*amount += row.value(column++).toMoney();
}

// A stored paycheck's Medicare wages (its FICA wages when it was stored before they were
// kept apart), its Medicare and its social security wages, from the row's columns `first` on.
StoredMedicare storedMedicareOf(qv::db::RowReader& row, int first) {
  const qv::db::Value wages = row.value(first);
  const Money social = row.value(first + 1).toMoney();
  return {wages.isNull() ? social : wages.toMoney(), row.value(first + 2).toMoney(), social};
}

}  // namespace

PaycheckAmounts YearToDateSums(qv::db::Database& payrollDb, long employeeId, int year,
                               const qv::basic::Date& checkDate,
                               std::optional<long> excludeSequence) {
  std::string sql = std::string("Select ") + kStoredAmountColumns +
                    " From PayRecord Where TheYear = ? And [Date] < ? And EmployeeID = ?";
  std::vector<qv::db::Value> params{static_cast<long long>(year), dayAfter(checkDate),
                                    static_cast<long long>(employeeId)};
  if (excludeSequence) {
    sql += " And Sequence <> ?";
    params.emplace_back(static_cast<long long>(*excludeSequence));
  }
  // Summed here, in cents: the sums are exact whatever the number of paychecks.
  auto rows = payrollDb.readRows(sql, params);
  PaycheckAmounts a;
  while (rows->next()) addStoredAmounts(a, *rows, 0);
  return a;
}

std::vector<StoredMedicare> YearMedicareOf(qv::db::Database& payrollDb, long employeeId, int year,
                                           std::optional<long> excludeSequence) {
  std::string sql =
      "Select MedicareTaxable, FICATaxable, Medicare From PayRecord Where TheYear = ? And "
      "EmployeeID = ?";
  std::vector<qv::db::Value> params{static_cast<long long>(year),
                                    static_cast<long long>(employeeId)};
  if (excludeSequence) {
    sql += " And Sequence <> ?";
    params.emplace_back(static_cast<long long>(*excludeSequence));
  }
  auto rows = payrollDb.readRows(sql, params);
  std::vector<StoredMedicare> checks;
  while (rows->next()) checks.push_back(storedMedicareOf(*rows, 0));
  return checks;
}

std::map<long, std::vector<StoredMedicare>> YearMedicareByEmployee(qv::db::Database& payrollDb,
                                                                   int year) {
  auto rows = payrollDb.readRows(
      "Select EmployeeID, MedicareTaxable, FICATaxable, Medicare From PayRecord Where TheYear = ?",
      {static_cast<long long>(year)});
  std::map<long, std::vector<StoredMedicare>> checks;
  while (rows->next()) {
    const qv::db::Value id = rows->value(0);
    if (!id.isInt()) continue;
    checks[static_cast<long>(id.toInt())].push_back(storedMedicareOf(*rows, 1));
  }
  return checks;
}

std::map<long, PaycheckAmounts> YearToDateSumsByEmployee(qv::db::Database& payrollDb, int year,
                                                         const qv::basic::Date& checkDate) {
  auto rows = payrollDb.readRows(std::string("Select EmployeeID, ") + kStoredAmountColumns +
                                     " From PayRecord Where TheYear = ? And [Date] < ?",
                                 {static_cast<long long>(year), dayAfter(checkDate)});
  std::map<long, PaycheckAmounts> sums;
  while (rows->next()) {
    // Only a whole number equals the number the single sums bind.
    const qv::db::Value id = rows->value(0);
    if (!id.isInt()) continue;
    addStoredAmounts(sums[static_cast<long>(id.toInt())], *rows, 1);
  }
  return sums;
}

}  // namespace qv::payroll
