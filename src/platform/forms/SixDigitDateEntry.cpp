#include "platform/forms/SixDigitDateEntry.h"

#include "platform/forms/HandlerGuard.h"

#include <algorithm>

#include "platform/basic/Digits.h"
#include "platform/basic/Format.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/TextBox.h"

namespace qv::forms {

namespace {

// Only digits are split: a date typed with its separators ("03/31/2026") is never cut into
// month, day and year on the way, at its sixth character.
bool allDigits(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return basic::isDigit09(c); });
}

}  // namespace

QString SixDigitDateEntry::split(const QString& text, int digits) {
  if (text.size() != digits || !allDigits(text) || basic::IsDate(text.toStdString())) return text;
  return text.left(2) + QLatin1Char('/') + text.mid(2, 2) + QLatin1Char('/') + text.mid(4);
}

std::optional<basic::Date> SixDigitDateEntry::read(const QString& typed, int digits) {
  auto date = basic::parseTypedDate(split(typed, digits).toStdString());
  if (date && date->valid()) return date->dateOnly();
  return std::nullopt;
}

std::optional<QString> SixDigitDateEntry::shownText(const QString& text, int digits,
                                                    const QString& format) {
  auto date = read(text, digits);
  if (!date) return std::nullopt;
  return QString::fromStdString(basic::Format(*date, format.toStdString()));
}

SixDigitDateEntry* SixDigitDateEntry::attach(TextBox* box, Settings settings) {
  return new SixDigitDateEntry(box, std::move(settings));
}

SixDigitDateEntry* SixDigitDateEntry::attach(TextBox* box) { return attach(box, Settings{}); }

SixDigitDateEntry::SixDigitDateEntry(TextBox* box, Settings settings)
    : QObject(box), box_(box), settings_(std::move(settings)) {
  if (settings_.checkOnLeaving) {
    box_->setDateRefusal(
        [digits = settings_.digits,
         emptyLeftAlone = settings_.emptyLeftAlone](const QString& text) {
          return (emptyLeftAlone && text.trimmed().isEmpty()) || read(text, digits);
        },
        settings_.message);
    connectGuarded(box_, &TextBox::lostFocus, this, [this] { check(); });
  }
  connectGuarded(box_, &QLineEdit::textEdited, this,
                 [this](const QString& text) { onEdited(text); });
  connectGuarded(box_, &TextBox::gotFocus, this, [this] {
    if (!settings_.splitOnFocus) return;
    const QString text = split(box_->text(), settings_.digits);
    if (text == box_->text()) return;
    box_->setText(text);
    box_->selectAll();
  });
}

bool SixDigitDateEntry::check() {
  if (busy_) return true;
  const auto date = read(box_->text(), settings_.digits);
  if (date) take(*date);
  return date.has_value();
}

void SixDigitDateEntry::take(const basic::Date& date) {
  busy_ = true;
  box_->setText(QString::fromStdString(basic::Format(date, settings_.format.toStdString())));
  // The date taken is what the box holds from now on, also while it is typed into.
  box_->checkRefusal();
  busy_ = false;
  if (settings_.accepted) settings_.accepted(date);
}

void SixDigitDateEntry::onEdited(const QString& text) {
  if (!settings_.checkOnChange || busy_ || text.size() != settings_.digits || !allDigits(text))
    return;
  if (const auto date = read(text, settings_.digits)) {
    take(*date);
    return;
  }
  busy_ = true;
  // Told now, once: the box takes back what it held, to be typed over.
  if (box_->checkRefusal()) msgBox(settings_.message);
  box_->selectAll();
  busy_ = false;
}

}  // namespace qv::forms
