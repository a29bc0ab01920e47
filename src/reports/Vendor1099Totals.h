#pragma once

#include <QString>
#include <QStringList>

#include "platform/basic/Money.h"

namespace qv::db {
class Database;
}

namespace qv::reports {

// A year's 1099 amounts per vendor name: the work tables Vendor1099 and Datafor1099 and the
// saved query chain ending in TempRecordsfor1099Final, which the printing screen reads.
//
// What counts for vendor name N: the shown distribution lines of the transactions dated in the
// year whose payee is N, N being a name on the 1099, on an account key of a 1099 template line
// of N's own vendor rows; each line counts once, with its signed effect on its account.
class Vendor1099Totals {
 public:
  enum class Outcome {
    NoVendors,    // "There are no Vendors set up for a 1099"
    NoData,       // "There is no data for a 1099 in this year"
    NoneQualify,  // "There are no Vendors that meet the 1099 criteria"
    Ready,        // TempRecordsfor1099Final has rows
  };

  explicit Vendor1099Totals(qv::db::Database& books) : books_(books) {}

  // The whole run, as one database transaction. Each vendor's amount is the sum of its rows read
  // back to the cent, and qualifies when it is at least the minimum, compared exactly.
  Outcome Run(int year, qv::basic::Money minimum);

  // Names in the totals without a vendor row with a federal ID of more than 8 characters;
  // they are left out of Datafor1099 (the printed form needs the ID and address).
  const QStringList& namesWithoutVendor() const { return missing_; }

  static QString OutcomeMessage(Outcome outcome);

  void Delete1099Queries();
  void CreateVendor1099Table();
  void CreateDatafor1099Table();

 private:
  void dropWorkTable(const char* name, void (Vendor1099Totals::*builder)());
  void makeQuery(const std::string& name, const std::string& sql);
  void collectRows(int year);
  void writeVendorRows();

  qv::db::Database& books_;
  QStringList missing_;
};

}  // namespace qv::reports
