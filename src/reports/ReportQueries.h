#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <string>

#include "platform/basic/Date.h"

namespace qv::db {
class Database;
class FileReadAhead;
}  // namespace qv::db

// The saved queries the report screen writes for single reports, and the lists it offers.
namespace qv::reports {

// A text literal for a saved query's own text: in single quotes, apostrophes doubled. A saved
// query keeps no bound values, so a name is written this way and nowhere pasted raw.
std::string QuotedLiteral(const QString& text);

// The income statement by enterprise: the detailed income statement, for one entity, or one
// entity and enterprise (an enterprise given limits the entity too, a blank one included).
std::string IncomebyEnterpriseText(QString entity, QString enterprise);
void CreateIncomebyEnterprise(qv::db::Database& books, const QString& entity,
                              const QString& enterprise);

// The journal's postings: each transaction's header (its own account, line 0) and each of its
// lines, companion lines included, with the transaction's date, type, reference, name, memo,
// note and report mark, the side (`Side`) and the signed effect (`Effect`) of the posting.
std::string JournalLinesText();
void CreateJournalLines(qv::db::Database& books);

// The listing by account: DetailByAccount, RecordByAccount (with Comment for a Create),
// NamesByAccount, BothByAccount, Both2ByAccount; the period from begin to end.
void ByAccountQueries(qv::db::Database& books, const qv::basic::Date& begin,
                      const qv::basic::Date& end);
void ByAccountPeriodQueries(qv::db::Database& books, const qv::basic::Date& begin,
                            const qv::basic::Date& end, bool withComment);
// TranByAcct over Both2ByAccount with the filters of boxes 0 to 7 (Name, Entity, Account,
// Enterprise, Group, Reference, Type, Comment); one blank or empty sets none.
std::string TranByAcctText(const std::array<QString, 8>& filters);
void CreateTranByAcct(qv::db::Database& books, const std::array<QString, 8>& filters);

// Whether a report's source (a table or saved query of the books) reads through the books'
// lines: the statements, the face sheet's figures, the listings of transactions; not the chart
// of accounts, the entities, groups, vendors or assets.
bool ReadsThroughTheBooks(const QString& source);

// A report's read of its source: while it lasts, the books are read ahead into the system's
// cache on a thread of their own (FileReadAhead) when the source reads through them, so that
// the engine meets the pages there rather than waiting on the disk for each in turn.
class ReportRead {
 public:
  ReportRead(const qv::db::Database& books, const QString& source);
  ~ReportRead();
  ReportRead(const ReportRead&) = delete;
  ReportRead& operator=(const ReportRead&) = delete;
  bool readsAhead() const { return ahead_ != nullptr; }

 private:
  std::unique_ptr<qv::db::FileReadAhead> ahead_;
};

// The filter lists, each without its blank first row, in the order they are shown.
QStringList IncomeEntityList(qv::db::Database& books);  // Combo3
QStringList EnterprisesOf(qv::db::Database& books, const QString& entity, bool ordered);
QStringList AccountsOf(qv::db::Database& books, const QString& entity, bool ordered);
QStringList GroupsOf(qv::db::Database& books, const QString& entity, const QString& account,
                     bool ordered);
QStringList PayeeNames(qv::db::Database& books);        // Combo2(0), Combo9
QStringList LineComments(qv::db::Database& books);      // Combo11, Combo2(7)
QStringList ListEntities(qv::db::Database& books);      // Combo2(1), Combo5
QStringList References(qv::db::Database& books);        // Combo2(5), Combo10
QStringList TransactionTypes(qv::db::Database& books);  // Combo2(6)
bool HasPosAccounts(qv::db::Database& books);

}  // namespace qv::reports
