#include "upkeep/DatabaseUpdate.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "payroll/paychecks/SocialSecurityWages.h"
#include "platform/basic/Format.h"
#include "platform/db/AttachedFiles.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statement.h"
#include "platform/db/StepFault.h"
#include "platform/db/TemplateFiles.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"

namespace qv::upkeep {

namespace {

using qv::db::Database;
using qv::db::Value;
using qv::files::FileOps;
using qv::files::ProgramFolder;

// A statement of SQLite's own SQL (Jet SQL names no attached file), as one step of the layer;
// true when it gave a row.
bool runStep(Database& db, const std::string& sql) {
  qv::db::StepFault::point();
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &s, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(s);
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) qv::db::throwStepFailure(db.handle(), rc);
  return rc == SQLITE_ROW;
}

// A database of the company folder that the update makes from the program folder's template
// when the folder lacks it; the copy is listed so that a failed company can be put back.
void provideFromTemplate(const QString& folder, const QString& name, const QString& what,
                         QStringList& copiedIn, QStringList* notes) {
  const QString target = ProgramFolder::companyFilePath(folder, name);
  if (QFileInfo(FileOps::resolvePath(target)).isFile()) return;
  const QString shipped = FileOps::resolvePath(ProgramFolder::filePath(name));
  if (!QFileInfo(shipped).isFile())
    throw std::runtime_error(("its " + what + " " + name +
                              " is missing, and the program folder has no " + name +
                              " to make it from")
                                 .toStdString());
  if (const qv::db::FileProblem damaged = qv::db::TemplateFiles::problemOf({shipped.toStdString()}))
    throw std::runtime_error("its " + what.toStdString() + " " + name.toStdString() +
                             " is missing, and the program folder's " + name.toStdString() +
                             " to make it from is damaged: " + damaged.message);
  copiedIn << target;
  QString error;
  if (!FileOps::copyFile(shipped, target, FileOps::Overwrite::No, &error))
    throw std::runtime_error(
        ("its " + what + " " + name + " could not be made from the template: " + error)
            .toStdString());
  if (notes)
    *notes << folder + QStringLiteral(": its ") + what +
                  QStringLiteral(" was missing and was made from the template.");
}

// The payroll database attached to the books' connection while its company is updated.
constexpr const char* PayrollSchema = "qvpayroll";

// One company: its books, settings and payroll database brought up to date together. The
// books are opened first: a folder whose books cannot be read is left untouched. The settings
// and the payroll are attached to the books' connection and the three change in one
// transaction.
void patchCompany(const QString& folder, const QString& booksPath, Database* templateBooks,
                  qv::basic::Money wageBase, QStringList& copiedIn, QStringList& notes) {
  auto books = Database::open(booksPath.toStdString());
  books->tableNames();  // a damaged file is refused here, before anything is copied in
  // Without the template the item queries would stay behind the new field.
  if (!templateBooks)
    throw std::runtime_error(
        "the template books CompanyDefault.MDB of the program folder cannot be read");
  QStringList made;
  provideFromTemplate(folder, QStringLiteral("CompanyDefault2.MDB"),
                      QStringLiteral("settings database"), copiedIn, &made);
  provideFromTemplate(folder, QStringLiteral("CompanyPayroll.MDB"),
                      QStringLiteral("payroll database"), copiedIn, &made);
  auto companyFile = [&](const char* name) {
    return FileOps::resolvePath(ProgramFolder::companyFilePath(folder, QString::fromLatin1(name)));
  };
  const qv::db::AttachedFiles attached(
      *books, {{companyFile("CompanyDefault2.MDB"), DatabaseUpdate::SettingsSchema},
               {companyFile("CompanyPayroll.MDB"), PayrollSchema}});
  qv::db::TransactionGuard save(*books);
  DatabaseUpdate::ensureBusinessYear(*books);
  QStringList bookNotes;
  DatabaseUpdate::patchCompanyBooks(*books, &bookNotes);
  DatabaseUpdate::takeTemplateQueries(*books, *templateBooks);
  DatabaseUpdate::addLineReconciliation(*books);
  // Paychecks stored before their social security wages stopped at the wage base. The books
  // hold no PayRecord: the name finds the attached payroll's table.
  int restated = 0;
  if (runStep(*books, std::string("SELECT 1 FROM pragma_table_info('PayRecord', '") +
                          PayrollSchema + "') WHERE name = 'MedicareTaxable' COLLATE NOCASE"))
    restated = qv::payroll::RestateSocialSecurityWages(*books, wageBase);
  save.commit();
  notes << made;
  for (const QString& n : bookNotes) notes << folder + QStringLiteral(": ") + n;
  if (restated > 0)
    notes << folder + QStringLiteral(
                          ": the social security wages of %1 stored paychecks now stop at the "
                          "wage base of %2.")
                          .arg(restated)
                          .arg(QString::fromStdString(qv::basic::Format(wageBase, "#,##0.00")));
}

}  // namespace

QString DatabaseUpdate::statusText(Status status) {
  return status == Status::Updated ? QStringLiteral("Updated") : QStringLiteral("Not Updated");
}

QStringList DatabaseUpdate::folders() { return ProgramFolder::companyFolders(); }

void DatabaseUpdate::ensureBusinessYear(Database& books) {
  const std::string table = std::string(SettingsSchema) + ".BusinessYear";
  if (!runStep(books, std::string("SELECT 1 FROM ") + SettingsSchema +
                          ".sqlite_master WHERE type = 'table' AND name = 'BusinessYear' COLLATE "
                          "NOCASE")) {
    qv::db::FieldInfo begin, end;
    begin.name = "BeginDate";
    begin.type = qv::db::FieldType::Date;
    end.name = "EndDate";
    end.type = qv::db::FieldType::Date;
    runStep(books, "CREATE TABLE " + table + " (" + qv::db::sqliteColumnDef(begin) + ", " +
                       qv::db::sqliteColumnDef(end) + ")");
  }
  // A table without its row is repaired too: every date check needs one.
  if (!runStep(books, "SELECT 1 FROM " + table))
    runStep(books,
            "INSERT INTO " + table + " (BeginDate, EndDate) VALUES ('2001-01-01', '2001-12-31')");
}

QString DatabaseUpdate::failureMessage(const Result& result) {
  QString text = QStringLiteral("The update could not bring every company up to date:");
  for (const QString& p : result.problems) text += QLatin1Char('\r') + p;
  text += QLatin1Char('\r') + QStringLiteral(
                                  "The data version was not recorded, so the menu stays limited "
                                  "to the database tools until the update runs through.");
  return text;
}

DatabaseUpdate::Result DatabaseUpdate::run(const QStringList& folders, const Progress& progress) {
  Result result;
  auto say = [&](const QString& label) {
    if (progress.label) progress.label(label);
  };
  auto pathOf = [](const QString& name) {
    return FileOps::resolvePath(ProgramFolder::filePath(name)).toStdString();
  };
  auto inTransaction = [](Database& db, const std::function<void()>& work) {
    qv::db::TransactionGuard guard(db);
    work();
    guard.commit();
  };
  auto problem = [&](const QString& where, const std::exception& e) {
    result.problems << where + QStringLiteral(": ") + QString::fromStdString(e.what());
  };

  say(QStringLiteral("Updating Default Accounts"));
  std::shared_ptr<Database> defaults;
  try {
    defaults = Database::open(pathOf(QStringLiteral("QvDefault.MDB")));
    inTransaction(*defaults, [&] { patchDefaultsDatabase(*defaults); });
  } catch (const std::exception& e) {
    problem(QStringLiteral("QvDefault.MDB"), e);
    defaults.reset();
  }

  // The template's saved queries are the current ones the companies take.
  std::shared_ptr<Database> templateBooks;
  try {
    templateBooks = Database::open(pathOf(QStringLiteral("CompanyDefault.MDB")));
  } catch (const std::exception&) {
    templateBooks.reset();
  }

  // The social security wage base the paychecks are computed with (none when the tax tables
  // cannot be read: then the stored wages are left as they are).
  qv::basic::Money wageBase;
  try {
    wageBase =
        qv::payroll::FicaWageBase(*Database::open(pathOf(QStringLiteral("QvTaxDescriptions.MDB"))));
  } catch (const std::exception&) {
    wageBase = qv::basic::Money();
  }

  bool visited = false;
  for (int i = 0; i < folders.size(); ++i) {
    Company company{folders[i]};
    const QString folder = folders[i];
    if (folder == QLatin1String("SetupWiz")) {
      company.status = Status::PassedOver;
    } else {
      const QString booksPath = FileOps::resolvePath(
          ProgramFolder::companyFilePath(folder, QStringLiteral("CompanyDefault.MDB")));
      if (!QFileInfo(booksPath).isFile()) {
        company.status = Status::NotACompany;
      } else {
        say(QStringLiteral("Updating ") + folder);
        visited = true;
        // The databases this attempt copies in; they go again when the company fails, so that
        // a company is updated whole or left exactly as it was found.
        QStringList copiedIn;
        try {
          patchCompany(folder, booksPath, templateBooks.get(), wageBase, copiedIn, company.notes);
          company.status = Status::Updated;
        } catch (const std::exception& e) {
          company.status = Status::Failed;
          company.problem = QString::fromStdString(e.what());
          company.notes.clear();
          result.problems << folder + QStringLiteral(": ") + company.problem;
          for (const QString& path : copiedIn) QFile::remove(path);
        }
      }
    }
    result.notes << company.notes;
    if (progress.folderDone) progress.folderDone(i, company.status);
    result.companies.push_back(company);
  }

  say(QStringLiteral("Updating Accounts for New Company"));
  if (defaults) {
    try {
      inTransaction(*defaults, [&] {
        if (visited) correctDefaultTaxLines(*defaults);
        patchChartTemplates(*defaults);
      });
    } catch (const std::exception& e) {
      problem(QStringLiteral("QvDefault.MDB"), e);
    }
  }
  try {
    if (!templateBooks)
      templateBooks = Database::open(pathOf(QStringLiteral("CompanyDefault.MDB")));
    inTransaction(*templateBooks, [&] { patchTemplateBooks(*templateBooks); });
  } catch (const std::exception& e) {
    problem(QStringLiteral("CompanyDefault.MDB (the template of new companies)"), e);
  }

  // The version says the data is current: only when everything above went through.
  if (result.problems.isEmpty()) {
    try {
      auto last = Database::open(pathOf(QStringLiteral("QvLast.MDB")));
      inTransaction(*last, [&] {
        auto rs = last->openRecordset("Select * from [Last Path]");
        if (rs->EOF()) throw std::runtime_error("QvLast.MDB has no row");
        rs->Edit();
        rs->setField("DataBaseVersion", Value(DataVersion));
        rs->Update();
      });
      result.versionRecorded = true;
    } catch (const std::exception& e) {
      problem(QStringLiteral("QvLast.MDB"), e);
    }
  }
  return result;
}

}  // namespace qv::upkeep
