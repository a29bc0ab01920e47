/*
 * Stores a twelve-month budget for one line, spread over sub-accounts in proportion to their
 * actual amounts. The line's actual rows are copied to a work table and marked for a chosen year
 * or for the line itself, then read back as sums through a saved query. Those sums become shares,
 * which are written out as percentages and used to split each month's amount into budget rows.
 * Without usable sums, a single share keeps the whole budget on the line. The work tables are
 * emptied and refilled by each store, so marking, reading and writing must stay in that order.
 */
#include "reports/BudgetDistribution.h"

#include <stdexcept>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "reports/BudgetActuals.h"

namespace qv::reports {

namespace {

using qv::db::Database;
using qv::db::Value;

Value v(const QString& text) { return Value(text.toStdString()); }
QString text(const Value& value) { return QString::fromStdString(value.toString()); }

// Only clears marks, never sets them: rows inside the window keep the `UseMe` they were copied
// with. For a start in April 2024 and `yearsBack` 1, rows before 2023-04-01 or after 2024-03-31
// are unmarked.
void markYear(Database& budget, const BudgetPeriod& period, int yearsBack) {
  const BudgetWindow w = TwelveMonthWindow(period.startMonth, period.startYear - yearsBack);
  budget.execute("Update DistributionData Set UseMe = False where [Date] < ?", {w.start.isoText()});
  budget.execute("Update DistributionData Set UseMe = False where [Date] > ?", {w.end.isoText()});
}

// Unmarks every copied row, then turns the first into the line's own by giving it the line's
// enterprise and group. Its entity, account and type name already match through the copy's
// selection. With no copied rows there is nothing to mark, and the caller depends on the early
// return.
void markLineItself(Database& budget, const BudgetLineKey& line) {
  budget.execute("Update DistributionData Set UseMe = False");
  auto rs = budget.openRecordset("DistributionData");
  if (rs->EOF()) return;
  rs->Edit();
  rs->setField("Enterprise", v(line.enterprise));
  rs->setField("Group", v(line.group));
  rs->setField("UseMe", Value(true));
  rs->Update();
}

// The order of the query's rows carries through to the shares, and so decides which sub-account
// comes last and takes the remainder.
std::vector<ShareSource> readSources(Database& budget) {
  std::vector<ShareSource> out;
  for (auto rs = budget.openRecordset("Select * from DistributionQuery"); !rs->EOF();
       rs->MoveNext()) {
    ShareSource s;
    s.entity = text(rs->field("Entity"));
    s.account = text(rs->field("Account"));
    s.enterprise = text(rs->field("Enterprise"));
    s.group = text(rs->field("Group"));
    s.topBottom = text(rs->field("TopBottom"));
    s.typeName = text(rs->field("TypeCodeName"));
    s.type = text(rs->field("Type"));
    s.typeCode = static_cast<int>(rs->field("TypeCode").toInt());
    // A sum of the books' cents, read back to the cent.
    s.sum = rs->field("SumOfAmount").toMoney();
    out.push_back(s);
  }
  return out;
}

// The budget stays on the line itself: its type from the general line of its account, or,
// for a line that has none, from the cash-flow type's own name.
Share lineItself(Database& budget, const BudgetLineKey& line, QString& message) {
  Share share;
  // As the only share it must be the last one: it then receives each month's amount in full, and
  // needs no sum or whole.
  share.last = true;
  share.key.entity = line.entity;
  share.key.account = line.account;
  share.key.enterprise = line.enterprise;
  share.key.group = line.group;
  auto rs = budget.openRecordset(
      "Select * from BudgetAccounts where Entity = ? and Account = ? and TypeCodeName = ?",
      {v(line.entity), v(line.account), v(line.typeName)});
  if (!rs->EOF()) {
    share.key.topBottom = text(rs->field("TopBottom"));
    share.key.typeName = text(rs->field("TypeCodeName"));
    share.key.type = text(rs->field("Type"));
    share.key.typeCode = static_cast<int>(rs->field("TypeCode").toInt());
    return share;
  }
  // An unknown type name gives code 0. The line then keeps the name it came with and falls on side
  // "A", since only codes above 13 give "B".
  share.key.typeCode = BudgetTypeCodeOf(line.typeName);
  share.key.typeName = share.key.typeCode ? BudgetTypeName(share.key.typeCode) : line.typeName;
  share.key.topBottom = BudgetTopBottom(share.key.typeCode);
  auto actual = budget.openRecordset(
      "Select Type from ActualData where Entity = ? and Account = ? and TypeCodeName = ?",
      {v(line.entity), v(line.account), v(line.typeName)});
  // The account's type can still come from an actual row; a single blank stands in when there is
  // none.
  share.key.type = actual->EOF() ? QStringLiteral(" ") : text(actual->field("Type"));
  // The message is set only on this fallback, so an empty one means the general line was found or
  // never needed.
  message = QStringLiteral(
                "The account %1 of %2 has no general budget line of the type %3; the budget "
                "was stored on this line without distribution.")
                .arg(line.account.trimmed(), line.entity.trimmed(), line.typeName.trimmed());
  return share;
}

// Replaces the whole table, so it holds the shares of the latest stored line only. The last share
// is written with percentage 0, because its part is a remainder and not a computed fraction.
void writeShares(Database& budget, const std::vector<Share>& shares) {
  budget.execute("Delete * from DistributionPercentage");
  for (const Share& s : shares) {
    budget.execute(
        "Insert Into DistributionPercentage (Entity, Account, Enterprise, [Group], TopBottom, "
        "TypeCodeName, Type, TypeCode, UseMe, Percentage) Values (?, ?, ?, ?, ?, ?, ?, ?, True, ?)",
        {v(s.key.entity), v(s.key.account), v(s.key.enterprise), v(s.key.group), v(s.key.topBottom),
         v(s.key.typeName), v(s.key.type), Value(s.key.typeCode), Value(s.percentage())});
  }
}

// Clears the line's twelve months before inserting, since a later delete would take the new rows
// too. A general budget replaces the rows of all enterprises and groups under the account; a
// detailed one touches just its own pair.
void replaceMonths(Database& budget, const BudgetLineKey& line, bool detailed,
                   const BudgetPeriod& period, const TwelveMonths& months,
                   const std::vector<Share>& shares) {
  const BudgetWindow w = TwelveMonthWindow(period.startMonth, period.startYear);
  std::string del =
      "Delete * from Budgets where TypeCodeName = ? and Entity = ? and Account = ? and [Date] >= "
      "? and [Date] <= ?";
  std::vector<Value> params = {v(line.typeName), v(line.entity), v(line.account), w.start.isoText(),
                               w.end.isoText()};
  if (detailed) {
    del += " and Enterprise = ? and [Group] = ?";
    params.push_back(v(line.enterprise));
    params.push_back(v(line.group));
  }
  budget.execute(del, params);
  for (int k = 1; k <= 12; ++k) {
    const qv::basic::Money amount = months[k - 1];
    // A zero month gets no rows, and because the old ones are already deleted, entering zero
    // clears that month.
    if (amount.isZero()) continue;
    const std::vector<qv::basic::Money> parts = SplitMonth(amount, shares);
    const int m = period.month(k), y = period.year(k);
    for (size_t i = 0; i < shares.size(); ++i) {
      const ShareSource& s = shares[i].key;
      // Each row is dated the first of its month, which keeps it inside the window the next delete
      // uses.
      budget.execute(
          "Insert Into Budgets (TheMonth, TheYear, [Date], TypeCodeName, TopBottom, Entity, "
          "Account, Enterprise, [Group], Type, TypeCode, UseMe, Amount) Values (?, ?, ?, ?, ?, ?, "
          "?, ?, ?, ?, ?, False, ?)",
          {Value(m), Value(y), qv::basic::DateSerial(y, m, 1).isoText(), v(s.typeName),
           v(s.topBottom), v(s.entity), v(s.account), v(s.enterprise), v(s.group), v(s.type),
           Value(s.typeCode), Value(parts[i])});
    }
  }
}

}  // namespace

// Turns the option into a row number counted from 1; a zero budget draws on no year, so asking for
// its row throws.
int YearRow(TotalFrom option) {
  if (option == TotalFrom::ZeroBudget) throw std::out_of_range("a zero budget has no year");
  return static_cast<int>(option) + 1;
}

int YearRow(MonthlyDistribution option) {
  if (option == MonthlyDistribution::EachMonthSame)
    throw std::out_of_range("the same each month has no year");
  return static_cast<int>(option) + 1;
}

// A fraction of one, not of a hundred: a sum of 30 in a whole of 100 gives 0.3. The zero check
// avoids a division by zero.
double Share::percentage() const {
  return last || whole.isZero() ? 0.0 : key.sum.toDouble() / whole.toDouble();
}

// Builds the shares in source order, leaving out zero sums. The result is empty when nothing
// remains or when the sums cancel out, such as 50 and -50, as no proportion can be taken from a
// zero whole.
std::vector<Share> SharesOf(const std::vector<ShareSource>& sources) {
  std::vector<Share> shares;
  qv::basic::Money whole;
  for (const ShareSource& s : sources) {
    if (s.sum.isZero()) continue;
    shares.push_back({s, {}, false});
    whole += s.sum;
  }
  if (shares.empty() || whole.isZero()) return {};
  // The whole is known only after all sums are added, so it is filled in by a second pass.
  for (Share& s : shares) s.whole = whole;
  shares.back().last = true;
  return shares;
}

// Returns one part per share, in the same order. Sums of 30 and 70 split 200 into 200 * 30 / 100 =
// 60 and the remaining 140. Giving the last share what is left makes the parts add up to the
// amount exactly, whatever rounding the earlier ones had. Sums of mixed sign can give parts larger
// than the amount: 150 and -50 split 100 into 150 and -50.
std::vector<qv::basic::Money> SplitMonth(qv::basic::Money amount,
                                         const std::vector<Share>& shares) {
  std::vector<qv::basic::Money> parts;
  qv::basic::Money left = amount;
  for (const Share& s : shares) {
    const qv::basic::Money part =
        s.last || s.whole.isZero()
            ? left
            : qv::basic::mulDiv<2>(amount, s.key.sum.units(), s.whole.units());
    parts.push_back(part);
    left -= part;
  }
  return parts;
}

UpdateOutcome StoreLineBudget(Database& budget, const BudgetLineKey& line, bool detailed,
                              AccountDistribution choice, const BudgetPeriod& period,
                              const TwelveMonths& months) {
  UpdateOutcome outcome;
  // A detailed line already names its enterprise and group, so the caller's choice is ignored.
  if (detailed) choice = AccountDistribution::NoDistribution;
  qv::db::TransactionGuard guard(budget);
  budget.execute("Delete * from DistributionData");
  // The copy lets the marks be changed for this line without disturbing those in `ActualData`.
  budget.execute(
      "Insert Into DistributionData Select * from ActualData where Entity = ? and Account = ? "
      "and TypeCodeName = ?",
      {v(line.entity), v(line.account), v(line.typeName)});
  switch (choice) {
    case AccountDistribution::TwoYearsPrior:
      markYear(budget, period, 2);
      break;
    case AccountDistribution::OneYearPrior:
      markYear(budget, period, 1);
      break;
    case AccountDistribution::CurrentYear:
      markYear(budget, period, 0);
      break;
    default:
      markLineItself(budget, line);
      break;
  }
  std::vector<Share> shares = SharesOf(readSources(budget));
  // Guarantees at least one share; with none, the months would be deleted and nothing inserted in
  // their place.
  if (shares.empty()) shares.push_back(lineItself(budget, line, outcome.message));
  writeShares(budget, shares);
  replaceMonths(budget, line, detailed, period, months, shares);
  guard.commit();
  // Set only after the commit, so it is never true for a store that threw on the way.
  outcome.written = true;
  return outcome;
}

QString NoDistributionChoiceMessage() {
  return QStringLiteral(
      "You must select the method to distribute to Accounts, meaning how the budget is allocated "
      "to the various Enterprises and Groups under the Entity and Account being Budgeted.");
}

QString DistributionQuestion(AccountDistribution choice) {
  switch (choice) {
    case AccountDistribution::TwoYearsPrior:
      return QStringLiteral("Do you want to distribute like two years prior?");
    case AccountDistribution::OneYearPrior:
      return QStringLiteral("Do you want to distribute like one year prior?");
    case AccountDistribution::CurrentYear:
      return QStringLiteral("Do you want to distribute like the current year?");
    default:
      return QStringLiteral(
          "Do you want to leave the budget in the General Account and not distribute?");
  }
}

QString DistributionTitle() {
  return QStringLiteral("How do you want to allocate the budget to sub-accounts");
}

}  // namespace qv::reports
