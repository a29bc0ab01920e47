#include "support/shell/ShellProgramFolder.h"

#include <QCoreApplication>
#include <QEvent>
#include <filesystem>

#include "platform/db/DbError.h"
#include "platform/files/ProgramFolder.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"
#include "shell/screens/QvMenu.h"
#include "support/SampleYear.h"

namespace qv::test {

namespace fs = std::filesystem;

void ShellProgramFolder::SetUp() {
  qv::files::ProgramFolder::setPath(QString::fromStdString(dir_.path().string()));
  qv::shell::resetState();
  scoped_ = std::make_unique<qv::forms::ScopedPrompter>(prompter_);
  end_ = std::make_unique<qv::forms::EndRecorder>();
}

void ShellProgramFolder::TearDown() {
  end_.reset();
  scoped_.reset();
  qv::files::ProgramFolder::setPath(QString());
  qv::shell::resetState();
}

void ShellProgramFolder::install(Layout layout) {
  const bool firstRun = layout == Layout::FirstRun;
  for (const char* name : {"QvLast.MDB", "QvDefault.MDB", "PrinterLines.MDB"}) {
    dir_.copyFromProgram(std::string("1") + name, firstRun ? std::string("1") + name : name);
  }
  for (const char* name : {"CompanyDefault.MDB", "CompanyDefault2.MDB"}) {
    dir_.copyFromProgram(
        std::string("Sample Farm/2") + name,
        firstRun ? std::string("Sample Farm/2") + name : std::string("Sample Farm/") + name);
    dir_.copyFromProgram(name);
  }
}

void ShellProgramFolder::emptySampleLedger() {
  for (const char* books : {"Sample Farm/CompanyDefault.MDB", "Sample Farm/2CompanyDefault.MDB"})
    if (exists(books)) RemoveSampleYear(*open(books));
}

void ShellProgramFolder::installEmptySampleFarm() {
  install(Layout::Working);
  emptySampleLedger();
  setLastPath(std::string("Sample Farm"));
}

bool ShellProgramFolder::exists(const std::string& relative) const {
  return fs::exists(dir_.path() / relative);
}

std::shared_ptr<qv::db::Database> ShellProgramFolder::open(const std::string& relative) const {
  return qv::db::Database::open(file(relative));
}

void ShellProgramFolder::setLastPath(const std::optional<std::string>& company,
                                     const std::optional<std::string>& version) {
  auto db = open("QvLast.MDB");
  const qv::db::Value c = company ? qv::db::Value(*company) : qv::db::Value();
  const qv::db::Value v = version ? qv::db::Value(*version) : qv::db::Value();
  db->execute("Update [Last Path] Set LastPath = ?, DataBaseVersion = ?", {c, v});
  // A change of company: the program's context follows what was written.
  qv::shell::CompanyContext::forget();
}

void ShellProgramFolder::makeCompany(const std::string& name, bool withSettings) {
  dir_.copyFromProgram("CompanyDefault.MDB", name + "/CompanyDefault.MDB");
  if (withSettings) dir_.copyFromProgram("CompanyDefault2.MDB", name + "/CompanyDefault2.MDB");
}

std::optional<qv::shell::MenuStartUpResult> ShellProgramFolder::runStartUp() {
  qv::shell::MenuStartUp startUp;
  return runStartUp(startUp);
}

std::optional<qv::shell::MenuStartUpResult> ShellProgramFolder::runStartUp(
    qv::shell::MenuStartUp& startUp) {
  try {
    return startUp.run();
  } catch (const qv::forms::ProgramEnded&) {
    return std::nullopt;
  }
}

void processDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void restoreMenuOpeners() {
  for (const qv::shell::QvMenu::Button& b : qv::shell::QvMenu::buttons())
    qv::shell::QvMenu::replaceOpener(b.name, {});
}

}  // namespace qv::test
