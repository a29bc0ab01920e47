#include "shell/CompanyContext.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"

namespace qv::shell {

namespace {

using qv::files::FileOps;
using qv::files::ProgramFolder;

int& readCount() {
  static int count = 0;
  return count;
}

std::optional<qv::basic::Date> storedDate(const qv::db::Value& value) {
  if (value.isNull()) return std::nullopt;
  return qv::basic::parseDate(value.toString());
}

}  // namespace

CompanyContext& CompanyContext::current() {
  static CompanyContext context;
  return context;
}

CompanyContext& CompanyContext::renew() {
  CompanyContext& context = current();
  context.readCompany();
  return context;
}

CompanyContext& CompanyContext::renewFrom(const std::optional<QString>& lastPath) {
  ++readCount();
  CompanyContext& context = current();
  context.setCompany(lastPath.value_or(QString()), lastPath.has_value());
  return context;
}

CompanyContext& CompanyContext::renewAs(const QString& company) {
  CompanyContext& context = current();
  context.setCompany(company, true);
  return context;
}

void CompanyContext::forget() {
  current() = CompanyContext{};
  readCount() = 0;
}

int CompanyContext::readsSinceStart() { return readCount(); }

void CompanyContext::readCompany() {
  ++readCount();
  auto last = qv::db::Database::open(
      FileOps::resolvePath(ProgramFolder::filePath(QStringLiteral("QvLast.MDB"))).toStdString());
  auto rs = last->openRecordset("Select * from [Last Path]");
  rs->MoveFirst();  // 3021 when the file has lost its one row
  const qv::db::Value company = rs->field("LastPath");
  setCompany(QString::fromStdString(company.toString()), !company.isNull());
}

void CompanyContext::setCompany(const QString& company, bool recorded) {
  read_ = true;
  hasCompany_ = recorded;
  company_ = company;
  folderSafe_ = ProgramFolder::isSafeCompanyName(company);
  yearLoaded_ = false;
  yearBegin_.reset();
  yearEnd_.reset();
}

void CompanyContext::ensureRead() {
  if (!read_) readCompany();
}

bool CompanyContext::hasCompany() {
  ensureRead();
  return hasCompany_;
}

const QString& CompanyContext::company() {
  ensureRead();
  return company_;
}

bool CompanyContext::folderIsSafe() {
  ensureRead();
  return folderSafe_;
}

void CompanyContext::requireSafeFolder() {
  if (!folderIsSafe())
    throw qv::db::DbError(qv::db::err::InvalidPath,
                          "'" + company_.toStdString() + "' is not a valid path.");
}

QString CompanyContext::filePath(const QString& fileName) {
  requireSafeFolder();
  return FileOps::resolvePath(ProgramFolder::companyFilePath(company_, fileName));
}

QString CompanyContext::booksPath() { return filePath(QStringLiteral("CompanyDefault.MDB")); }
QString CompanyContext::settingsPath() { return filePath(QStringLiteral("CompanyDefault2.MDB")); }
QString CompanyContext::payrollPath() { return filePath(QStringLiteral("CompanyPayroll.MDB")); }

void CompanyContext::loadBusinessYear() {
  if (yearLoaded_) return;
  auto settings = qv::db::Database::open(settingsPath().toStdString());
  auto year = settings->openRecordset("BusinessYear");
  yearBegin_.reset();
  yearEnd_.reset();
  if (!year->EOF()) {
    yearBegin_ = storedDate(year->field("BeginDate"));
    yearEnd_ = storedDate(year->field("EndDate"));
  }
  yearLoaded_ = true;
}

const std::optional<qv::basic::Date>& CompanyContext::businessYearBegin() {
  loadBusinessYear();
  return yearBegin_;
}

const std::optional<qv::basic::Date>& CompanyContext::businessYearEnd() {
  loadBusinessYear();
  return yearEnd_;
}

void CompanyContext::reloadBusinessYear() {
  yearLoaded_ = false;
  loadBusinessYear();
}

void CompanyContext::setBusinessYear(const qv::basic::Date& begin, const qv::basic::Date& end) {
  ensureRead();
  yearBegin_ = begin;
  yearEnd_ = end;
  yearLoaded_ = true;
}

}  // namespace qv::shell
