#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qv::db {
class Database;
}

namespace qv::test {

// Every row of every table of a database file (the layer's own hidden tables too), in rowid
// order, as text: what a test compares to say "the file holds what it held".
using FileImage = std::map<std::string, std::vector<std::string>>;
FileImage imageOf(qv::db::Database& db);

// What one fault loop looks at besides the rows: kept sums, counters, anything a later read
// would see. Called with no failure armed.
using Observation = std::function<std::string()>;

// Runs save with the 1st, 2nd, 3rd ... database step failing (qv::db::StepFault), until a run
// takes no more steps than the failing one's number, that is goes through. After every failed
// run each file of `files` must hold exactly what it held before, none may be left inside a
// transaction and `observe` must give what it gave before; each difference is a test failure
// naming the step. A failure may reach the caller as DbError (the loop takes it) or be
// handled by the save; anything else thrown fails the test. Returns the number of steps of
// the run that went through.
//
//   EXPECT_GT(qv::test::runFaultLoop({&books}, [&] { SaveTransaction(books, request); }), 3);
long runFaultLoop(const std::vector<qv::db::Database*>& files, const std::function<void()>& save,
                  const Observation& observe = {});

}  // namespace qv::test
