/*
 * Holds the one-row payer block of the 1099 forms and builds the print query from it. The boxes
 * are passed around by index, and one table ties each index to its column, so loading and saving
 * cannot disagree. A block proposed from the register and a block typed on the screen both go
 * through Normalised. Finish then works in a fixed order: the block is saved, TempPrint1099 is
 * replaced, and the totals are read from that new query.
 */
#include "reports/Report1099Payer.h"

#include <QRegularExpression>
#include <QStringList>

#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "reports/ReportQueries.h"

namespace qv::reports {

namespace {

using qv::db::DbError;

// PayerInfo's fields in the order they are created, with the box each is shown in.
struct PayerField {
  const char* field;
  int box;
};
// Creation order and box order differ: Phone is created last yet shown in box 4. A changed box
// number moves the value in both Load and Finish.
constexpr PayerField kFields[7] = {{"Name", 0},  {"MyAD1", 1},   {"MyAD2", 2}, {"MyAD3", 3},
                                   {"FedID", 5}, {"StateID", 6}, {"Phone", 4}};

}  // namespace

void Report1099Payer::CreatePayerInfo() {
  std::vector<qv::db::FieldInfo> fields;
  for (const auto& f : kFields) {
    qv::db::FieldInfo info{f.field, qv::db::FieldType::Text, 30};
    // These columns refuse an empty string, so a box must hold at least one blank when saved;
    // Normalised sees to that and cuts to the same 30 characters.
    info.allowZeroLength = false;
    fields.push_back(info);
  }
  books_.createTable("PayerInfo", fields);
}

void Report1099Payer::EnsurePayerInfo() {
  if (!books_.hasTable("PayerInfo")) CreatePayerInfo();
}

Report1099Payer::Boxes Report1099Payer::Load() {
  Boxes boxes;
  boxes.fill(QStringLiteral(" "));
  auto rs = books_.openRecordset("PayerInfo");
  if (rs->EOF()) return boxes;
  for (const auto& f : kFields)
    boxes[static_cast<size_t>(f.box)] = QString::fromStdString(rs->field(f.field).toString());
  return boxes;
}

bool Report1099Payer::HasSavedPayer() {
  return books_.hasTable("PayerInfo") && !books_.openRecordset("PayerInfo")->EOF();
}

Report1099Payer::Boxes Report1099Payer::ProposalFromRegister(qv::db::Database& registerDb,
                                                             const QString& company) {
  Boxes boxes;
  boxes.fill(QString());
  auto rs = registerDb.openRecordset("Select * from Company where Company = ?",
                                     {qv::db::Value(company.toStdString())});
  // A company the register lacks gets seven blanks; not even the name passed in is proposed.
  if (rs->EOF()) return Normalised(boxes);
  // Null reads as empty and outer blanks are trimmed, so a field of spaces also makes firstOf take
  // its second choice.
  const auto text = [&](const char* field) {
    const qv::db::Value v = rs->field(field);
    return v.isNull() ? QString() : QString::fromStdString(v.toString()).trimmed();
  };
  const auto firstOf = [](const QString& a, const QString& b) { return a.isEmpty() ? b : a; };
  boxes[0] = firstOf(text("Company"), company);
  QStringList lines;
  for (const QString& line : text("Address").split(QRegularExpression(QStringLiteral("[\r\n]+"))))
    if (!line.trimmed().isEmpty()) lines << line.trimmed();
  QString cityLine = text("City");
  // City "Salem", state "OR" and ZIP "97301" give "Salem, OR 97301"; without a city the line is
  // "OR 97301", with no leading comma.
  const QString stateZip = (text("State") + QLatin1Char(' ') + text("ZIP")).trimmed();
  if (!stateZip.isEmpty())
    cityLine += (cityLine.isEmpty() ? QString() : QStringLiteral(", ")) + stateZip;
  if (!cityLine.isEmpty()) lines << cityLine;
  // Two address lines put the city line in box 3; lines after the third have no box.
  for (int i = 0; i < 3 && i < lines.size(); ++i) boxes[static_cast<size_t>(1 + i)] = lines[i];
  boxes[4] = firstOf(text("WorkPhone"), text("HomePhone"));
  boxes[5] = firstOf(text("CompanyFederalID"), text("TaxpayerID"));
  return Normalised(boxes);
}

Report1099Payer::Boxes Report1099Payer::Normalised(Boxes boxes) {
  for (QString& b : boxes) {
    if (b.isEmpty()) b = QStringLiteral(" ");
    if (b.size() > 30) b = b.left(30);
  }
  return boxes;
}

Report1099Payer::Totals Report1099Payer::Finish(const Boxes& typed) {
  const Boxes boxes = Normalised(typed);
  qv::db::TransactionGuard guard(books_);
  EnsurePayerInfo();
  {
    auto rs = books_.openRecordset("PayerInfo");
    // The first save adds the row and later ones edit it, which keeps the table at one row.
    if (rs->EOF())
      rs->AddNew();
    else
      rs->Edit();
    for (const auto& f : kFields)
      rs->setField(f.field, boxes[static_cast<size_t>(f.box)].toStdString());
    rs->Update();
  }
  try {
    books_.deleteQueryDef("TempPrint1099");
  } catch (const DbError& e) {
    // A query that does not exist yet is the normal first run; other errors go on to the caller.
    if (e.number() != qv::db::err::ItemNotFound) throw;
  }
  // The payer boxes become constant columns, so each printed row carries them. They are fixed when
  // the query is made: a later change to PayerInfo alone does not reach the forms.
  books_.createQueryDef(
      "TempPrint1099",
      "Select Name, MyAD1, MyAD2, MyAD3, FedID, Amount, PaymentType, " + QuotedLiteral(boxes[0]) +
          " as PName, " + QuotedLiteral(boxes[1]) + " as PAD1, " + QuotedLiteral(boxes[2]) +
          " as PAD2, " + QuotedLiteral(boxes[3]) + " as PAD3, " + QuotedLiteral(boxes[4]) +
          " as Phone, " + QuotedLiteral(boxes[5]) + " as PFedID, " + QuotedLiteral(boxes[6]) +
          " as PStateID from TempRecordsfor1099Final Order By Name");
  Totals totals;
  {
    auto rs = books_.openRecordset(
        "Select Count(PaymentType) As MyCount, Sum(Amount) as MyAmount from TempPrint1099");
    totals.count = rs->field("MyCount").toInt();
    totals.amount = rs->field("MyAmount").toMoney();
  }
  guard.commit();
  return totals;
}

QString Report1099Payer::Message1096(const Totals& totals) {
  return QStringLiteral("For the 1096, Number of Forms = ") + QStringLiteral(" ") +
         QString::number(totals.count) + QStringLiteral(" and Total Dollars = ") +
         QString::fromStdString(qv::basic::Format(totals.amount, "0.00"));
}

// Base "My1099" and year " 2008 " give "My10992008.rpt" in the folder.
QString Report1099Payer::YearTemplate(const QString& programFolder, const QString& base,
                                      const QString& year) {
  return programFolder + QLatin1Char('/') + base + year.trimmed() + QStringLiteral(".rpt");
}

QString Report1099Payer::GeneralTemplate(const QString& programFolder, const QString& base) {
  return programFolder + QLatin1Char('/') + base + QStringLiteral(".rpt");
}

}  // namespace qv::reports
