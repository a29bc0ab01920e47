#include "payroll/setup/PayrollCodes.h"

#include "platform/db/Database.h"
#include "platform/db/FieldInfo.h"
#include "platform/db/JetSql.h"
#include "platform/db/NameLists.h"
#include "platform/db/Recordset.h"

namespace qv::payroll {

using qv::db::Database;
using qv::db::Value;

namespace {

std::string s8(const QString& s) { return s.toStdString(); }
QString q(const Value& v) { return QString::fromStdString(v.toString()); }
QString blankIfEmpty(const QString& s) { return s.isEmpty() ? QStringLiteral(" ") : s; }

QStringList names(const QString& payrollDbPath, const char* sql, const char* field) {
  auto db = Database::open(s8(payrollDbPath));
  return qv::db::namesForList(db->openRecordset(sql), field);
}

void readKey(const qv::db::Recordset& rs, PayrollDistribution::Key& key) {
  key = {q(rs.field("Entity")), q(rs.field("Account")), q(rs.field("Enterprise")),
         q(rs.field("Group"))};
}

void writeKey(qv::db::Recordset& rs, const PayrollDistribution::Key& key) {
  rs.setField("Entity", s8(key.entity));
  rs.setField("Account", s8(key.account));
  rs.setField("Enterprise", s8(blankIfEmpty(key.enterprise)));
  rs.setField("Group", s8(blankIfEmpty(key.group)));
}

}  // namespace

const QStringList& PayrollCodes::laborCategories() {
  static const QStringList list = {"Regular Labor Code", "A Box 13", "B Box 13", "C Box 13",
                                   "J Box 13",           "L Box 13", "M Box 13", "N Box 13",
                                   "P Box 13",           "Q Box 13", "R Box 13", "T Box 13"};
  return list;
}

const QStringList& PayrollCodes::laborExplanations() {
  static const QStringList list = {
      "Use this type of pay for all except those that go in Box 13 of the W-2.",
      "A - Uncollected social security or RRTA tax on tips",
      "B - Uncollected Medicare tax on tips",
      "C - Cost of group-term life insurance over $50,000",
      "J - Nontaxable sick pay",
      "L - Substantiated employee business expense reimbursements (Federal rate)",
      "M - Uncollected social security or RRTA tax on cost of group-term life insurance over "
      "$50,000 (for former employees)",
      "N - Uncollected Medicare tax on cost of group-term life insurance over $50,000 (for former "
      "employees)",
      "P - Excludable moving expense reimbursements paid directly to employee",
      "Q - Military employee basic housing, subsistemce, and combat zone compensation",
      "R - Employer contributions to a medical savings account (MSA)",
      "T - Adoption Benefits"};
  return list;
}

const QStringList& PayrollCodes::payMethods() {
  static const QStringList list = {" ",          "Bonus",           "Hourly",   "Overtime 1",
                                   "Overtime 2", "Payment in Kind", "Per Unit", "Salary"};
  return list;
}

const QStringList& PayrollCodes::deductionTypes() {
  static const QStringList list = {"Regular Deduction", "D Box 13", "E Box 13", "F Box 13",
                                   "G Box 13",          "H Box 13", "K Box 13", "S Box 13"};
  return list;
}

const QStringList& PayrollCodes::deductionExplanations() {
  static const QStringList list = {
      "Use this type of deduction for all deductions except those that go in Box 13 of the W-2",
      "D - Elective deferrals to a section 401(k) cash or deferred arrangement (including a "
      "401(k) SIMPLE arrangement)",
      "E - Elective deferrals under section 403(b) salary reduction agreement)",
      "F - Elective deferrals under a section 408(k0(6) salary reduction SEP)",
      "G - Elective and nonelective deferrals to a section 457(b) deferred compensation plan "
      "(state and local government and tax-exempt employers)",
      "H - Elective deferrals to a section 501(c)(18)(D)tax-exempt orginization plan",
      "K - 20% excise tax on excess golden parachute payments",
      "S - Employee salary reduction contributions under a section 408(p) SIMPLE"};
  return list;
}

void PayrollCodes::UpgradeLaborCodes(const QString& payrollDbPath) {
  auto db = Database::open(s8(payrollDbPath));
  // The engine takes field names without regard to case ("c941" is the field C941), so the
  // test does too: a field added a second time would fail the whole upgrade.
  auto has = [&](const char* name) { return db->hasField("LaborCodes", name); };
  qv::db::TransactionGuard tx(*db);
  for (const char* flag : {"C941", "C943"})
    if (!has(flag)) {
      qv::db::FieldInfo f;
      f.name = flag;
      f.type = qv::db::FieldType::YesNo;
      db->addField("LaborCodes", f);
    }
  if (!has("PmtType")) {
    qv::db::FieldInfo f;
    f.name = "PmtType";
    f.size = 30;
    db->addField("LaborCodes", f);
  }
  tx.commit();
}

QStringList PayrollCodes::laborCodeNames(const QString& payrollDbPath) {
  return names(payrollDbPath, "Select LaborCode from LaborCodes Order By LaborCode", "LaborCode");
}

std::optional<LaborCode> PayrollCodes::loadLaborCode(const QString& payrollDbPath,
                                                     const QString& code) {
  auto db = Database::open(s8(payrollDbPath));
  auto rs = db->openRecordset("Select * from LaborCodes where LaborCode = ?", {s8(code)});
  if (rs->EOF()) return std::nullopt;
  LaborCode c;
  c.code = q(rs->field("LaborCode"));
  c.active = rs->field("Active").toBool();
  c.typeofPay = q(rs->field("typeofpay"));
  c.pmtType = q(rs->field("PmtType"));
  readKey(*rs, c.key);
  c.amount = rs->field("Amount").toFourPlaces();
  c.units = rs->field("Units").toMoney();
  c.weight = rs->field("Weight").toMoney();
  c.excludeFederal = rs->field("ExcludeFederal").toBool();
  c.excludeState = rs->field("ExcludeState").toBool();
  c.excludeFica = rs->field("ExcludeFICA").toBool();
  c.exemptFed940 = rs->field("ExemptFed940").toBool();
  c.exemptState940 = rs->field("ExemptState940").toBool();
  c.showBox14 = rs->field("ShowBox14").toBool();
  return c;
}

void PayrollCodes::saveLaborCode(const QString& payrollDbPath, const QString& booksDbPath,
                                 const LaborCode& c) {
  auto books = Database::open(s8(booksDbPath));
  auto entity = books->openRecordset("Select TypeofBusiness from Entities where Entity = ?",
                                     {s8(c.key.entity)});
  const QString business = entity->EOF() ? QString() : q(entity->field("TypeofBusiness"));
  const bool farm = business == QLatin1String("Default Farm");
  const bool core = business == QLatin1String("Default Core");
  auto db = Database::open(s8(payrollDbPath));
  qv::db::TransactionGuard tx(*db);
  // A code kept under other capitals ("CAFÉ" for "Café", every letter folded as the books
  // compare names) is that code, and keeps its name as stored.
  std::string code = s8(c.code.left(NameLength));
  for (auto kept = db->openRecordset("Select LaborCode from LaborCodes"); !kept->EOF();
       kept->MoveNext()) {
    const std::string stored = kept->field("LaborCode").toString();
    if (qv::db::jetTextEquals(stored, code)) {
      code = stored;
      break;
    }
  }
  auto rs =
      db->openRecordset("Select * from LaborCodes where StrComp(LaborCode, ?, 0) = 0", {code});
  if (rs->EOF())
    rs->AddNew();
  else
    rs->Edit();
  rs->setField("LaborCode", code);
  writeKey(*rs, c.key);
  rs->setField("Units", c.units);
  rs->setField("Weight", c.weight);
  rs->setField("Amount", c.amount);
  rs->setField("typeofpay", s8(blankIfEmpty(c.typeofPay)));
  rs->setField("PmtType", s8(c.pmtType));
  rs->setField("ShowBox13", Value(c.typeofPay != QLatin1String("Regular Labor Code")));
  rs->setField("ShowBox14", Value(c.showBox14));
  rs->setField("ExcludeFederal", Value(c.excludeFederal));
  rs->setField("ExcludeState", Value(c.excludeState));
  rs->setField("ExcludeFICA", Value(c.excludeFica));
  rs->setField("ExemptFed940", Value(c.exemptFed940));
  rs->setField("ExemptState940", Value(c.exemptState940));
  rs->setField("Active", Value(c.active));
  rs->setField("C941", Value(!farm && !core));
  rs->setField("C943", Value(farm));
  rs->Update();
  tx.commit();
}

std::optional<QString> PayrollCodes::laborCodeInUse(const QString& payrollDbPath,
                                                    const QString& code) {
  auto db = Database::open(s8(payrollDbPath));
  auto used = [&](const char* table) {
    return !db->openRecordset(
                  std::string("Select LaborCode from ") + table + " where LaborCode = ?",
                  {s8(code)})
                ->EOF();
  };
  if (used("EmployeeTS"))
    return QStringLiteral("This Labor Code is used in an Employee setup.  It can only be hidden.");
  if (used("OtherPay") || used("RegularPay"))
    return QStringLiteral(
        "This Labor Code is used in a Payroll Transaction.  It can only be hidden.");
  return std::nullopt;
}

void PayrollCodes::deleteLaborCode(const QString& payrollDbPath, const QString& code) {
  auto db = Database::open(s8(payrollDbPath));
  qv::db::TransactionGuard tx(*db);
  db->execute("Delete * from LaborCodes where LaborCode = ?", {s8(code)});
  tx.commit();
}

QStringList PayrollCodes::deductionNames(const QString& payrollDbPath) {
  return names(payrollDbPath, "Select DeductionName from DefaultDeductions order by Deductionname",
               "DeductionName");
}

std::optional<Deduction> PayrollCodes::loadDeduction(const QString& payrollDbPath,
                                                     const QString& name) {
  auto db = Database::open(s8(payrollDbPath));
  auto rs =
      db->openRecordset("Select * from DefaultDeductions where DeductionName = ?", {s8(name)});
  if (rs->EOF()) return std::nullopt;
  Deduction d;
  d.name = q(rs->field("DeductionName"));
  d.active = rs->field("Active").toBool();
  d.typeofDeduction = q(rs->field("TypeofDeduction"));
  readKey(*rs, d.key);
  d.units = rs->field("Units").toMoney();
  d.weight = rs->field("Weight").toMoney();
  d.amount = rs->field("Amount").toMoney();
  d.exemptFederal = rs->field("ExemptFederal").toBool();
  d.exemptState = rs->field("ExemptState").toBool();
  d.exemptFica = rs->field("ExemptFICA").toBool();
  d.exemptFed940 = rs->field("ExemptFed940").toBool();
  d.exemptState940 = rs->field("ExemptState940").toBool();
  d.showBox14 = rs->field("ShowBox14").toBool();
  return d;
}

void PayrollCodes::saveDeduction(const QString& payrollDbPath, const Deduction& d) {
  auto db = Database::open(s8(payrollDbPath));
  qv::db::TransactionGuard tx(*db);
  auto rs = db->openRecordset("Select * from DefaultDeductions where DeductionName = ?",
                              {s8(d.name.left(NameLength))});
  if (rs->EOF())
    rs->AddNew();
  else
    rs->Edit();
  rs->setField("DeductionName", s8(d.name.left(NameLength)));
  writeKey(*rs, d.key);
  rs->setField("Units", d.units);
  rs->setField("Weight", d.weight);
  rs->setField("Amount", d.amount);
  rs->setField("TypeofDeduction", s8(d.typeofDeduction));
  rs->setField("ShowBox13", Value(d.typeofDeduction != QLatin1String("Regular Deduction")));
  rs->setField("ShowBox14", Value(d.showBox14));
  rs->setField("ExemptFederal", Value(d.exemptFederal));
  rs->setField("ExemptState", Value(d.exemptState));
  rs->setField("ExemptFICA", Value(d.exemptFica));
  rs->setField("Active", Value(d.active));
  rs->setField("ExemptFed940", Value(d.exemptFed940));
  rs->setField("ExemptState940", Value(d.exemptState940));
  rs->Update();
  tx.commit();
}

}  // namespace qv::payroll
