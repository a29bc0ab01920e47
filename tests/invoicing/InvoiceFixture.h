#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/db/Database.h"
#include "support/TempDir.h"

namespace qv::invoicing::test {

// A copy of the shipped simple-invoicing template, open.
class InvoiceFixture : public ::testing::Test {
 protected:
  void SetUp() override { db_ = qv::db::Database::open(dir_.copyFromProgram("SimpleInvoice.MDB")); }
  qv::test::TempDir dir_;
  std::shared_ptr<qv::db::Database> db_;
};

}  // namespace qv::invoicing::test
