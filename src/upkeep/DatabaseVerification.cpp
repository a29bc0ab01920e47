/*
 * Repairs a company's books and checks that their transactions balance. DatabaseVerification::run
 * makes its changes inside one database transaction, collects sentences about them, puts the list
 * to confirm and commits only on agreement; deposits come last because they are rebuilt from rows
 * the earlier steps have put in order. DebitCreditCheck::run changes nothing: it reads the chart
 * and the lines into memory, then walks the headers and sorts each into balanced or unbalanced,
 * with bad accounts listed apart. Details holds the headers and Records the lines, joined by the
 * Transaction number.
 */
#include "upkeep/DatabaseVerification.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>
#include <variant>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/VendorKeyRepair.h"
#include "upkeep/StoredFigureSum.h"

namespace qv::upkeep {

namespace {

using qv::basic::FourPlaces;
using qv::basic::Money;
using qv::db::Database;
using qv::db::Value;

QString str(const Value& v) { return QString::fromStdString(v.toString()); }

// The highest transaction number a table holds, in the plain number form; empty when none.
QString lastTransaction(Database& books, const char* table) {
  // The maximum of an empty table is still one row, holding null, so there is no EOF test. trimmed
  // drops the space plainNumber puts in front: 125 comes back as '125', not ' 125'.
  auto rs = books.openRecordset(std::string("Select max([Transaction]) as n from ") + table);
  const Value n = rs->field("n");
  return n.isNull() ? QString() : DebitCreditCheck::plainNumber(n.toDouble()).trimmed();
}

void removeOrphans(Database& books, QStringList& repairs,
                   const DatabaseVerification::Progress& progress) {
  if (progress) {
    const QString last = lastTransaction(books, "Details");
    if (!last.isEmpty()) progress(QStringLiteral("Verifying Transactions"), "Details " + last);
  }
  // The list is built in a lambda so that its recordset is gone before the delete below. It must
  // be read first, since the delete uses the same condition and leaves nothing to report.
  for (const QString& t : [&] {
         QStringList numbers;
         auto rs = books.openRecordset(
             "Select [Transaction], Type from Details where [Transaction] not in (Select "
             "[Transaction] from Records) order by [Transaction]");
         while (!rs->EOF()) {
           numbers << str(rs->field("Transaction")) + QStringLiteral(" (") +
                          str(rs->field("Type")).trimmed() + QStringLiteral(")");
           rs->MoveNext();
         }
         return numbers;
       }())
    repairs << QStringLiteral("Transaction ") + t + QStringLiteral(" has no lines: deleted");
  books.execute(
      "Delete * from Details where [Transaction] not in (Select [Transaction] from Records)");
  if (progress) {
    const QString last = lastTransaction(books, "Records");
    if (!last.isEmpty()) progress(QStringLiteral("Verifying Transactions"), "Records " + last);
  }
  // A set, because Records gives one row for each line: three orphan lines of transaction 7 become
  // one sentence.
  std::set<long long> lines;
  {
    auto rs = books.openRecordset(
        "Select [Transaction] from Records where [Transaction] not in (Select [Transaction] from "
        "Details)");
    while (!rs->EOF()) {
      lines.insert(rs->field("Transaction").toInt());
      rs->MoveNext();
    }
  }
  for (long long t : lines)
    repairs << QStringLiteral("Lines of transaction ") + QString::number(t) +
                   QStringLiteral(" have no header: deleted");
  books.execute(
      "Delete * from Records where [Transaction] not in (Select [Transaction] from Details)");
}

// Counts, reports and updates with one condition, for two keys in each of two tables. The count
// comes first because the update removes what it would find. A zero count skips the pair, so that
// repairs stays empty when nothing changed, which run relies on.
void cleanBlankKeys(Database& books, QStringList& repairs) {
  for (const char* table : {"Details", "Records"})
    for (const char* field : {"Enterprise", "Group"}) {
      const std::string where = std::string(" from [") + table + "] where [" + field +
                                "] = '' or Trim([" + field + "]) = 'BLANK'";
      auto rs = books.openRecordset("Select count(*) as n" + where);
      const long long n = rs->field("n").toInt();
      if (n == 0) continue;
      repairs << QString::number(n) + QStringLiteral(" ") + QString::fromLatin1(field) +
                     QStringLiteral(" keys of ") + QString::fromLatin1(table) +
                     QStringLiteral(" that were empty or BLANK made one blank");
      books.execute(std::string("Update [") + table + "] Set [" + field + "] = ' ' where [" +
                    field + "] = '' or Trim([" + field + "]) = 'BLANK'");
    }
}

void repairDeposits(Database& books, QStringList& repairs) {
  {
    auto rs = books.openRecordset(
        "Select count(*) as n from DepositSecondary where TransactionChanged = 0");
    if (const long long n = rs->field("n").toInt(); n > 0)
      repairs << QString::number(n) + QStringLiteral(" deposit items without a receipt deleted");
  }
  books.execute("Delete * from DepositSecondary where TransactionChanged = 0");

  // Deposits whose header is missing get it back from their lines.
  std::vector<std::vector<Value>> missing;
  {
    // Collected before any insert, because the inserts below add to DepositMain, which this query
    // reads. removeOrphans has already deleted headers without lines, and cleanBlankKeys has made
    // blank groups uniform, so each deposit found has lines and its Group can be copied as it
    // stands.
    auto rs = books.openRecordset(
        "Select [Transaction], [Date], [Group], Reference from Details where Type = 'Banking' "
        "and [Transaction] not in (Select [Transaction] from DepositMain)");
    while (!rs->EOF()) {
      missing.push_back({rs->field("Transaction"), rs->field("Date"), rs->field("Group"),
                         rs->field("Reference")});
      rs->MoveNext();
    }
  }
  for (const auto& d : missing) {
    // The lines are told apart by group and sign. With 300 in Undistributed Cash, a line of 50 and
    // a line of -20, receipts is 300, deposited 50 and received 20, which makes a total of 50 +
    // 300 - 20 = 330. The figures are assigned, not added up, so a deposit is taken to have at
    // most one line of each kind.
    Money receipts, deposited, received;
    auto rs = books.openRecordset(
        "Select [Group], Amount from Records where [Transaction] = ? order by Line", {d[0]});
    while (!rs->EOF()) {
      const Money amount = rs->field("Amount").toMoney();
      if (str(rs->field("Group")) == QLatin1String("Undistributed Cash"))
        receipts = amount;
      else if (amount.sign() > 0)
        deposited = amount;
      else
        received = -amount;
      rs->MoveNext();
    }
    repairs << QStringLiteral("Deposit ") + str(d[0]) +
                   QStringLiteral(" had lost its deposit record: made again from its lines");
    books.execute(
        "Insert Into DepositMain ([Transaction], [Date], [Group], Reference, TotalDeposit, "
        "CashDeposited, CashReceived) Values (?, ?, ?, ?, ?, ?, ?)",
        {d[0], d[1], d[2], d[3], Value(deposited + receipts - received), Value(deposited),
         Value(received)});
  }

  // Receipts are marked deposited only by items of a deposit that still exists.
  const char* const live =
      "DepositSecondary.[Transaction] in (Select [Transaction] from Details where Type = "
      "'Banking')";
  {
    auto rs = books.openRecordset(
        std::string("Select count(*) as n from Records where Deposited = False and exists "
                    "(Select * from DepositSecondary where ") +
        live +
        " and DepositSecondary.TransactionChanged = Records.[Transaction] and "
        "DepositSecondary.LineChanged = Records.Line and DepositSecondary.LineChanged <> 0)");
    const long long lines = rs->field("n").toInt();
    auto hs = books.openRecordset(
        std::string("Select count(*) as n from Details where Deposited = False and Line = 0 and "
                    "exists (Select * from DepositSecondary where ") +
        live +
        " and DepositSecondary.TransactionChanged = Details.[Transaction] and "
        "DepositSecondary.LineChanged = 0)");
    const long long headers = hs->field("n").toInt();
    if (lines + headers > 0)
      repairs << QString::number(lines + headers) +
                     QStringLiteral(" receipts held by a deposit marked deposited");
  }
  // The conditions of these two updates must stay the same as in the counts above, or the number
  // reported would differ from the rows changed.
  books.execute(std::string("Update Records Set Deposited = True where Deposited = False and "
                            "exists (Select * from DepositSecondary where ") +
                live +
                " and DepositSecondary.TransactionChanged = Records.[Transaction] and "
                "DepositSecondary.LineChanged = Records.Line and DepositSecondary.LineChanged "
                "<> 0)");
  books.execute(std::string("Update Details Set Deposited = True where Deposited = False and "
                            "Line = 0 and exists (Select * from DepositSecondary where ") +
                live +
                " and DepositSecondary.TransactionChanged = Details.[Transaction] and "
                "DepositSecondary.LineChanged = 0)");

  {
    // The deposit records made again above have a header in Details, so this step leaves them
    // alone.
    auto rs = books.openRecordset(
        "Select [Transaction] from DepositMain where [Transaction] not in (Select [Transaction] "
        "from Details)");
    while (!rs->EOF()) {
      repairs << QStringLiteral("Deposit record ") + str(rs->field("Transaction")) +
                     QStringLiteral(" of a deleted deposit removed");
      rs->MoveNext();
    }
  }
  books.execute(
      "Delete * from DepositMain where [Transaction] not in (Select [Transaction] from Details)");
}

}  // namespace

QString DatabaseVerification::explanation() {
  return QStringLiteral(
             "This program is used to verify the integrity of your vendor and transaction files. "
             " If you have experienced a runtime error, and are now having difficulty operating "
             "the software, this program will correct many of those problems.  ") +
         QStringLiteral(
             "This program does not destroy data, but it is always a good precaution "
             "to perform a backup before starting a proceedure like this.") +
         QStringLiteral("  Click the Verify Button to continue, or Exit to leave this program.");
}

DatabaseVerification::Run DatabaseVerification::run(
    Database& books, bool vendorsOnly, const std::function<bool(const QStringList&)>& confirm,
    const Progress& progress) {
  const auto step = [&progress](const char* name) {
    if (progress) progress(QString::fromLatin1(name), QString());
  };
  Run result;
  // Opened before the first delete. Leaving without a commit makes the guard take back every
  // change, so a refusal or an exception leaves the books as they were.
  qv::db::TransactionGuard guard(books);
  {
    auto rs = books.openRecordset("Select count(*) as n from Entities where Trim(Entity) = ''");
    if (const long long n = rs->field("n").toInt(); n > 0)
      result.repairs << QString::number(n) + QStringLiteral(" entities without a name deleted");
  }
  books.execute("Delete * from Entities where Trim(Entity) = ''");
  step("Verifying Vendors");
  // Gets the list too, so that its repairs are put to confirm together with the others. It runs
  // whether or not vendorsOnly is set.
  qv::shell::VendorKeyRepair::run(books, &result.repairs);
  if (!vendorsOnly) {
    step("Verifying Transactions");
    removeOrphans(books, result.repairs, progress);
    cleanBlankKeys(books, result.repairs);
    step("Verifying Banking Transactions");
    repairDeposits(books, result.repairs);
  }
  // An empty list is taken to mean no change, so a step that writes to the books must also add a
  // sentence, or its work is not committed.
  if (result.repairs.isEmpty()) return result;  // nothing changed; the guard undoes nothing
  // A missing confirm counts as a refusal: the caller still gets the list of repairs, but they are
  // undone and kept is not set.
  if (!confirm || !confirm(result.repairs)) return result;
  guard.commit();
  result.kept = true;
  return result;
}

QString DebitCreditCheck::plainNumber(FourPlaces value) { return plainNumber(value.toDouble()); }

// Gives up to fifteen significant digits, with a space in place of the sign for zero and above:
// 100 becomes ' 100' and -5 becomes '-5'. From 1e15 on, the 'g' format changes to exponent form.
QString DebitCreditCheck::plainNumber(double value) {
  QString t = QString::number(value, 'g', 15);
  return value >= 0 ? QStringLiteral(" ") + t : t;
}

DebitCreditCheck::Result DebitCreditCheck::run(
    Database& books, const std::function<void(long long, long long)>& progress) {
  Result result;
  // Holds entity and account in lower case, and missing lowers its names the same way, so a
  // difference in case is no bad account.
  std::set<std::pair<QString, QString>> chart;
  {
    auto rs = books.openRecordset("Select Entity, Account from Accounts");
    while (!rs->EOF()) {
      chart.emplace(str(rs->field("Entity")).toLower(), str(rs->field("Account")).toLower());
      rs->MoveNext();
    }
  }
  // A header or line that names no account at all (a journal entry's header) is no bad account.
  auto missing = [&](const Value& entity, const Value& account) {
    // If just one of the two names is blank, the pair is still looked up. Spaces are trimmed for
    // the blank test but not for the lookup, where they count.
    const QString e = entity.isNull() ? QString() : str(entity);
    const QString a = account.isNull() ? QString() : str(account);
    if (e.trimmed().isEmpty() && a.trimmed().isEmpty()) return false;
    return !chart.count({e.toLower(), a.toLower()});
  };
  // What a row posts on its side: the stored adjustments are signed against the account's
  // normal side, so their sizes are what it posts. The stored figures are summed as they stand,
  // to every digit they hold, and rounded nowhere: lines of 33.335, 33.335 and 33.33 make 100,
  // and 60 and 39.99004 make 99.99004.
  // A row's two figures as stored, without their signs: kept per line until its transaction
  // is summed.
  using Figure = std::variant<std::int64_t, double>;
  struct Posted {
    Figure adjustment, amountAdjustment;
  };
  auto posted = [](const Value& adjustment, const Value& amountAdjustment) {
    const auto size = [](const Value& v) -> Figure {
      // A whole number stays an integer, since a double cannot hold every one past 2^53. Signs are
      // dropped from each figure before adding: -25 and 10 post 25 + 10 = 35, not 15.
      if (v.isInt()) return static_cast<std::int64_t>(std::llabs(v.toInt()));
      return std::fabs(v.toDouble());
    };
    return Posted{size(adjustment), size(amountAdjustment)};
  };
  auto addTo = [](StoredFigureSum& sum, const Posted& figures) {
    for (const Figure* f : {&figures.adjustment, &figures.amountAdjustment})
      std::visit([&sum](auto figure) { sum.add(figure); }, *f);
  };
  struct Line {
    bool debit;
    Posted amount;
    Value entity, account;
  };
  // The lines are read once and grouped by transaction, so the walk over the headers needs no
  // query of its own for each. Lines whose number has no header are not reached by that walk;
  // removeOrphans is what reports those.
  std::map<long long, std::vector<Line>> lines;
  {
    auto rs = books.openRecordset(
        "Select [Transaction], Entity, Account, DBorCR, Adjustment, AmountAdjustment from "
        "Records");
    while (!rs->EOF()) {
      lines[rs->field("Transaction").toInt()].push_back(
          {str(rs->field("DBorCR")) == QLatin1String("DB"),
           posted(rs->field("Adjustment"), rs->field("AmountAdjustment")), rs->field("Entity"),
           rs->field("Account")});
      rs->MoveNext();
    }
  }
  auto rs = books.openRecordset("Select * from Details Order By [Transaction]");
  long long highest = 0;
  if (!rs->EOF()) {
    // The rows are ordered by number, so the last one has the highest. MoveFirst has to follow, or
    // the loop would start at the end, and the EOF test keeps both moves off an empty table.
    rs->MoveLast();
    highest = rs->field("Transaction").toInt();
    rs->MoveFirst();
  }
  while (!rs->EOF()) {
    const long long number = rs->field("Transaction").toInt();
    const QString type = str(rs->field("Type"));
    bool bad = missing(rs->field("Entity"), rs->field("Account"));
    StoredFigureSum debit, credit;
    // The header posts as well, on the side named by its own field DRorCR, where lines use DBorCR.
    // In both, anything other than DB counts as credit.
    addTo(str(rs->field("DRorCR")) == QLatin1String("DB") ? debit : credit,
          posted(rs->field("Adjustment"), rs->field("AmountAdjustment")));
    if (progress) progress(number, highest);
    // For a header without lines the index makes an empty list, so only the header's own figures
    // are summed.
    for (const Line& l : lines[number]) {
      addTo(l.debit ? debit : credit, l.amount);
      // The lines of a Beginning transaction may name accounts outside the chart; its header is
      // still checked.
      if (type != QLatin1String("Beginning") && missing(l.entity, l.account)) bad = true;
    }
    const QString line =
        QStringLiteral("Transaction  ") + plainNumber(double(number)) + QStringLiteral("   ") +
        type + QStringLiteral("   ") + str(rs->field("Date")) + QStringLiteral("   D ") +
        plainNumber(debit.toDouble()) + QStringLiteral("   C ") + plainNumber(credit.toDouble());
    // Less than a cent apart is balanced: what is left is the stored figures' own fractions
    // of a cent. A whole cent out is out of balance, however the cents are split.
    StoredFigureSum difference = debit;
    // Works on a copy, so debit keeps its total. Debit 100 against credit 99.995 leaves 0.005 and
    // is balanced, while 99.99 leaves a whole cent and is not.
    difference.subtract(credit);
    (difference.underACent() ? result.balanced : result.unbalanced) << line;
    // Gives one entry however many accounts of the transaction are missing, in addition to its
    // line in balanced or unbalanced.
    if (bad)
      result.badAccounts << QStringLiteral("Transaction  ") + plainNumber(double(number)) +
                                QStringLiteral(" in ") + type;
    rs->MoveNext();
  }
  return result;
}

}  // namespace qv::upkeep
