// An entity added, edited and deleted with each database step failing in turn: its accounts,
// its Entities row and its adjustment rules land together or not at all.

#include <gtest/gtest.h>

#include <memory>

#include "books/EntityChart.h"
#include "platform/db/Database.h"
#include "support/FaultLoop.h"
#include "support/SampleYear.h"
#include "support/TempDir.h"

namespace {

using qv::db::Database;

TEST(EntityFaultLoop, AddEditAndDeleteAreWholeOrNotAtAll) {
  qv::test::TempDir dir;
  auto books = Database::open(dir.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "B.MDB"));
  qv::test::RemoveSampleYear(*books);
  auto defaults = Database::open(dir.copyFromProgram("1QvDefault.MDB", "QvDefault.MDB"));
  // The three stages share these fields and build on one another: the edit needs the entity the
  // first loop left behind, and the delete needs it too.
  qv::books::EntityFields fields{QStringLiteral("Feed Business"), QStringLiteral("Jo Smith"),
                                 QStringLiteral("12-3456789"), QStringLiteral("Default Farm")};
  EXPECT_GT(qv::test::runFaultLoop({books.get()},
                                   [&] {
                                     // ASSERT_EQ returns from the lambda alone, so a wrong result
                                     // is recorded but the code after the loop still runs.
                                     ASSERT_EQ(qv::books::addEntity(*books, *defaults, fields),
                                               qv::books::ChartProblem::None);
                                   }),
            3);
  // The entity name stays the same, so the edit and the later lookups address the entity just
  // added.
  fields.owner = QStringLiteral("Jo and Al Smith");
  EXPECT_GT(qv::test::runFaultLoop({books.get()},
                                   [&] {
                                     ASSERT_EQ(qv::books::editEntity(*books, *defaults, fields),
                                               qv::books::ChartProblem::None);
                                   }),
            3);
  // Finding the new owner shows that the loop ended with an edit that took effect, not merely with
  // failures that left the books alone.
  EXPECT_EQ(qv::books::findEntity(*books, fields.entity)->owner, "Jo and Al Smith");
  EXPECT_GT(qv::test::runFaultLoop({books.get()},
                                   [&] { qv::books::deleteEntity(*books, fields.entity); }),
            2);
  EXPECT_FALSE(qv::books::findEntity(*books, fields.entity));
}

}  // namespace
