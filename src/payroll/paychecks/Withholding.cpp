/*
 * Turns a check's taxable wages into withholding amounts by finding a bracket in a tax table and
 * rounding the exact tax at the end. Federal, earned income credit and state or local amounts are
 * annualised by the pay periods, looked up and divided back; FICA and Medicare work on the check's
 * wages as they are. The tables come in through a lookup that TaxTablesOf can build over a
 * database, with a cache shared by its copies. A manual amount above 0 takes the place of the
 * computed one. Problems come back as refusals in the result, so a caller tests those before it
 * uses an amount.
 */
#include "payroll/paychecks/Withholding.h"

#include <algorithm>

#include "payroll/paychecks/SocialSecurityWages.h"
#include "platform/basic/Format.h"

namespace qv::payroll {

namespace {

using qv::basic::FourPlaces;
using qv::basic::Money;

QString amountText(Money value) { return QString::fromStdString(qv::basic::Format(value, "0.00")); }

// Amount stays at its default here, so a refused result looks like a tax of nothing unless Refused
// is tested first.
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
  // Meaningful only while Refusal is empty; a refusal leaves it at its default.
  ExactTax Tax;
  std::optional<QString> Refusal;
};

// When no bracket takes the amount, two cases are told apart: an amount under the start of every
// level is taxed nothing, while one that falls in a gap or above the last closed level is refused.
// With a table starting at 200,000.00, an amount of 150,000.00 gives no tax and no refusal.
TableTax tableTax(const TaxTable& table, Money amount, BoundRule rule) {
  TableTax result;
  if (const auto bracket = TaxBracketLookup(table.levels, amount, rule)) {
    result.Tax = bracket->Tax;
    return result;
  }
  const bool belowEvery = std::all_of(table.levels.begin(), table.levels.end(),
                                      [&](const TaxLevel& l) { return l.over > amount; });
  // all_of is true for an empty list, so without the empty() test a table with no levels would tax
  // nothing instead of being refused.
  if (!table.levels.empty() && belowEvery) return result;
  result.Refusal = QStringLiteral(
                       "The Tax Table named %1 has no bracket for an amount of %2.  This "
                       "paycheck can not be computed until the table is corrected in Tax Table "
                       "Setup.")
                       .arg(table.name, amountText(amount));
  return result;
}

// The annual amount of a check: its wages times the pay periods less the allowances.
Money annualOf(const WithholdingSnapshot& w, Money wages, FourPlaces allowances,
               Money perAllowance) {
  // With wages of 1,000.00, 52 pay periods and 2 allowances of 4,200.00 this is 52,000.00 -
  // 8,400.00 = 43,600.00. It goes below 0 when the allowances outweigh the wages, and the callers
  // handle that case themselves.
  return wages * w.PayCycle - qv::basic::multiply<2>(allowances, perAllowance);
}

// The table name is a reference into the snapshot, so a Member must not outlive the snapshot it
// was made from.
struct Member {
  const QString& table;
  FourPlaces allowances;
  Money additional;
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
  // Held by shared pointer because copying a std::function copies its captures: the copies then
  // fill one cache. A table that was not found is cached too, as an empty optional. The map has no
  // lock, so a lookup and its copies must not run on several threads at once.
  auto cache = std::make_shared<std::map<QString, std::optional<TaxTable>>>();
  return [taxDb = std::move(taxDb), cache](const QString& name) -> std::optional<TaxTable> {
    auto found = cache->find(name);
    if (found == cache->end()) found = cache->emplace(name, readTaxTable(*taxDb, name)).first;
    return found->second;
  };
}

std::optional<BracketTax> TaxBracketLookup(const std::vector<TaxLevel>& levels, Money amount,
                                           BoundRule rule) {
  const auto taxOf = [&](const TaxLevel& level) {
    return BracketTax{level, ExactTax::of(level, amount)};
  };
  // The first match in list order wins, not the highest level: with levels starting at 0 and
  // 1,000.00 in that order, an amount of 5,000.00 takes the level at 0.
  if (rule == BoundRule::LowerOnly) {
    for (const TaxLevel& level : levels)
      if (level.over <= amount) return taxOf(level);
    return std::nullopt;
  }
  // In whole cents "ButNotOver > A - 0.01" is "ButNotOver >= A": an amount on a bracket's
  // upper end belongs to that bracket.
  const auto withinTop = [&](const TaxLevel& level) {
    // With levels 0 to 100.00 and 100.00 to 200.00, an amount of 100.00 takes the first under
    // TwoBoundsCentBelow and the second under TwoBounds.
    return rule == BoundRule::TwoBoundsCentBelow ? level.butNotOver >= amount
                                                 : level.butNotOver > amount;
  };
  for (const TaxLevel& level : levels)
    if (level.over <= amount && withinTop(level)) return taxOf(level);
  // A top of 0 means open, but only in this second pass. In the first pass it is an ordinary
  // bound, which lets a level from -100.00 to 0 take an amount of -50.00. Closed levels therefore
  // win over open ones.
  for (const TaxLevel& level : levels)
    if (level.over <= amount && level.butNotOver.isZero()) return taxOf(level);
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

TaxAmount ComputeFederalTax(const WithholdingSnapshot& w, Money federalTaxable, Money manual,
                            const TaxTableLookup& tables) {
  TaxAmount result;
  if (manual > Money()) {
    result.Amount = manual;
    return result;
  }
  // Stays zero when the filing status has no table; the extra amount below is still withheld then,
  // and no pay cycle is needed.
  ExactTax tax;
  const QString name = FederalTableOf(w.FedStatus);
  if (!name.isEmpty()) {
    const std::optional<TaxTable> table = tables(name);
    if (!table) return refused(missingTableMessage(name));
    if (w.PayCycle <= 0) return refused(payCycleMessage());
    const Money annual = annualOf(w, federalTaxable, w.FedAllow, table->perExemption);
    // Above 0, an amount that no bracket takes can refuse the check. At 0 or less the bracket
    // lookup is called directly, so finding none just means no tax.
    if (annual > Money()) {
      const TableTax annualTax = tableTax(*table, annual, BoundRule::TwoBoundsCentBelow);
      if (annualTax.Refusal) return refused(*annualTax.Refusal);
      tax = annualTax.Tax.per(w.PayCycle);
    } else if (const auto bracket =
                   TaxBracketLookup(table->levels, annual, BoundRule::TwoBoundsCentBelow)) {
      // Allowances worth more than the wages leave nothing to tax, except in the nonresident
      // alien tables: the amount added to their wages is built in as levels below 0.
      if (bracket->Tax.sign() > 0) tax = bracket->Tax.per(w.PayCycle);
    }
  }
  // A negative extra amount lowers the withholding, never below nothing: a paycheck does not
  // pay federal tax back. The tax is rounded once, with the extra amount in it.
  tax = tax + ExactTax::of(w.FedAdd);
  result.Amount = tax.sign() > 0 ? tax.cents() : Money();
  return result;
}

// No allowances are taken off the annual wages. The certificate is looked at before the table and
// the pay cycle, so an employee without one is not refused for lack of either.
TaxAmount ComputeAdvanceEic(const WithholdingSnapshot& w, Money federalTaxable, Money manual,
                            const TaxTableLookup& tables) {
  TaxAmount result;
  if (manual > Money()) {
    result.Amount = manual;
    return result;
  }
  const QString name = EicTableOf(w.EIC);
  if (name.isEmpty()) return result;
  const std::optional<TaxTable> table = tables(name);
  if (!table) return refused(missingTableMessage(name));
  if (w.PayCycle <= 0) return refused(payCycleMessage());
  const Money annual = federalTaxable * w.PayCycle;
  if (annual <= Money()) return result;
  const TableTax credit = tableTax(*table, annual, BoundRule::TwoBoundsCentBelow);
  if (credit.Refusal) return refused(*credit.Refusal);
  result.Amount = credit.Tax.per(w.PayCycle).cents();
  return result;
}

namespace {

// Shared by social security and Medicare. Passing earlierWages is what turns the wage base on;
// without it the whole of the check's wages is taxed.
TaxAmount payrollTax(const QString& name, bool exempt, Money wages, Money manual,
                     const TaxTableLookup& tables, std::optional<Money> earlierWages) {
  TaxAmount result;
  if (manual > Money()) {
    result.Amount = manual;
    return result;
  }
  // Tested before the table is asked for, so a missing table does not refuse a check that owes
  // nothing.
  if (exempt || wages <= Money()) return result;
  const std::optional<TaxTable> table = tables(name);
  if (!table) return refused(missingTableMessage(name));
  // With a base of 100,000.00, earlier wages of 99,400.00 and a check of 2,000.00, only 600.00 is
  // taxed. Once the base is used up the wages become 0 and the next test returns no tax.
  if (earlierWages) wages = SocialSecurityWages(wages, *earlierWages, table->maxBase);
  if (wages <= Money()) return result;
  const TableTax tax = tableTax(*table, wages, BoundRule::LowerOnly);
  if (tax.Refusal) return refused(*tax.Refusal);
  // The wages in cents times the rate, rounded once.
  result.Amount = tax.Tax.cents();
  return result;
}

}  // namespace

TaxAmount ComputeFicaTax(const WithholdingSnapshot& w, Money ficaTaxable, Money earlierFicaTaxable,
                         Money manual, const TaxTableLookup& tables) {
  return payrollTax(QStringLiteral("FICA"), w.ExemptFICA, ficaTaxable, manual, tables,
                    earlierFicaTaxable);
}

TaxAmount ComputeMedicareTax(const WithholdingSnapshot& w, Money medicareTaxable,
                             Money earlierMedicareTaxable, Money manual,
                             const TaxTableLookup& tables, std::optional<Money> earlierAdditional) {
  TaxAmount medicare = payrollTax(QStringLiteral("Medicare"), w.ExemptFICA, medicareTaxable, manual,
                                  tables, std::nullopt);
  // A manual amount stops here, so the additional table is not needed for it.
  if (medicare.Refused || manual > Money()) return medicare;
  const TaxAmount additional =
      AdditionalMedicareTax(w, medicareTaxable, earlierMedicareTaxable, tables, earlierAdditional);
  if (additional.Refused) return additional;
  medicare.Amount += additional.Amount;
  return medicare;
}

// Exemption is passed as false, so this gives a figure even for the wages of an exempt employee.
TaxAmount RegularMedicareTax(Money medicareTaxable, const TaxTableLookup& tables) {
  return payrollTax(QStringLiteral("Medicare"), false, medicareTaxable, Money(), tables,
                    std::nullopt);
}

// Taxes the year through this check and takes off what belongs to the other checks. At 0.9 percent
// over 200,000.00, earlier wages of 199,000.00 and a check of 3,000.00 give 18.00 - 0 = 18.00. If
// the other checks had withheld 5.00, passed as earlierAdditional, it would be 13.00.
TaxAmount AdditionalMedicareTax(const WithholdingSnapshot& w, Money medicareTaxable,
                                Money earlierMedicareTaxable, const TaxTableLookup& tables,
                                std::optional<Money> earlierAdditional) {
  TaxAmount result;
  if (w.ExemptFICA || medicareTaxable <= Money()) return result;
  const std::optional<TaxTable> table = tables(AdditionalMedicareTable);
  // Refuses even when the year's wages are still under the floor, since the floor is known only
  // from the table.
  if (!table) return refused(missingTableMessage(AdditionalMedicareTable));
  // The table's tax on a year's wages: nothing below its first level.
  const TableTax through =
      tableTax(*table, earlierMedicareTaxable + medicareTaxable, BoundRule::TwoBoundsCentBelow);
  if (through.Refusal) return refused(*through.Refusal);
  ExactTax withheld;
  if (earlierAdditional) {
    withheld = ExactTax::of(*earlierAdditional);
  } else {
    const TableTax before = tableTax(*table, earlierMedicareTaxable, BoundRule::TwoBoundsCentBelow);
    if (before.Refusal) return refused(*before.Refusal);
    withheld = before.Tax;
  }
  // Negative when the other checks withheld more than the year asks for; the amount then stays 0
  // and nothing is given back.
  const ExactTax tax = through.Tax - withheld;
  if (tax.sign() > 0) result.Amount = tax.cents();
  return result;
}

// A missing table is reported through TableMissing, not Tax.Refused, and the function still
// returns an amount made from the extra or manual amount. Callers have to test both flags.
StateTaxAmount ComputeStateTax(LocalTax which, const WithholdingSnapshot& w, Money stateTaxable,
                               Money fedTax, Money manual, const TaxTableLookup& tables) {
  StateTaxAmount result;
  const Member member = memberOf(which, w);
  ExactTax tax;
  ExactTax credit;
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
      // Only the state falls back to the table's w2Abr when its group is blank; a local group is
      // passed on as the table has it.
      if (which == LocalTax::State) {
        if (result.Group.isEmpty()) result.Group = QStringLiteral(" ");
        if (result.Group == QLatin1String(" ")) result.Group = table->w2Abr;
      }
      // Set before the manual test, so a manual amount is also brought to whole dollars when the
      // table rounds that way.
      toDollar = table->roundToDollar;
      if (manual <= Money()) {
        if (w.PayCycle <= 0) {
          result.Tax = refused(payCycleMessage());
          return result;
        }
        // Worked out even if the annual amount turns out to be 0 or less, in which case it reduces
        // the extra amount. Two allowances at 26.00 a year over 26 periods give a credit of 2.00 a
        // check.
        credit = ExactTax::of(member.allowances, table->perExemptionTax).per(w.PayCycle);
        Money annual = annualOf(w, stateTaxable, member.allowances, table->perExemption);
        // fedTax is the withholding of this one check, so it is annualised to match: 80.00 over 26
        // periods takes off 2,080.00.
        if (table->federalOut) annual -= fedTax * w.PayCycle;
        if (annual > Money()) {
          const TableTax annualTax = tableTax(*table, annual, BoundRule::TwoBounds);
          if (annualTax.Refusal) {
            result.Tax = refused(*annualTax.Refusal);
            return result;
          }
          tax = annualTax.Tax.per(w.PayCycle);
        }
      }
    }
  }
  // The tax, the extra amount and the credit are rounded once, to the cent or to the dollar.
  tax = tax + ExactTax::of(member.additional) - credit;
  if (tax.sign() < 0) tax = ExactTax();
  // Comes after the sum and the floor at 0, so a manual amount replaces the extra amount and the
  // credit along with the tax.
  if (manual > Money()) tax = ExactTax::of(manual);
  result.Tax.Amount = toDollar ? tax.wholeDollars() : tax.cents();
  return result;
}

}  // namespace qv::payroll
