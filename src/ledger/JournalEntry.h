#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "platform/basic/Date.h"
#include "platform/basic/Money.h"

namespace qv::db {
class Database;
}

// The general journal: entries of free debit and credit lines (Details.Type "DBorCR"), their
// totals, the line check, and saving, loading and deleting an entry.
namespace qv::ledger {

// One line of the journal grid: 0 Entity, 1 Account, 2 Enterprise, 3 Group, 4 Units, 5 Weight,
// 6 Amount, 7 "X" when a debit, 8 "X" when a credit. An empty cell holds one blank.
using JournalRow = std::array<QString, 9>;
inline constexpr int JournalLineCount = 13;

namespace journal {
inline constexpr int Entity = 0, Account = 1, Enterprise = 2, Group = 3, Units = 4, Weight = 5,
                     Amount = 6, Debit = 7, Credit = 8;
}

// A grid of 13 lines, every cell one blank.
std::vector<JournalRow> EmptyJournalRows();

struct JournalTotalsResult {
  qv::basic::Money Debits;
  qv::basic::Money Credits;
  qv::basic::Money Sum;  // every line's amount, whatever its side
  // Debits equal credits and every amount is counted on exactly one side, to the cent.
  bool Balanced = true;
  // A total beyond what an amount holds (each line within it): shown as the largest figure of
  // its sign, and never saved.
  bool TooLarge = false;
};
// The totals of the lines: a cell that is not a number, or too large to hold, counts 0.
JournalTotalsResult JournalTotals(const std::vector<JournalRow>& rows);

// The figure of an amount cell by the typed-amount rule: 0 for a text it refuses.
qv::basic::Money JournalCellAmount(const QString& text);
// The figure of a units or weight cell by the typed-rate rule (four places): 0 for a text it
// refuses.
qv::basic::FourPlaces JournalCellFigure(const QString& text);

// The account pick list of an entity: " Blank", then its accounts by type and account, each
// type opened by its heading row ("*******Assets*******" ...).
QStringList JournalAccountList(qv::db::Database& books, const QString& entity);
// " Blank", then the enterprises of the entity in EnterpriseSort's order.
QStringList JournalEnterpriseList(qv::db::Database& books, const QString& entity);
// " ", " ADD NEW GROUP", then the groups of the entity and account in GroupSort's order.
QStringList JournalGroupList(qv::db::Database& books, const QString& entity,
                             const QString& account);
// " Blank", then every entity but "Cash" and "Liabilities", in entity order.
QStringList JournalEntityList(qv::db::Database& books);

// The line check: an account not in the chart of the entity, an enterprise not of the entity
// and a group not of the entity and account (as it was before the account check) each become
// one blank.
void JournalLineCheck(qv::db::Database& books, JournalRow& row);

// The number a new entry takes: the highest transaction number in the books plus one.
long NextJournalNumber(qv::db::Database& books);

struct JournalEntry {
  long Transaction = 0;
  qv::basic::Date Date;
  QString Name;
  std::vector<JournalRow> Rows;  // 13 lines
};

enum class JournalSaveOutcome { Saved, NotInBalance, NoDebitsOrCredits, LineRefused };

struct JournalSaveResult {
  JournalSaveOutcome Outcome = JournalSaveOutcome::Saved;
  QString Message;       // what to tell the user when refused
  long Transaction = 0;  // the number the entry was saved under
  int LinesWritten = 0;
};

inline const QString MustBalanceMessage = QStringLiteral("Debits and Credits Must Balance");
inline const QString NoDebitsMessage =
    QStringLiteral("You can not save a transaction with no Debits or Credits");

// Update: the balance gate, the line checks, then in one database transaction the entry's old
// rows deleted, its header and its lines written (rows without entity or account skipped, the
// others numbered 1, 2, ...). A new entry whose number another screen has taken meanwhile
// takes the next free one. A line with an amount but no entity or account, a written line
// without a side, or one whose account is not in the chart refuses the whole entry.
JournalSaveResult SaveJournalEntry(qv::db::Database& books, const JournalEntry& entry, bool isNew);

// The stored entry; nothing when its header is gone.
std::optional<JournalEntry> LoadJournalEntry(qv::db::Database& books, long transaction);

// Deletes the entry's header and lines in one database transaction.
void DeleteJournalEntry(qv::db::Database& books, long transaction);

// The date a new entry starts with: that of the newest transaction, today when there is none.
qv::basic::Date JournalStartingDate(qv::db::Database& books);

}  // namespace qv::ledger
