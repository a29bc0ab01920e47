#include "platform/forms/SixDigitDateEntry.h"

#include "platform/forms/HandlerGuard.h"

#include <QTimer>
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
  connectGuarded(box_, &TextBox::lostFocus, this, [this] {
    if (settings_.checkOnLeaving) check();
  });
  connectGuarded(box_, &QLineEdit::textEdited, this,
                 [this](const QString& text) { onEdited(text); });
  connectGuarded(box_, &TextBox::gotFocus, this, [this] {
    held_ = box_->text();
    if (!settings_.splitOnFocus) return;
    const QString text = split(box_->text(), settings_.digits);
    if (text == box_->text()) return;
    box_->setText(text);
    box_->selectAll();
  });
}

bool SixDigitDateEntry::check() {
  if (busy_) return true;
  if (settings_.emptyLeftAlone && box_->text().trimmed().isEmpty()) return false;
  busy_ = true;
  auto date = read(box_->text(), settings_.digits);
  if (date) {
    box_->setText(QString::fromStdString(basic::Format(*date, settings_.format.toStdString())));
    held_ = box_->text();
    busy_ = false;
    if (settings_.accepted) settings_.accepted(*date);
    return true;
  }
  if (settings_.keepInvalidText) showSplit(box_->text());
  invalid(true);
  busy_ = false;
  return false;
}

void SixDigitDateEntry::onEdited(const QString& text) {
  if (!settings_.checkOnChange || busy_ || text.size() != settings_.digits || !allDigits(text))
    return;
  busy_ = true;
  auto date = read(text, settings_.digits);
  if (date) {
    box_->setText(QString::fromStdString(basic::Format(*date, settings_.format.toStdString())));
    held_ = box_->text();
    busy_ = false;
    if (settings_.accepted) settings_.accepted(*date);
    return;
  }
  if (settings_.keepInvalidText || settings_.splitWhileTyping) showSplit(text);
  invalid(false);
  busy_ = false;
}

// An invalid text that the box keeps is shown as it was read, split into month/day/year.
void SixDigitDateEntry::showSplit(const QString& text) {
  const QString shown = split(text, settings_.digits);
  if (shown != box_->text()) box_->setText(shown);
}

void SixDigitDateEntry::invalid(bool leaving) {
  if (settings_.showMessage) msgBox(settings_.message);
  if (!leaving) {
    box_->selectAll();
    return;
  }
  if (settings_.backToHeldOnInvalid) {
    box_->setText(held_);
  } else if (!settings_.keepInvalidText) {
    const basic::Date shown = settings_.fallback ? settings_.fallback() : basic::Date::today();
    box_->setText(QString::fromStdString(basic::Format(shown, settings_.format.toStdString())));
  }
  if (settings_.focusBackOnInvalid) {
    // After the focus change that is under way has ended.
    QTimer::singleShot(0, box_, [box = box_] {
      box->setFocus();
      box->selectAll();
    });
  }
}

}  // namespace qv::forms
