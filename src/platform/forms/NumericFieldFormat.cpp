#include "platform/forms/NumericFieldFormat.h"

#include "platform/forms/HandlerGuard.h"

#include <cmath>

#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/forms/TextBox.h"

namespace qv::forms {

QString NumericFieldFormat::formatted(const QString& typed, const Settings& settings) {
  QString text = typed;
  if (settings.notNumber && !basic::IsNumeric(text.toStdString())) text = *settings.notNumber;
  const std::string format = settings.format.toStdString();
  if (settings.round) {
    // The figure itself is shown: no double between the rounding and the text.
    qv::basic::Money figure = settings.round(text);
    if (settings.makePositive) figure = figure.abs();
    return QString::fromStdString(basic::Format(figure, format));
  }
  double value = basic::Val(text.toStdString());
  if (settings.makePositive) value = std::fabs(value);
  return QString::fromStdString(basic::Format(value, format));
}

NumericFieldFormat* NumericFieldFormat::attach(TextBox* box, Settings settings) {
  return new NumericFieldFormat(box, std::move(settings));
}

NumericFieldFormat* NumericFieldFormat::attach(TextBox* box) { return attach(box, Settings{}); }

NumericFieldFormat::NumericFieldFormat(TextBox* box, Settings settings)
    : QObject(box), box_(box), settings_(std::move(settings)) {
  if (settings_.rightAligned) box_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (settings_.refusal) box_->setRefusal(TextBox::Kind::Amount, settings_.refusal);
  connectGuarded(box_, &TextBox::lostFocus, this, [this] { apply(); });
}

void NumericFieldFormat::apply() {
  // A text the box still refuses (one it held, set by code) is left for the save to name.
  if (settings_.refusal && !settings_.refusal(box_->text()).isEmpty()) return;
  box_->setText(formatted(box_->text(), settings_));
  if (settings_.rightAligned) box_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (settings_.then) settings_.then();
}

}  // namespace qv::forms
