#include "books/OpeningFields.h"

#include "shell/TypedAmount.h"

#include <QRegularExpression>

#include "ledger/LedgerText.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"

namespace qv::books {

std::optional<qv::basic::Date> ReadPurchaseDate(const QString& typed) {
  const QString text = typed.trimmed();
  std::string plain = text.toStdString();
  if (text.size() == 6 && !qv::basic::IsDate(plain))
    plain = (text.left(2) + '/' + text.mid(2, 2) + '/' + text.mid(4)).toStdString();
  if (auto date = qv::basic::parseTypedDate(plain); date && date->valid()) return date->dateOnly();
  static const QRegularExpression shown(QStringLiteral("^(\\d{1,2}), *(\\d{1,2}), *(\\d{4})$"));
  const auto m = shown.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const qv::basic::Date date{m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt()};
  if (!date.valid() || date.year < qv::basic::kFirstTypedYear) return std::nullopt;
  return date;
}

QString PurchaseDateText(const qv::basic::Date& date) {
  return QString::fromStdString(qv::basic::Format(date, "mm, dd, yyyy"));
}

bool ModelYearAccepted(const QString& text) {
  // No year typed is no year to check: the box stays as the user left it.
  if (text.trimmed().isEmpty()) return true;
  if (text.size() > 4) return false;
  const double year = BoxValue(text);
  return year >= 1900 && year <= 2050;
}

QString ModelYearMessage() {
  return QStringLiteral(
      "The year you entered is not in the approved range.  I have replaced it with 1980.  "
      "Change it if you wish.");
}

QString DepreciationText(const QString& text) {
  const qv::shell::AmountReading depreciation = qv::shell::ReadTypedAmount(text);
  if (!depreciation) return text;
  return QString::fromStdString(qv::basic::Format(depreciation.figure->abs(), "#0.00"));
}

double BoxValue(const QString& text) { return qv::basic::Val(text.toStdString()); }

namespace {

// The reading with the rule's refusal, which names the box and what it holds, as every amount
// box words it; the save says that nothing was saved.
template <int Places>
OpeningFigure<Places> openingFigure(const qv::shell::TypedFigure<Places>& reading,
                                    bool saving = true) {
  OpeningFigure<Places> read{reading.figure, reading.refusal};
  if (saving && !read.refusal.isEmpty())
    read.refusal += QChar(u'\r') + QStringLiteral("Nothing was saved.");
  return read;
}

}  // namespace

OpeningFigure<2> ReadOpeningAmount(const QString& text, const QString& label) {
  return openingFigure(qv::shell::ReadTypedAmount(text, label));
}

QString OpeningAmountLeft(const QString& text, const QString& label) {
  return openingFigure(qv::shell::ReadTypedAmount(text, label), false).refusal;
}

QString OpeningUnitsLeft(const QString& text, const QString& label) {
  return openingFigure(qv::shell::ReadTypedRate(text, label), false).refusal;
}

OpeningFigure<4> ReadOpeningUnits(const QString& text, const QString& label) {
  return openingFigure(qv::shell::ReadTypedRate(text, label));
}

QString NumberText(double value) { return QString::fromStdString(qv::basic::Str(value)); }

}  // namespace qv::books
