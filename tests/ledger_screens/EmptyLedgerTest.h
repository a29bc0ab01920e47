#pragma once

// The sample company's working program folder with its year of postings taken out and the
// ledger screens registered; after each test every screen is closed and the main menu's buttons
// have their own openers back. The entry screens' tests start from it.

#include <memory>

#include "ledger/screens/LedgerScreens.h"
#include "ledger/screens/Transactions.h"
#include "platform/db/Database.h"
#include "platform/forms/Screens.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::ledger {

class EmptyLedgerTest : public qv::test::ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    emptySampleLedger();
    registerLedgerScreens();
  }
  void TearDown() override {
    qv::forms::Screens::reset();
    qv::test::restoreMenuOpeners();
    ShellProgramFolder::TearDown();
  }

  Transactions& screen() { return qv::forms::Screens::get<Transactions>(); }
  std::shared_ptr<qv::db::Database> books() { return open("Sample Farm/CompanyDefault.MDB"); }
};

}  // namespace qv::ledger
