#include "payroll/Withholding.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "payroll/SocialSecurityWages.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "shell/Module1.h"

namespace qv::payroll {

namespace {

using qv::basic::CStr;
using qv::shell::RoundCents;
using qv::shell::RoundWhole;

// Amounts enter the bracket conditions as the search filter wrote them: to 15 significant
// digits, so that an annual amount of whole cents meets a bracket's bound exactly.
double fifteenDigits(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  return std::strtod(text, nullptr);
}

double roundedCents(double value) { return RoundCents(CStr(value)); }
double roundedWhole(double value) { return RoundWhole(CStr(value)); }

QString amountText(double value) {
  return QString::fromStdString(qv::basic::Format(value, "0.00"));
}

TaxAmount refused(const QString& message) {
  TaxAmount tax;
  tax.Refused = true;
  tax.Message = message;
  return tax;
}

QString missingTableMessage(const QString& name) {
  return QStringLiteral(
             "The Tax Table named %1 is missing.  This paycheck can not be computed until the "
             "table is installed in Tax Table Setup.")
      .arg(name);
}

QString payCycleMessage() {
  return QStringLiteral(
      "The Pay Cycle of this employee is not set.  This paycheck can not be computed until it "
      "is set in Employee Setup.");
}

// The bracket tax of an amount, or why the table cannot give one. An amount below the first
// bracket of the table is taxed nothing: no bracket begins there.
struct TableTax {
  double Tax = 0;
  std::optional<QString> Refusal;
};

TableTax tableTax(const TaxTable& table, double amount, BoundRule rule) {
  TableTax result;
  if (const auto bracket = TaxBracketLookup(table.levels, amount, rule)) {
    result.Tax = bracket->Tax;
    return result;
  }
  const bool belowEvery = std::all_of(table.levels.begin(), table.levels.end(),
                                      [&](const TaxLevel& l) { return l.over > amount; });
  if (!table.levels.empty() && belowEvery) return result;
  result.Refusal = QStringLiteral(
                       "The Tax Table named %1 has no bracket for an amount of %2.  This "
                       "paycheck can not be computed until the table is corrected in Tax Table "
                       "Setup.")
                       .arg(table.name, amountText(amount));
  return result;
}

struct Member {
  const QString& table;
  double allowances;
  double additional;
};

Member memberOf(LocalTax which, const WithholdingSnapshot& w) {
  switch (which) {
    case LocalTax::State:
      return {w.StateTaxTable, w.StateAllow, w.StateAdd};
    case LocalTax::Local1:
      return {w.Local1Table, w.Local1Allow, w.Local1Add};
    case LocalTax::Local2:
      break;
  }
  return {w.Local2Table, w.Local2Allow, w.Local2Add};
}

}  // namespace

TaxTableLookup TaxTablesOf(std::shared_ptr<qv::db::Database> taxDb) {
  auto cache = std::make_shared<std::map<QString, std::optional<TaxTable>>>();
  return [taxDb = std::move(taxDb), cache](const QString& name) -> std::optional<TaxTable> {
    auto found = cache->find(name);
    if (found == cache->end()) found = cache->emplace(name, readTaxTable(*taxDb, name)).first;
    return found->second;
  };
}

std::optional<BracketTax> TaxBracketLookup(const std::vector<TaxLevel>& levels, double amount,
                                           BoundRule rule) {
  const double a = fifteenDigits(amount);
  const auto taxOf = [&](const TaxLevel& level) {
    return BracketTax{level, level.flatTax + level.taxRate * (amount - level.ofExcessOver) / 100};
  };
  if (rule == BoundRule::LowerOnly) {
    for (const TaxLevel& level : levels)
      if (level.over <= a) return taxOf(level);
    return std::nullopt;
  }
  const double upper = rule == BoundRule::TwoBoundsCentBelow ? fifteenDigits(amount - 0.01) : a;
  for (const TaxLevel& level : levels)
    if (level.over <= a && level.butNotOver > upper) return taxOf(level);
  for (const TaxLevel& level : levels)
    if (level.over <= a && level.butNotOver == 0) return taxOf(level);
  return std::nullopt;
}

QString FederalTableOf(int fedStatus) {
  switch (fedStatus) {
    case 1:
      return QStringLiteral("Federal Single");
    case 2:
      return QStringLiteral("Federal Married");
    case 3:
      return QStringLiteral("Federal Single NRA");
    case 4:
      return QStringLiteral("Federal HOH");
    case 5:
      return QStringLiteral("Federal Married NRA");
    case 6:
      return QStringLiteral("Federal NRA HOH");
    default:
      return {};
  }
}

QString EicTableOf(int eic) {
  if (eic == 1) return QStringLiteral("EIC One Certificate");
  if (eic == 2) return QStringLiteral("EIC Two Certificates");
  return {};
}

TaxAmount ComputeFederalTax(const WithholdingSnapshot& w, double federalTaxable, double manual,
                            const TaxTableLookup& tables) {
  TaxAmount result;
  if (manual > 0) {
    result.Amount = roundedCents(manual);
    return result;
  }
  double tax = 0;
  const QString name = FederalTableOf(w.FedStatus);
  if (!name.isEmpty()) {
    const std::optional<TaxTable> table = tables(name);
    if (!table) return refused(missingTableMessage(name));
    if (w.PayCycle <= 0) return refused(payCycleMessage());
    const double annual = w.PayCycle * federalTaxable - w.FedAllow * table->perExemption;
    if (annual > 0) {
      const TableTax annualTax = tableTax(*table, annual, BoundRule::TwoBoundsCentBelow);
      if (annualTax.Refusal) return refused(*annualTax.Refusal);
      tax = annualTax.Tax / w.PayCycle;
    } else if (const auto bracket =
                   TaxBracketLookup(table->levels, annual, BoundRule::TwoBoundsCentBelow)) {
      // Allowances worth more than the wages leave nothing to tax, except in the nonresident
      // alien tables: the amount added to their wages is built in as levels below 0.
      tax = std::max(0.0, bracket->Tax) / w.PayCycle;
    }
  }
  // A negative extra amount lowers the withholding, never below nothing: a paycheck does not
  // pay federal tax back.
  tax = std::max(0.0, tax + w.FedAdd);
  result.Amount = roundedCents(tax);
  return result;
}

TaxAmount ComputeAdvanceEic(const WithholdingSnapshot& w, double federalTaxable, double manual,
                            const TaxTableLookup& tables) {
  TaxAmount result;
  if (manual > 0) {
    result.Amount = roundedCents(manual);
    return result;
  }
  const QString name = EicTableOf(w.EIC);
  if (name.isEmpty()) return result;
  const std::optional<TaxTable> table = tables(name);
  if (!table) return refused(missingTableMessage(name));
  if (w.PayCycle <= 0) return refused(payCycleMessage());
  const double annual = w.PayCycle * federalTaxable;
  if (annual <= 0) return result;
  const TableTax credit = tableTax(*table, annual, BoundRule::TwoBoundsCentBelow);
  if (credit.Refusal) return refused(*credit.Refusal);
  result.Amount = roundedCents(credit.Tax / w.PayCycle);
  return result;
}

namespace {

TaxAmount payrollTax(const QString& name, bool exempt, double wages, double manual,
                     const TaxTableLookup& tables, std::optional<double> earlierWages) {
  TaxAmount result;
  if (manual > 0) {
    result.Amount = roundedCents(manual);
    return result;
  }
  if (exempt || wages <= 0) return result;
  const std::optional<TaxTable> table = tables(name);
  if (!table) return refused(missingTableMessage(name));
  if (earlierWages)
    wages = SocialSecurityWages(qv::basic::Money::ofDouble(wages),
                                qv::basic::Money::ofDouble(*earlierWages),
                                qv::basic::Money::ofDouble(table->maxBase))
                .toDouble();
  if (wages <= 0) return result;
  const TableTax tax = tableTax(*table, wages, BoundRule::LowerOnly);
  if (tax.Refusal) return refused(*tax.Refusal);
  result.Amount = roundedCents(tax.Tax);
  return result;
}

}  // namespace

TaxAmount ComputeFicaTax(const WithholdingSnapshot& w, double ficaTaxable,
                         double earlierFicaTaxable, double manual, const TaxTableLookup& tables) {
  return payrollTax(QStringLiteral("FICA"), w.ExemptFICA, ficaTaxable, manual, tables,
                    earlierFicaTaxable);
}

TaxAmount ComputeMedicareTax(const WithholdingSnapshot& w, double ficaTaxable, double manual,
                             const TaxTableLookup& tables) {
  return payrollTax(QStringLiteral("Medicare"), w.ExemptFICA, ficaTaxable, manual, tables,
                    std::nullopt);
}

StateTaxAmount ComputeStateTax(LocalTax which, const WithholdingSnapshot& w, double stateTaxable,
                               double fedTax, double manual, const TaxTableLookup& tables) {
  StateTaxAmount result;
  const Member member = memberOf(which, w);
  double tax = 0;
  double credit = 0;
  bool toDollar = false;
  if (member.table != QLatin1String("") && member.table != QLatin1String(" ")) {
    const std::optional<TaxTable> table = tables(member.table);
    if (!table) {
      result.TableMissing = true;
      result.MissingMessage = QStringLiteral("The Tax Table named ") + member.table +
                              QStringLiteral(" no longer exists.  ") +
                              QStringLiteral("You will not be able to Update. You can Delete.  ") +
                              QStringLiteral(
                                  "You must Exit, Make changes in Tax Table Setup, or Employee "
                                  "Setup, then do this paycheck.");
    } else {
      result.Group = table->taxGroup;
      if (which == LocalTax::State) {
        if (result.Group.isEmpty()) result.Group = QStringLiteral(" ");
        if (result.Group == QLatin1String(" ")) result.Group = table->w2Abr;
      }
      toDollar = table->roundToDollar;
      if (manual <= 0) {
        if (w.PayCycle <= 0) {
          result.Tax = refused(payCycleMessage());
          return result;
        }
        credit = member.allowances * (table->perExemptionTax / w.PayCycle);
        double annual = w.PayCycle * stateTaxable - member.allowances * table->perExemption;
        if (table->federalOut) annual -= w.PayCycle * fedTax;
        if (annual > 0) {
          const TableTax annualTax = tableTax(*table, annual, BoundRule::TwoBounds);
          if (annualTax.Refusal) {
            result.Tax = refused(*annualTax.Refusal);
            return result;
          }
          tax = annualTax.Tax / w.PayCycle;
        }
      }
    }
  }
  tax = std::max(0.0, tax + member.additional - credit);
  if (manual > 0) tax = manual;
  result.Tax.Amount = toDollar ? roundedWhole(tax) : roundedCents(tax);
  return result;
}

}  // namespace qv::payroll
