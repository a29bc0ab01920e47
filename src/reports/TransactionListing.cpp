/*
 * Chooses the rows of the transaction listing by setting UseMe marks in the books, and writes the
 * date conditions its templates select by. Marking goes in steps whose order matters: all marks
 * are cleared, the limits set them on headers and lines, and then the types of unticked boxes are
 * cleared again. Limits become SQL through Conditions, which keeps each placeholder in step with
 * its bound value. The formulas are fixed texts whose dates are overwritten in place.
 */
#include "reports/TransactionListing.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::reports {

using qv::db::Value;

namespace {

// Indexed by box number, so the null at 0 keeps "Receipts" at box 1.
const char* const kBoxTypes[] = {
    nullptr, "Receipts",     "Purchases", "Credit On Account", "Charge It", "Banking", "DBorCR",
    "Inv",   "Depreciation", "CapitalP",  "CapitalS",          "Barter",    "Payroll"};

// Only an empty text or exactly one blank means no limit; two blanks count as a limit.
bool given(const QString& limit) { return !limit.isEmpty() && limit != QLatin1String(" "); }

Value bound(const QString& s) { return Value(s.toStdString()); }

struct Conditions {
  std::string sql;
  std::vector<Value> params;
  // The column name is pasted into the SQL, so it must be a fixed name from the code; only the
  // value is bound.
  void equal(const char* column, const QString& value) {
    if (!given(value)) return;
    add(std::string(column) + " = ?", {bound(value)});
  }
  // A literal prefix, letter case ignored: wildcard characters typed by the user are text.
  void prefix(const char* column, const QString& value) {
    if (!given(value)) return;
    // For "Smi" on Name this gives UCase(Left(Name, 3)) = UCase(?), which "SMITH" passes.
    add("UCase(Left(" + std::string(column) + ", " + std::to_string(value.size()) + ")) = UCase(?)",
        {bound(value)});
  }
  void add(const std::string& condition, const std::vector<Value>& values) {
    sql += (sql.empty() ? "" : " and ") + condition;
    params.insert(params.end(), values.begin(), values.end());
  }
};

// Positions count from 1. Each part is padded to the width it replaces, so later positions stay
// valid: 5 March 2024 turns "2000,01 ,01" into "2024,03 ,05".
void writeDate(QString& text, int yearAt, int monthAt, int dayAt, const qv::basic::Date& d) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04d", d.year);
  text.replace(yearAt - 1, 4, QString::fromLatin1(buf));
  std::snprintf(buf, sizeof buf, "%02d", d.month);
  text.replace(monthAt - 1, 2, QString::fromLatin1(buf));
  std::snprintf(buf, sizeof buf, "%02d", d.day);
  text.replace(dayAt - 1, 2, QString::fromLatin1(buf));
}

}  // namespace

const char* ListingBoxType(int box) { return box >= 1 && box <= 12 ? kBoxTypes[box] : nullptr; }

void MarkListingSelection(qv::db::Database& books, ListingChoice& c) {
  qv::db::TransactionGuard guard(books);
  books.execute("Update Details Set UseMe = False");
  books.execute("Update Records Set UseMe = False");
  // The comment is missing here on purpose of the test below: given alone, it selects through the
  // lines only.
  const bool headerLimit = given(c.entity) || given(c.account) || given(c.enterprise) ||
                           given(c.group) || given(c.vendor) || given(c.reference);
  const bool lineLimit = given(c.entity) || given(c.account) || given(c.enterprise) ||
                         given(c.group) || given(c.comment);
  // Box 13 does not count: ticked alone, it still gets boxes 1 to 12 ticked beside it.
  bool anyTicked = false;
  for (int box = 1; box <= 12; ++box) anyTicked = anyTicked || c.ticked[static_cast<size_t>(box)];
  if (!anyTicked) {
    for (int box = 1; box <= 12; ++box) c.ticked[static_cast<size_t>(box)] = true;
  }
  auto markType = [&](int box, bool mark) {
    const std::string set = mark ? "True" : "False";
    // Box 13 has no single type name, and ListingBoxType returns null for it, so it is matched by
    // prefix.
    if (box == 13) {
      books.execute("Update Details Set UseMe = " + set + " where UCase(Left(Type, 3)) = 'POS'");
    } else {
      books.execute("Update Details Set UseMe = " + set + " where Type = ?",
                    {Value(ListingBoxType(box))});
    }
  };
  // Without limits the ticked types alone decide, and no mark is set in Records.
  if (!headerLimit && !lineLimit) {
    for (int box = 1; box <= 13; ++box) {
      if (c.ticked[static_cast<size_t>(box)]) markType(box, true);
    }
    guard.commit();
    return;
  }
  if (headerLimit) {
    // headerLimit guarantees at least one condition, so the where clause is never empty.
    Conditions h;
    h.equal("Entity", c.entity);
    h.equal("Account", c.account);
    h.equal("Enterprise", c.enterprise);
    h.equal("[Group]", c.group);
    h.prefix("Name", c.vendor);
    h.prefix("Reference", c.reference);
    h.prefix("Comment", c.comment);
    books.execute("Update Details Set UseMe = True where " + h.sql, h.params);
  }
  if (lineLimit) {
    Conditions l;
    l.equal("Entity", c.entity);
    l.equal("Account", c.account);
    l.equal("Enterprise", c.enterprise);
    l.equal("[Group]", c.group);
    l.prefix("Comment", c.comment);
    // The lines are marked first because the next statement finds their headers through these
    // marks. A header is thus chosen by its own fields or by one of its lines.
    books.execute("Update Records Set UseMe = True where " + l.sql, l.params);
    books.execute(
        "Update Details Set UseMe = True where [Transaction] In (Select [Transaction] from "
        "Records where UseMe = True)");
  }
  // Ticked boxes add nothing here; they only spare the marks the limits have set.
  for (int box = 1; box <= 13; ++box) {
    if (!c.ticked[static_cast<size_t>(box)]) markType(box, false);
  }
  if (given(c.vendor)) {
    books.execute("Update Details set UseMe = False where Name <> ?", {bound(c.vendor)});
  }
  if (given(c.reference)) {
    books.execute("Update Details set UseMe = False where Reference  <> ?", {bound(c.reference)});
  }
  guard.commit();
}

QString ListingSelectionFormula(const qv::basic::Date& begin, const qv::basic::Date& end) {
  QString text = QStringLiteral(
      "{Details.Date} >= Date (2000,01 ,01 ) And {Details.Date}  <= Date (2000,01 ,11 )");
  // The years start at characters 25 and 68; rewording the text above means recounting all six
  // positions.
  writeDate(text, 25, 30, 34, begin);
  writeDate(text, 68, 73, 77, end);
  return text + QStringLiteral(" And {Details.UseMe} = True");
}

QString ByAccountSelectionFormula(const qv::basic::Date& begin, const qv::basic::Date& end) {
  QString text = QStringLiteral(
      "{TranByAcct.Date} >= Date (2000,01 ,01 ) And {TranByAcct.Date}  <= Date (2000,01 ,11 )");
  // "TranByAcct" is three letters longer than "Details", which moves the first date by 3 and the
  // second by 6.
  writeDate(text, 28, 33, 37, begin);
  writeDate(text, 74, 79, 83, end);
  return text;
}

}  // namespace qv::reports
