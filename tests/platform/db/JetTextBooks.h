#pragma once

// The books the screens' SQL texts run against, shared by the test of every text and the tests
// of what the important ones give row by row.

#include <memory>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/TempDir.h"

namespace qv::db::jettexts {

// The reconciled-mark query of the start-up, joined from its four pieces.
extern const std::string kReconciledMarkQuery;
// The two open-ended ledger queries of the transaction screen, each joined from its pieces.
extern const std::string kDetailDBorCRT;
extern const std::string kRecordDBorCRT;
extern const char* const kTheYear;

// A copy of the shipped books with the fixture rows (nine transactions of several types, their
// lines, a second entity, enterprises, vendors, one deposit and one adjustment rule), and the
// databases beside it.
class BooksCopy {
 public:
  BooksCopy();
  Database& books() { return *books_; }
  std::shared_ptr<Database> openOther(const std::string& shippedName);

 private:
  test::TempDir dir_;
  std::string booksPath_;
  std::shared_ptr<Database> books_;
};

long countRows(Recordset& rs);

}  // namespace qv::db::jettexts
