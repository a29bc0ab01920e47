#include "payroll/batch/TimeSheetBatchDates.h"

#include <QStringList>

#include "platform/basic/Format.h"
#include "shell/Module1.h"

namespace qv::payroll {

using qv::basic::Date;

std::optional<Date> BatchDates::read(const QString& text) {
  QString t = text.trimmed();
  // The box's own form: "mm, dd, yyyy".
  const QStringList parts = t.split(QStringLiteral(", "));
  if (parts.size() == 3) t = parts.join(QLatin1Char('/'));
  const auto d = qv::basic::parseTypedDate(t.toStdString());
  if (!d || d->hasTime()) return std::nullopt;
  return d;
}

QString BatchDates::boxText(const Date& date) {
  return QString::fromStdString(qv::basic::Format(date, "mm, dd, yyyy"));
}

QString BatchDates::listText(const Date& date) {
  return QString::fromStdString(qv::basic::Format(date, "m/d/yyyy"));
}

BatchDates::NewDate BatchDates::fromAnswer(const QString& answer, const Date& today) {
  QString text = qv::shell::CleanEntryText(answer);
  if (text == QLatin1String(" ")) return {QStringLiteral(" "), false, true};
  if (text.size() == 6 && !read(text))
    text = text.mid(0, 2) + QLatin1Char('/') + text.mid(2, 2) + QLatin1Char('/') + text.mid(4, 2);
  if (const auto d = read(text)) return {boxText(*d), false, false};
  return {boxText(today), true, false};
}

std::optional<QString> BatchDates::outsideYearQuestion(const Date& date,
                                                       const std::optional<Date>& begin,
                                                       const std::optional<Date>& end,
                                                       const QString& beforeTail,
                                                       const QString& afterTail) {
  const Date day = date.dateOnly();
  if (begin && day < begin->dateOnly())
    return QStringLiteral("The Date you have entered is before ") + boxText(*begin) +
           QLatin1Char('\r') + beforeTail;
  if (end && day > end->dateOnly())
    return QStringLiteral("The Date you have entered is after ") + boxText(*end) +
           QLatin1Char('\r') + afterTail;
  return std::nullopt;
}

}  // namespace qv::payroll
