/*
 * Works out what each vendor name on the 1099 was paid in a year and stores one row per name, with
 * address lines and total, in Datafor1099. Run drives it in one transaction: it clears the old
 * queries and work tables, has collectRows copy the year's payments into Vendor1099, sums the
 * marked ones through two saved queries, and has writeVendorRows join the sums to the vendor file.
 * A last saved query keeps the rows that reach the minimum. Names with a total but no usable
 * vendor row are gathered in missing_.
 */
#include "reports/Vendor1099Totals.h"

#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/db/FileReadAhead.h"
#include "platform/db/Recordset.h"

namespace qv::reports {

namespace {

using qv::db::DbError;
using qv::db::FieldInfo;
using qv::db::FieldType;
using qv::db::Value;

QString q(const Value& v) { return QString::fromStdString(v.toString()); }
std::string s(const QString& t) { return t.toStdString(); }

FieldInfo text(const char* name, int size) { return FieldInfo{name, FieldType::Text, size}; }
FieldInfo typed(const char* name, FieldType type) { return FieldInfo{name, type}; }

// A key field of a ledger row: one blank when empty or missing.
QString blankKey(const Value& v) {
  QString t = q(v);
  return t.isEmpty() ? QStringLiteral(" ") : t;
}

// Compared as the engine's "=" compares texts: letter case and trailing blanks ignored.
QString fold(const QString& text) {
  // The loop stops at one character, so a lone blank survives as the mark of an empty key part:
  // "Farm  " and "FARM" both become "farm", while three blanks become one.
  QString key = text.toCaseFolded();
  while (key.size() > 1 && key.endsWith(u' ')) key.chop(1);
  return key;
}

using Key = std::tuple<QString, QString, QString, QString, QString>;  // name + account key

// The name is part of the key, so an account marked for one vendor does not count for another who
// uses the same account. Marks and payment lines must both be keyed here, or their spellings would
// not meet.
Key keyOf(const QString& name, const QString& e, const QString& a, const QString& p,
          const QString& g) {
  return {fold(name), fold(e), fold(a), fold(p), fold(g)};
}

}  // namespace

// Ready has no message, so an empty result means there are rows to report.
QString Vendor1099Totals::OutcomeMessage(Outcome outcome) {
  switch (outcome) {
    case Outcome::NoVendors:
      return QStringLiteral("There are no Vendors set up for a 1099");
    case Outcome::NoData:
      return QStringLiteral("There is no data for a 1099 in this year");
    case Outcome::NoneQualify:
      return QStringLiteral("There are no Vendors that meet the 1099 criteria");
    case Outcome::Ready:
      break;
  }
  return {};
}

void Vendor1099Totals::Delete1099Queries() {
  for (const char* name :
       {"TempDetails", "TempDetails2", "TempRecords2", "TempCombined1", "TempCombined2",
        "TempVendorLookup", "TempVendorLookup2", "TempRecordsfor10991", "TempRecordsfor10992",
        "TempRecordsfor1099Final"}) {
    // The try stands inside the loop so that a query that does not exist is passed over and the
    // rest are still deleted; other errors go on to the caller.
    try {
      books_.deleteQueryDef(name);
    } catch (const DbError& e) {
      if (e.number() != qv::db::err::ItemNotFound) throw;
    }
  }
}

// Two flags sort the rows: InDetails tells transaction headers from their lines, and Use1099 marks
// the rows that go into the totals.
void Vendor1099Totals::CreateVendor1099Table() {
  books_.createTable(
      "Vendor1099",
      {typed("Transaction", FieldType::Long), text("Name", 30), text("Entity", 30),
       text("Account", 30), text("Enterprise", 30), text("Group", 30),
       typed("Adjustment", FieldType::Double), typed("AmountAdjustment", FieldType::Double),
       typed("Use1099", FieldType::YesNo), typed("InDetails", FieldType::YesNo)});
}

void Vendor1099Totals::CreateDatafor1099Table() {
  // FedID as wide as the vendor file's federal ID, so that no ID is cut or refused.
  books_.createTable("Datafor1099", {text("Name", 30), text("MyAD1", 90), text("MyAD2", 90),
                                     text("MyAD3", 90), text("FedID", 15),
                                     typed("Amount", FieldType::Double), text("PaymentType", 2)});
}

// Dropping and rebuilding removes the rows of an earlier run. The builder must create the table
// called name, since nothing here ties the two together.
void Vendor1099Totals::dropWorkTable(const char* name, void (Vendor1099Totals::*builder)()) {
  if (books_.hasTable(name)) books_.execute(std::string("Drop Table ") + name);
  (this->*builder)();
}

void Vendor1099Totals::makeQuery(const std::string& name, const std::string& sql) {
  try {
    books_.deleteQueryDef(name);
  } catch (const DbError& e) {
    // Both error numbers are taken to mean that there was no such query to delete; others are
    // thrown on.
    if (e.number() != qv::db::err::ItemNotFound && e.number() != qv::db::err::NoCurrentRecord)
      throw;
  }
  books_.createQueryDef(name, sql);
}

Vendor1099Totals::Outcome Vendor1099Totals::Run(int year, qv::basic::Money minimum) {
  // Cleared first, so that after an early return the list does not still hold names from the run
  // before.
  missing_.clear();
  qv::db::TransactionGuard guard(books_);
  Delete1099Queries();
  dropWorkTable("Datafor1099", &Vendor1099Totals::CreateDatafor1099Table);
  dropWorkTable("Vendor1099", &Vendor1099Totals::CreateVendor1099Table);

  // Tested after the work tables are rebuilt, and the early outcome is committed as well: without
  // vendors the tables stand empty instead of showing the last run's figures.
  if (books_.openRecordset("Select Distinct VName from VendorDescription where Use1099 = true")
          ->EOF()) {
    guard.commit();
    return Outcome::NoVendors;
  }
  const std::string y = std::to_string(year);
  makeQuery("TempDetails",
            "Select * from Details where Date between #1/1/" + y + "# and #12/31/" + y + "#");
  collectRows(year);
  makeQuery("TempDetails2", "Select Name, Transaction from Vendor1099 where InDetails = True");
  // Header rows and unmarked lines count here too, so NoData means that no payment to these
  // vendors was found in the year. If there were payments but no marked line, the run goes on,
  // writes no vendor row and ends as NoneQualify.
  if (books_.openRecordset("Select * from Vendor1099")->EOF()) {
    guard.commit();
    return Outcome::NoData;
  }
  // Sums in two steps, first per name and account key, then per name from those sums. Marked lines
  // of 300 and 100 on one account and 250 on another give 400 and 250 here, and 650 in
  // TempRecordsfor10992.
  makeQuery("TempRecordsfor10991",
            "Select All [Name], Entity, Account, Enterprise, [Group], Sum ( Adjustment + "
            "AmountAdjustment) as Amount from Vendor1099 where Use1099 = True Group By Name, "
            "Entity, Account, Enterprise, [Group]");
  makeQuery("TempRecordsfor10992",
            "Select All [Name], Sum(Amount) As Amount1099 from TempRecordsfor10991 Group by "
            "[Name]");
  // Reads TempRecordsfor10992 and fills Datafor1099, so it must stand after that query is made and
  // before the rows are counted below.
  writeVendorRows();
  // The minimum goes into the saved query as the number the program formatted, never as the
  // text typed; the check below binds it.
  const std::string min = qv::basic::Format(minimum, "0.00");
  makeQuery("TempRecordsfor1099Final", "Select * from Datafor1099 where Amount >= " + min);
  // The minimum itself qualifies: with 600.00, a total of 600.00 is counted and 599.99 is not.
  const bool any =
      books_.openRecordset("Select Count(*) from Datafor1099 where Amount >= ?", {Value(minimum)})
          ->field(0)
          .toInt() > 0;
  guard.commit();
  return any ? Outcome::Ready : Outcome::NoneQualify;
}

void Vendor1099Totals::collectRows(int year) {
  // The 1099 account keys of every name on the 1099, from the lines of its own vendor rows.
  std::set<Key> marked;
  {
    // Template lines are joined to vendor rows by key, but stored under the name, so several
    // vendor rows with one name pool their marked accounts; repeated keys fall together in the
    // set.
    auto rs = books_.openRecordset(
        "Select VendorDescription.VName as N, VendorDetails.Entity as E, VendorDetails.Account "
        "as A, VendorDetails.Enterprise as P, VendorDetails.[Group] as G from VendorDetails "
        "Inner Join VendorDescription On VendorDetails.[Index] = VendorDescription.vIndex where "
        "VendorDescription.Use1099 = True and VendorDetails.Use1099 = True");
    for (; !rs->EOF(); rs->MoveNext())
      marked.insert(keyOf(q(rs->field("N")), blankKey(rs->field("E")), blankKey(rs->field("A")),
                          blankKey(rs->field("P")), blankKey(rs->field("G"))));
  }
  // A year's payments read through the books' lines: they are read ahead meanwhile.
  const qv::db::FileReadAhead ahead(books_);
  const std::string y = std::to_string(year);
  // Both ends are included, and the literals are written month first: 2023 gives 1/1/2023 to
  // 12/31/2023.
  const std::string window = " between #1/1/" + y + "# and #12/31/" + y + "#";
  const std::string payees = " In (Select VName from VendorDescription where Use1099 = True)";
  // Both loops below bind their ten values by position, so a change to this column order must be
  // made in both.
  const std::string insert =
      "Insert Into Vendor1099 ([Transaction], Name, Entity, Account, Enterprise, [Group], "
      "Adjustment, AmountAdjustment, Use1099, InDetails) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

  // The header rows, kept for the record of the run; they never count, so that a payment is
  // not counted again through the money account it was paid from.
  auto headers = books_.openRecordset(
      "Select Name, [Transaction], Entity, Account, Enterprise, [Group], Adjustment, "
      "AmountAdjustment from Details where [Date]" +
      window + " and Name" + payees + " Order By [Transaction]");
  // The closing false and true are Use1099 and InDetails: the first keeps the row out of
  // TempRecordsfor10991, the second brings it into TempDetails2.
  for (; !headers->EOF(); headers->MoveNext())
    books_.execute(insert,
                   {headers->field("Transaction"), headers->field("Name"),
                    s(blankKey(headers->field("Entity"))), s(blankKey(headers->field("Account"))),
                    s(blankKey(headers->field("Enterprise"))), s(blankKey(headers->field("Group"))),
                    headers->field("Adjustment"), headers->field("AmountAdjustment"), false, true});

  // The lines the user entered; the hidden companion lines of the automatic adjustments are
  // not payments to the vendor.
  auto lines = books_.openRecordset(
      "Select Details.Name as N, Records.[Transaction] as TN, Records.Entity as E, "
      "Records.Account as A, Records.Enterprise as P, Records.[Group] as G, Records.Adjustment "
      "as X, Records.AmountAdjustment as Y from Records Inner Join Details On "
      "Records.[Transaction] = Details.[Transaction] where Details.[Date]" +
      window + " and Details.Name" + payees +
      " and Records.ShowMe = True Order By Records.[Transaction], Records.Line");
  for (; !lines->EOF(); lines->MoveNext()) {
    const QString name = q(lines->field("N"));
    const QString e = blankKey(lines->field("E")), a = blankKey(lines->field("A")),
                  p = blankKey(lines->field("P")), g = blankKey(lines->field("G"));
    // All five parts must match a marked key, so a line on the same account but with another
    // enterprise is not counted. Unmatched lines are still stored, with Use1099 false, and stay
    // out of the sums.
    const bool use = marked.count(keyOf(name, e, a, p, g)) > 0;
    books_.execute(insert, {lines->field("TN"), s(name), s(e), s(a), s(p), s(g), lines->field("X"),
                            lines->field("Y"), use, false});
  }
}

void Vendor1099Totals::writeVendorRows() {
  struct Vendor {
    QString address1, address2, city, state, zip, fedId, paymentType;
  };
  std::map<QString, Vendor> vendors;
  {
    // The same limit of at least nine characters as in the vendor name lists of the 1099 setup; a
    // vendor with a shorter ID is not loaded here and ends up in missing_.
    auto rs = books_.openRecordset("Select * from VendorDescription where Len(VFederalID) > 8");
    for (; !rs->EOF(); rs->MoveNext()) {
      const QString key = fold(q(rs->field("VName")));
      // The first row read for a name supplies its address, federal ID and payment type; later
      // rows of the same folded name are ignored.
      if (vendors.count(key)) continue;
      vendors[key] =
          Vendor{q(rs->field("VAddress1")),  q(rs->field("VAddress2")), q(rs->field("VCity")),
                 q(rs->field("VState")),     q(rs->field("VZIP")),      q(rs->field("VFederalID")),
                 q(rs->field("PaymentType"))};
    }
  }
  auto totals = books_.openRecordset("Select * from TempRecordsfor10992 Order By Name");
  for (; !totals->EOF(); totals->MoveNext()) {
    const QString name = q(totals->field("Name"));
    auto found = vendors.find(fold(name));
    // The name has a total but no loaded vendor row. It gets no row in Datafor1099, so it cannot
    // count towards Ready, and is noted for the caller instead.
    if (found == vendors.end()) {
      missing_ << name;
      continue;
    }
    // A copy, so the blanks and the default type filled in below do not alter the map.
    Vendor v = found->second;
    if (v.paymentType.trimmed().isEmpty()) v.paymentType = QStringLiteral("0");
    // Empty lines become one blank before the layout is chosen, because the tests below compare
    // with exactly one blank.
    if (v.address1.isEmpty()) v.address1 = QStringLiteral(" ");
    if (v.address2.isEmpty()) v.address2 = QStringLiteral(" ");
    const QString cityLine = v.city + QStringLiteral(", ") + v.state + QStringLiteral("  ") + v.zip;
    QString n, ad1, ad2;
    // The name and address are packed downwards against the city line. With both address lines
    // filled, the name stays in Name and the lines go to MyAD1 and MyAD2. With one or none, Name
    // is blank, the name moves to MyAD1 and the remaining line to MyAD2, which leaves no gap above
    // the city. When both are blank this first branch applies, and MyAD2 is blank too.
    if (v.address2 == QLatin1String(" ")) {
      n = QStringLiteral(" ");
      ad1 = name;
      ad2 = v.address1;
    } else if (v.address1 == QLatin1String(" ")) {
      n = QStringLiteral(" ");
      ad1 = name;
      ad2 = v.address2;
    } else {
      n = name;
      ad1 = v.address1;
      ad2 = v.address2;
    }
    books_.execute(
        "Insert Into Datafor1099 (Name, MyAD1, MyAD2, MyAD3, FedID, Amount, PaymentType) Values "
        "(?, ?, ?, ?, ?, ?, ?)",
        // The vendor's sum of the books' cents, read back to the cent: each stored amount is the
        // very double of its cents, so the final query's comparison with the minimum is exact.
        {s(n), s(ad1), s(ad2), s(cityLine), s(v.fedId),
         Value(totals->field("Amount1099").toMoney()), s(v.paymentType)});
  }
}

}  // namespace qv::reports
