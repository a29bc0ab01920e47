#include "payroll/setup/EmployerInfoRecord.h"

#include "platform/basic/Digits.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::payroll {

using qv::db::Database;

namespace {

const QString kBlank = QStringLiteral(" ");
const QString kNoState = QStringLiteral("  ");
const QString kNoSubmitter = QStringLiteral("000000000");

QString textOf(const qv::db::Recordset& rs, const char* field) {
  const qv::db::Value v = rs.field(field);
  return v.isNull() ? kBlank : QString::fromStdString(v.toString());
}

// The stored fields of each block, in block order.
struct BlockFields {
  const char *name, *location, *delivery, *city, *state, *zip, *zipExtension;
};
const std::array<BlockFields, 3> kBlockFields = {{
    {"Name", "LocationAddress", "DeliveryAddress", "City", "State", "ZIP", "ZIPExtension"},
    {"NCompanyName", "NLocationAddress", "NDeliveryAddress", "NCity", "NState", "NZIP",
     "NZIPExtension"},
    {"ACompanyName", "ALocationAddress", "ADeliveryAddress", "ACity", "AState", "AZIP",
     "AZIPExtension"},
}};

QString cut(const QString& text, int width) {
  return text.size() > width ? text.left(width) : text;
}

QString stateCode(const QString& text) {
  if (text.isEmpty() || text == kBlank) return kNoState;
  return text.size() == 2 ? text : text.left(2);
}

std::string s8(const QString& s) { return s.toStdString(); }

}  // namespace

const std::array<QString, 3>& EmployerInfoRecord::agentTypes() {
  static const std::array<QString, 3> items = {QStringLiteral(" "),
                                               QStringLiteral("1 - 2678 Agent"),
                                               QStringLiteral("2 - Common Pay Master")};
  return items;
}

bool EmployerInfoRecord::W2CodeCheck(const QString& firstTwo) {
  static const char* refused[] = {"07", "08", "09", "10", "17", "18", "19", "26", "27", "28", "29",
                                  "40", "50", "60", "69", "70", "78", "79", "80", "89", "90"};
  for (const char* prefix : refused)
    if (firstTwo == QLatin1String(prefix)) return false;
  return true;
}

std::optional<QString> EmployerInfoRecord::einRefusal(const QString& ein) {
  if (ein.size() != 9 || !qv::basic::AllDigits09(ein))
    return QStringLiteral("You must have a 9 digit EIN.");
  if (!W2CodeCheck(ein.left(2)))
    return QStringLiteral("Employee Identification Numbers can not start with ") + ein.left(2);
  return std::nullopt;
}

QString EmployerInfoRecord::fitted(const QString& text, int width) {
  return text.isEmpty() ? kBlank : cut(text, width);
}

std::array<QString, 3> EmployerInfoRecord::mailingLines(const Block& employer) {
  QString extension = employer.zipExtension.isEmpty() ? kBlank : employer.zipExtension;
  QString cityLine =
      employer.city + QStringLiteral(", ") + employer.state + kNoState + employer.zip;
  if (extension != kBlank) cityLine += u'-' + extension;
  std::array<QString, 3> lines = {employer.location, employer.delivery, cityLine};
  for (int i = 0; i < 2; ++i)
    if (lines[i].isEmpty()) lines[i] = kBlank;
  if (lines[0] == kBlank) lines = {lines[1], lines[2], kBlank};
  if (lines[0] == kBlank) lines = {lines[1], kBlank, kBlank};
  if (lines[1] == kBlank) lines = {lines[0], lines[2], kBlank};
  return lines;
}

EmployerInfoRecord::Boxes EmployerInfoRecord::load(const QString& payrollDbPath) {
  auto db = Database::open(s8(payrollDbPath));
  auto rs = db->openRecordset("Select * from EmployerInfo");
  Boxes b;
  if (rs->EOF()) {
    for (QString* t :
         {&b.agentEIN, &b.employerEIN, &b.otherEIN, &b.stateEIN, &b.submitterEIN, &b.tlcn,
          &b.contactName, &b.contactPhone, &b.contactExtension, &b.contactEMail, &b.contactFax})
      *t = kBlank;
    for (Block& block : b.blocks)
      for (QString* t : {&block.name, &block.location, &block.delivery, &block.city, &block.zip,
                         &block.zipExtension})
        *t = kBlank;
    return b;
  }
  const QString agent = textOf(*rs, "AgentType");
  for (int i = 0; i < 3; ++i)
    if (agent == agentTypes()[i].left(1)) b.agentChoice = i;
  b.agentEIN = textOf(*rs, "EINAgent");
  b.employerEIN = textOf(*rs, "EINEmployer");
  b.otherEIN = textOf(*rs, "EINOther");
  b.terminating = textOf(*rs, "Terminating") == QStringLiteral("1");
  for (int i = 0; i < 3; ++i) {
    const BlockFields& f = kBlockFields[i];
    Block& block = b.blocks[i];
    block = {textOf(*rs, f.name),        textOf(*rs, f.location), textOf(*rs, f.delivery),
             textOf(*rs, f.city),        textOf(*rs, f.state),    textOf(*rs, f.zip),
             textOf(*rs, f.zipExtension)};
  }
  b.employmentCode = textOf(*rs, "EmploymentCode");
  b.filingState = textOf(*rs, "EmpState");
  b.stateEIN = textOf(*rs, "StateEIN");
  b.submitterEIN = textOf(*rs, "SubmitterEIN");
  // A PIN not given is shown empty, never as a stand-in value.
  b.pin = textOf(*rs, "PIN").trimmed();
  b.resubmitting = textOf(*rs, "Resub") == QStringLiteral("1");
  b.tlcn = textOf(*rs, "TLCN");
  b.contactName = textOf(*rs, "NContactName");
  b.contactPhone = textOf(*rs, "NContactPhone");
  b.contactExtension = textOf(*rs, "NContactExtension");
  b.contactEMail = textOf(*rs, "NEMail");
  b.contactFax = textOf(*rs, "NFAX");
  b.notification = textOf(*rs, "NMethod");
  b.preparer = textOf(*rs, "NPreparer");
  return b;
}

std::optional<EmployerInfoRecord::Refusal> EmployerInfoRecord::update(const QString& payrollDbPath,
                                                                      Boxes& b) {
  if (auto refused = einRefusal(b.agentEIN)) return Refusal{*refused, Box::AgentEIN, 0};
  if (b.otherEIN != kBlank)
    if (auto refused = einRefusal(b.otherEIN)) return Refusal{*refused, Box::OtherEIN, 0};
  if (b.agentChoice != 0)
    if (auto refused = einRefusal(b.employerEIN)) return Refusal{*refused, Box::EmployerEIN, 0};

  for (Block& block : b.blocks) {
    block.name = cut(block.name, 57);
    block.location = cut(block.location, 22);
    block.delivery = cut(block.delivery, 22);
    block.city = cut(block.city, 22);
    block.zip = cut(block.zip, 5);
    block.zipExtension = cut(block.zipExtension, 4);
    block.state = stateCode(block.state);
  }
  if (b.submitterEIN.isEmpty()) b.submitterEIN = kBlank;
  if (b.submitterEIN == kBlank || b.submitterEIN == QStringLiteral("x"))
    b.submitterEIN = kNoSubmitter;
  if (auto refused = einRefusal(b.submitterEIN)) return Refusal{*refused, Box::SubmitterEIN, 1};
  // A PIN not typed stays empty (stored as one blank); a typed one has its 17 characters.
  if (b.pin == kBlank || b.pin == QStringLiteral("x")) b.pin.clear();
  if (!b.pin.isEmpty() && b.pin.size() != 17)
    return Refusal{QStringLiteral("The Submitter PIN must be 17 Characters Long"), Box::PIN, 1};
  b.tlcn = fitted(b.tlcn, 6);
  if (b.filingState.isEmpty() || b.filingState == kBlank) b.filingState = kNoState;
  b.stateEIN = fitted(b.stateEIN, 20);

  const std::array<QString, 3> lines = mailingLines(b.blocks[0]);
  auto db = Database::open(s8(payrollDbPath));
  qv::db::TransactionGuard tx(*db);
  auto rs = db->openRecordset("Select * from EmployerInfo");
  if (rs->EOF())
    rs->AddNew();
  else
    rs->Edit();
  auto set = [&](const char* field, const QString& value) { rs->setField(field, s8(value)); };
  auto first = [&](const QString& text, int n) { return text.isEmpty() ? kBlank : text.left(n); };
  set("AgentType", b.agentChoice < 0 ? kBlank : agentTypes()[b.agentChoice].left(1));
  set("EINAgent", b.agentEIN);
  set("EINEmployer", b.employerEIN);
  set("EINOther", b.otherEIN);
  set("Terminating", b.terminating ? QStringLiteral("1") : kBlank);
  for (int i = 0; i < 3; ++i) {
    const BlockFields& f = kBlockFields[i];
    const Block& block = b.blocks[i];
    set(f.name, block.name);
    set(f.location, block.location);
    set(f.delivery, block.delivery);
    set(f.city, block.city);
    set(f.state, block.state);
    set(f.zip, block.zip);
    set(f.zipExtension, block.zipExtension);
  }
  set("EmploymentCode", first(b.employmentCode, 1));
  set("address1", cut(lines[0], 38));
  set("Address2", cut(lines[1], 38));
  set("Address3", cut(lines[2], 38));
  set("SubmitterEIN", b.submitterEIN);
  set("PIN", b.pin.isEmpty() ? kBlank : b.pin);
  set("Resub", b.resubmitting ? QStringLiteral("1") : kBlank);
  set("TLCN", b.tlcn);
  set("NContactName", cut(b.contactName, 27));
  set("NContactPhone", cut(b.contactPhone, 15));
  set("NContactExtension", cut(b.contactExtension, 5));
  set("NEMail", cut(b.contactEMail, 40));
  set("NFAX", cut(b.contactFax, 15));
  set("NMethod", first(b.notification, 1));
  set("NPreparer", first(b.preparer, 1));
  set("EmpState", b.filingState.left(2));
  set("StateEIN", b.stateEIN);
  rs->Update();
  tx.commit();
  return std::nullopt;
}

}  // namespace qv::payroll
