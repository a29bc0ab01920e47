#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "platform/db/Database.h"
#include "platform/forms/ScriptedPrompter.h"
#include "shell/screens/MenuStartUp.h"
#include "support/TempDir.h"

namespace qv::test {

// A temporary program folder made from the shipped files, installed as the program folder,
// with a scripted prompter, a recorder of the program's end and fresh program-wide variables.
class ShellProgramFolder : public ::testing::Test {
 protected:
  enum class Layout { Working, FirstRun };

  void SetUp() override;
  void TearDown() override;

  // Copies the shipped databases: under their working names (QvLast.MDB, Sample Farm's
  // CompanyDefault.MDB, ...) or as the first-run copies the installation ships (1QvLast.MDB,
  // Sample Farm/2CompanyDefault.MDB, ...). The templates CompanyDefault.MDB and
  // CompanyDefault2.MDB are copied in both layouts.
  void install(Layout layout);
  // Takes Sample Farm's business year of postings out of the installed books (either layout),
  // for a test that starts from an empty sample ledger.
  void emptySampleLedger();
  // The working layout with Sample Farm's ledger empty and Sample Farm the company the program
  // opens.
  void installEmptySampleFarm();

  std::string file(const std::string& relative) const { return dir_.file(relative); }
  bool exists(const std::string& relative) const;
  std::shared_ptr<qv::db::Database> open(const std::string& relative) const;

  // Writes the Last Path row: company (nullopt = Null) and data version.
  void setLastPath(const std::optional<std::string>& company,
                   const std::optional<std::string>& version = std::string("1.02.01"));
  // A company folder with copies of the two company templates.
  void makeCompany(const std::string& name, bool withSettings = true);

  // Runs the main menu's start-up; nullopt when the program ended.
  std::optional<qv::shell::MenuStartUpResult> runStartUp();
  std::optional<qv::shell::MenuStartUpResult> runStartUp(qv::shell::MenuStartUp& startUp);

  bool ended() const { return end_->calls() > 0; }
  QStringList messages() const { return prompter_.texts(); }
  // What was told since `before` messages: nothing when `told` is empty, else `told` alone.
  void expectTold(qsizetype before, const QString& told) const {
    if (told.isEmpty()) {
      EXPECT_EQ(messages().size(), before) << messages().join(u'|').toStdString();
      return;
    }
    ASSERT_EQ(messages().size(), before + 1) << messages().join(u'|').toStdString();
    EXPECT_EQ(messages().last(), told);
  }

  TempDir dir_;
  qv::forms::ScriptedPrompter prompter_;
  std::unique_ptr<qv::forms::ScopedPrompter> scoped_;
  std::unique_ptr<qv::forms::EndRecorder> end_;
};

// Deletes now the screens closed with deleteLater, as the event loop would.
void processDeletes();
// Gives every button of the main menu its own opener back.
void restoreMenuOpeners();

}  // namespace qv::test
