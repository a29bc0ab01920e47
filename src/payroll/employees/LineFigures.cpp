#include "payroll/employees/LineFigures.h"

#include <QRegularExpression>
#include <utility>
#include <vector>

#include "platform/basic/Format.h"
#include "shell/Module1.h"
#include "shell/TypedAmount.h"

namespace qv::payroll {

namespace {

using qv::basic::FourPlaces;
using qv::basic::Money;

// The texts most cells of the grids hold (the blanks, zero, the flags), each with what a
// reading of it gives, worked out once: a paycheck reads every cell of its grids many times.
template <typename T>
class CommonTexts {
 public:
  explicit CommonTexts(T (*read)(const QString&)) {
    for (const char* t : {" ", "0.00", "0.0000", "0", "1"}) {
      const QString text = QString::fromLatin1(t);
      known_.push_back({text, read(text)});
    }
  }
  const T* find(const QString& text) const {
    for (const auto& [t, v] : known_)
      if (t == text) return &v;
    return nullptr;
  }

 private:
  std::vector<std::pair<QString, T>> known_;
};

bool matchesNumber(const QString& text) {
  static const QRegularExpression number(QStringLiteral(R"(^\s*[-+]?(\d+\.?\d*|\.\d+)\s*$)"));
  return number.match(text).hasMatch();
}

// A figure by the typed-amount rule, else the number the text begins with.
template <int Places>
qv::basic::Fixed<Places> readFigure(const QString& text) {
  qv::shell::TypedFigure<Places> reading;
  if constexpr (Places == 4)
    reading = qv::shell::ReadTypedRate(text);
  else
    reading = qv::shell::ReadTypedAmount(text);
  if (reading.figure) return *reading.figure;
  if constexpr (Places == 4)
    return qv::shell::FourPlacesOf(text);
  else
    return qv::shell::CentsOf(text);
}

}  // namespace

bool IsNumberText(const QString& text) {
  static const CommonTexts<bool> common(matchesNumber);
  if (const bool* known = common.find(text)) return *known;
  return matchesNumber(text);
}

QString FormatAmount(Money value) {
  return QString::fromStdString(qv::basic::Format(value, "0.00"));
}

QString FormatRate(FourPlaces value) {
  return QString::fromStdString(qv::basic::Format(value, "0.0000"));
}

Money LineFigure(const QString& text) {
  static const CommonTexts<Money> common(readFigure<2>);
  if (const Money* known = common.find(text)) return *known;
  return readFigure<2>(text);
}

FourPlaces LineRate(const QString& text) {
  static const CommonTexts<FourPlaces> common(readFigure<4>);
  if (const FourPlaces* known = common.find(text)) return *known;
  return readFigure<4>(text);
}

qv::shell::AmountReading HoursOffered(const QString& text) {
  return qv::shell::ReadTypedAmount(text, QStringLiteral("Hrs Offered"));
}

}  // namespace qv::payroll
