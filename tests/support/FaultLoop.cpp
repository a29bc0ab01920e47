/*
 * Checks that a save is all or nothing by making its database steps fail one after another.
 * runFaultLoop first keeps an image of each file and the observed text, then for each n arms
 * StepFault, runs the save, disarms and compares the state with what it kept. It ends at the first
 * run in which the fault did not fire, or at the first failure it reports.
 */
#include "support/FaultLoop.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <exception>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/StepFault.h"

namespace qv::test {

namespace {

using qv::db::StepFault;

// Read straight from the engine, so that taking the image is no step of the layer.
std::vector<std::string> column0(sqlite3* db, const std::string& sql) {
  std::vector<std::string> out;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot read: " << sql << ": " << sqlite3_errmsg(db);
    return out;
  }
  while (sqlite3_step(s) == SQLITE_ROW) {
    std::string row;
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
      if (c) row += '|';
      if (sqlite3_column_type(s, c) == SQLITE_NULL) {
        // Null gets a mark of its own, so that a change between null and an empty string shows. A
        // row of 1, null and '' becomes "1|<Null>|".
        row += "<Null>";
      } else {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        row += text ? text : "";
      }
    }
    out.push_back(row);
  }
  sqlite3_finalize(s);
  return out;
}

// Makes an SQL identifier of any table name by doubling the quotes inside it: a"b becomes "a""b".
std::string quoted(const std::string& name) {
  std::string q = "\"";
  for (char c : name) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

}  // namespace

FileImage imageOf(qv::db::Database& db) {
  FileImage image;
  sqlite3* h = db.handle();
  for (const std::string& table :
       column0(h,
               "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
               "'sqlite_%' ORDER BY name")) {
    image[table] = column0(h, "SELECT * FROM " + quoted(table) + " ORDER BY rowid");
  }
  // Kept as one more entry beside the tables, so a dropped index or an altered definition is
  // noticed even when the rows are the same.
  image["(schema)"] = column0(h, "SELECT type, name, sql FROM sqlite_master ORDER BY name");
  return image;
}

long runFaultLoop(const std::vector<qv::db::Database*>& files, const std::function<void()>& save,
                  const Observation& observe) {
  // Bounds the loop, so a save that meets the fault at every n ends as a test failure.
  constexpr long kMostSteps = 100000;
  std::vector<FileImage> before;
  for (qv::db::Database* db : files) before.push_back(imageOf(*db));
  const std::string observed = observe ? observe() : std::string();

  // For a save that takes 3 steps, the runs with n = 1, 2 and 3 fail, and the run with n = 4 goes
  // through and returns 3.
  for (long n = 1; n < kMostSteps; ++n) {
    StepFault::failStep(n);
    bool threw = false;
    try {
      save();
    } catch (const qv::db::DbError& e) {
      threw = true;
      // A DbError is the planned one only when the fault fired and the number matches; otherwise
      // the save has a failure of its own and the loop cannot go on.
      if (!StepFault::fired() || e.number() != StepFault::ErrorNumber) {
        StepFault::disarm();
        ADD_FAILURE() << "step " << n << ": the save failed on its own: " << e.what();
        return -1;
      }
    } catch (const std::exception& e) {
      StepFault::disarm();
      ADD_FAILURE() << "step " << n << ": the save threw " << e.what();
      return -1;
    }
    // Disarmed before anything is compared, so that observe() cannot meet the fault. fired() and
    // steps() are asked after this and must keep their values through it.
    StepFault::disarm();
    if (!StepFault::fired()) {
      EXPECT_FALSE(threw);
      for (qv::db::Database* db : files) EXPECT_FALSE(db->inTransaction()) << db->path();
      return StepFault::steps();
    }
    // The first failing step that leaves a difference is reported, and the loop stops there.
    bool differs = false;
    for (size_t i = 0; i < files.size(); ++i) {
      if (files[i]->inTransaction()) {
        differs = true;
        ADD_FAILURE() << "step " << n << " failed and left a transaction open in "
                      << files[i]->path();
      }
      const FileImage after = imageOf(*files[i]);
      // Goes over the entries held before, so it finds changed and missing ones; an added table
      // shows only in the size comparison below.
      for (const auto& [table, rows] : before[i]) {
        auto it = after.find(table);
        if (it == after.end() || it->second != rows) {
          differs = true;
          ADD_FAILURE() << "step " << n << " failed and changed " << table << " of "
                        << files[i]->path();
        }
      }
      if (after.size() != before[i].size()) {
        differs = true;
        ADD_FAILURE() << "step " << n << " failed and added a table to " << files[i]->path();
      }
    }
    if (observe) {
      const std::string now = observe();
      if (now != observed) {
        differs = true;
        ADD_FAILURE() << "step " << n << " failed and changed what is seen: [" << observed
                      << "] became [" << now << "]";
      }
    }
    if (differs) return -1;
  }
  ADD_FAILURE() << "the save never went through";
  return -1;
}

}  // namespace qv::test
