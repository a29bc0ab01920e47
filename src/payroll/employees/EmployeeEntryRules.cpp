/*
 * Turns the employee screen's boxes into a record that can be stored, and a stored record back
 * into boxes. On the way in, the refusals for names, figures and a missing state look at the boxes
 * as typed; NormaliseEmployeeEntries then fills, cuts, formats and closes up the entry in place,
 * and toRecord converts the result. toRecord relies on that order, as it takes the mailing lines
 * the preparation composed. On the way out, fromRecord formats figures and dates and looks up the
 * list entries of state and country. One blank marks an empty text box, two blanks an empty state
 * or country.
 */
#include "payroll/employees/EmployeeEntryRules.h"

#include <cmath>
#include <string>

#include "payroll/employees/LineFigures.h"
#include "platform/basic/Digits.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/Module1.h"
#include "shell/TypedAmount.h"

namespace qv::payroll {

namespace {

const QString kBlank = QStringLiteral(" ");
const QString kTwoBlanks = QStringLiteral("  ");
// A choice coded this way is treated differently from one left at kBlank: the preparation turns it
// into kBlank and tells the user about it.
const QString kBlankChoice = QStringLiteral(" Blank");

std::string s8(const QString& s) { return s.toStdString(); }
QString q(const std::string& s) { return QString::fromStdString(s); }

bool numeric(const QString& text) { return qv::basic::IsNumeric(s8(text)); }
// Figures are read by the typed-amount rule: "12,345.67" is twelve thousand, not 12.
double number(const QString& text) { return qv::shell::typedAmount(text); }

void blankIfEmpty(QString& text) {
  if (text.isEmpty()) text = kBlank;
}
QString blanked(const QString& text) { return text.isEmpty() ? kBlank : text; }

// State and country are stored as two-letter codes, so their empty form is two blanks. A single
// blank, the empty value of the other boxes, is widened too.
void twoBlanksIfEmpty(QString& text) {
  if (text.isEmpty() || text == kBlank) text = kTwoBlanks;
}

void cut(QString& text, int length) {
  if (text.size() > length) text.truncate(length);
}

// A box that holds no number is given "0", then shown in its pattern.
void formatNumberBox(QString& text, const char* pattern) {
  // The replacement gives no message, so FigureRefusal has to run before the boxes are prepared.
  // With the pattern "0.00", 2.5 is shown as 2.50.
  if (!numeric(text)) text = QStringLiteral("0");
  text = q(qv::basic::FormatText(s8(text), pattern));
}

template <int Places>
QString formatted(qv::basic::Fixed<Places> value, const char* pattern) {
  return q(qv::basic::Format(value, pattern));
}

// An allowance count as it was typed in: "2", "1.5".
QString plain(qv::basic::FourPlaces value) { return q(qv::basic::CStr(value.toDouble())); }

// A prepared box's figure: by the typed-amount rule, else the number the text begins with (a
// box that passed FigureRefusal holds one of the two).
qv::basic::Money amount(const QString& text) { return LineFigure(text); }
qv::basic::FourPlaces rate(const QString& text) { return LineRate(text); }

// The kept lines take the first places in their order; the places after them are emptied.
// The map holds, for each place, the place of the line that moves there, or -1.
template <typename Line, typename Kept>
void moveLinesUp(std::array<Line, EmployeeEntry::Lines>& lines, Kept kept) {
  // With places 0, 3 and 5 kept, the map reads 0, 3, 5 and then -1 to the end. An entry is never
  // smaller than its own place, so the copying below can work within the one array: a line is read
  // before its place is overwritten.
  std::array<int, EmployeeEntry::Lines> map;
  map.fill(-1);
  int next = 0;
  for (int p = 0; p < EmployeeEntry::Lines; ++p)
    if (kept(lines[p])) map[next++] = p;
  for (int p = 0; p < EmployeeEntry::Lines; ++p) lines[p] = map[p] < 0 ? Line{} : lines[map[p]];
}

}  // namespace

QString EmployeeEntryRules::NextEmployeeNumber(const QString& payrollDbPath) {
  return QString::number(EmployeeRecord::nextNumber(payrollDbPath));
}

EmployeeEntryRules::NumberCheck EmployeeEntryRules::EmployeeNumberCheck(
    const QString& payrollDbPath, const QString& typed) {
  // A box without a number is checked as 1. The search uses the whole positive value, so -12 is
  // looked up as 12, but the typed text comes back unchanged when that number is free.
  NumberCheck check{numeric(typed) ? typed : QStringLiteral("1"), QString()};
  const double value = std::fabs(number(check.number));
  auto db = qv::db::Database::open(s8(payrollDbPath));
  if (EmployeeRecord::exists(*db, static_cast<long long>(std::llround(value)))) {
    check.message =
        QStringLiteral("This ID is already used.  I am changing the ID to the next unused ID.");
    check.number = QString::number(EmployeeRecord::nextNumber(*db));
  }
  return check;
}

std::optional<long long> EmployeeEntryRules::typedEmployeeNumber(const QString& typed) {
  const QString t = typed.trimmed();
  // The number is the digits 0-9 alone, as every box of numbers takes them.
  if (t.size() > 10 || !qv::basic::AllDigits09(t)) return std::nullopt;
  // Ten digits cannot overflow a long long. The limit below is the largest signed 32-bit number,
  // so 4294967296 is refused although it has ten digits. Leading zeros are accepted: 0012 is 12.
  const long long value = t.toLongLong();
  if (value <= 0 || value > 2147483647LL) return std::nullopt;
  return value;
}

QString EmployeeEntryRules::noEmployeeMessage(long long number) {
  return QStringLiteral("There is no employee with the number ") + QString::number(number) +
         QStringLiteral(".");
}

QString EmployeeEntryRules::FormatEmployeeSSN(const QString& ssn) {
  // 123456789 becomes 123-45-6789; other text is only trimmed, and the SSN rules ask about its
  // form. A second call changes nothing, which matters because both updateQuestions and update
  // apply it.
  const QString t = ssn.trimmed();
  if (t.isEmpty()) return kBlank;
  if (t.size() == 9 && qv::basic::AllDigits09(t))
    return t.left(3) + QLatin1Char('-') + t.mid(3, 2) + QLatin1Char('-') + t.mid(5);
  return t;
}

bool EmployeeEntryRules::zipTaken(const QString& zip) {
  // Only the characters are judged here. A longer run of digits passes and is cut to five by the
  // preparation.
  const QString t = zip.trimmed();
  return t.isEmpty() || qv::basic::AllDigits09(t);
}

void EmployeeEntryRules::EmployeeMailingLines(EmployeeEntry& e) {
  for (QString* box : {&e.location, &e.delivery, &e.city, &e.zip, &e.zipExtension, &e.foreignState,
                       &e.foreignPostalCode})
    blankIfEmpty(*box);
  if (e.state.isEmpty()) e.state = kTwoBlanks;
  std::array<QString, 4> lines = {e.location, e.delivery, e.city + QStringLiteral(", "), kBlank};
  // Lansing with "MI - MICHIGAN", 48901 and the extension 1234 gives "Lansing, MI  48901-1234".
  // The fourth line stays blank for a US address, as only a foreign one names its country.
  if (e.country.left(2) == QLatin1String("US")) {
    lines[2] += e.state.left(2) + kTwoBlanks + e.zip;
    if (e.zipExtension != kBlank) lines[2] += QLatin1Char('-') + e.zipExtension;
  } else {
    lines[2] += e.foreignState + kTwoBlanks + e.foreignPostalCode;
    if (e.country.size() >= 6)
      lines[3] = e.country.mid(5);
    else
      e.country = kTwoBlanks;
  }
  // Moves the lines after a blank place up by one. The first place needs several passes because
  // the line moving up can be blank too: with location and delivery empty, the city line goes from
  // place 2 to 1 and then to 0, and a country name follows it to place 1.
  auto closeUp = [&lines](int from, int times) {
    for (int t = 0; t < times; ++t)
      if (lines[from] == kBlank) {
        for (int k = from; k < 3; ++k) lines[k] = lines[k + 1];
        // Without this the last line would stand twice after a shift.
        lines[3] = kBlank;
      }
  };
  closeUp(0, 3);
  closeUp(1, 2);
  closeUp(2, 1);
  e.mailingLines = lines;
}

QString EmployeeEntryRules::composedName(const QString& first, const QString& middle,
                                         const QString& last) {
  // An empty or one-blank part is left out together with its separator, so Ann, a blank middle
  // name and Lee give "Ann Lee" with a single blank between them.
  QStringList parts;
  for (const QString& p : {first, middle, last}) {
    const QString t = blanked(p);
    if (t != kBlank) parts << t;
  }
  const QString name = parts.join(QLatin1Char(' '));
  int lead = 0;
  while (lead < name.size() && name[lead] == QLatin1Char(' ')) ++lead;
  // A part of several blanks counts as text above, so a name made of nothing but blanks is caught
  // here and returned as one blank.
  return lead == name.size() ? kBlank : name.mid(lead);
}

QString EmployeeEntryRules::blankWageLineMessage() {
  return QStringLiteral(
      "I deleted one of the lines in Timesheet and Wage setup because it was coded as Blank.  "
      "You may want to look at this employee after this update and verify that your "
      "information is correct.");
}

QString EmployeeEntryRules::blankDeductionMessage() {
  return QStringLiteral(
      "I deleted one of the lines in Deductions because it was coded as Blank.  You may want to "
      "look at this employee after this update and verify that your information is correct.");
}

QString EmployeeEntryRules::blankTaxTableMessage(int table) {
  // The table must be 0, 1 or 2, in the order of the tables array in NormaliseEmployeeEntries,
  // which passes its index there.
  static const char* const names[] = {"the State Tax Table", "the Local Tax Table 1",
                                      "the Local Tax Table 2"};
  return QStringLiteral("I deleted ") + QLatin1String(names[table]) +
         QStringLiteral(
             " for this employee because it was coded as Blank.  You may want to look at this "
             "employee after this update and verify that your information is correct.");
}

// Prepares the entry in place and returns the messages to show, one for each choice coded as Blank
// that was cleared. The steps build on each other: lengths are cut before the mailing lines are
// composed from the boxes, and wage and deduction lines are emptied before the remaining ones are
// moved up.
QStringList EmployeeEntryRules::NormaliseEmployeeEntries(EmployeeEntry& e) {
  QStringList messages;
  // 1. The number: a whole positive number. A number another employee holds is refused by
  //    the save, never exchanged silently for another.
  if (!numeric(e.number)) e.number = QStringLiteral("1");
  e.number = q(qv::basic::Format(std::fabs(number(e.number)), "0"));

  // 2. Empty boxes.
  for (QString* box :
       {&e.name, &e.lastMirror, &e.ssn, &e.ins, &e.phone, &e.umpCode, &e.middle, &e.location,
        &e.delivery, &e.city, &e.zip, &e.zipExtension, &e.foreignState, &e.foreignPostalCode})
    blankIfEmpty(*box);
  twoBlanksIfEmpty(e.state);
  twoBlanksIfEmpty(e.country);

  // 3. Field lengths.
  cut(e.ssn, 20);
  cut(e.ins, 20);
  cut(e.phone, 14);
  cut(e.umpCode, 30);
  cut(e.location, 22);
  cut(e.delivery, 22);
  cut(e.city, 22);
  cut(e.zip, 5);
  cut(e.zipExtension, 4);
  cut(e.foreignState, 23);
  cut(e.foreignPostalCode, 15);

  // 4. Mailing lines.
  EmployeeMailingLines(e);

  // 5. Number boxes and tax tables.
  formatNumberBox(e.fedAllow, "0.00");
  formatNumberBox(e.fedAdd, "0.00");
  formatNumberBox(e.hourlyRate, "0.00");
  formatNumberBox(e.ot1, "0.0");
  formatNumberBox(e.ot2, "0.0");
  formatNumberBox(e.salary, "0.00");
  formatNumberBox(e.perUnit, "0.0000");
  blankIfEmpty(e.stateTable);
  formatNumberBox(e.stateAllow, "0.00");
  formatNumberBox(e.stateAdd, "0.00");
  blankIfEmpty(e.local1Table);
  formatNumberBox(e.local1Allow, "0.00");
  formatNumberBox(e.local1Add, "0.00");
  blankIfEmpty(e.local2Table);
  formatNumberBox(e.local2Allow, "0.00");
  formatNumberBox(e.local2Add, "0.00");

  // 6, 7. Wage lines.
  for (auto& line : e.wageLines) {
    blankIfEmpty(line.payType);
    if (line.payType == kBlankChoice) {
      line.payType = kBlank;
      messages << blankWageLineMessage();
    }
    // A labor code coded as Blank costs the whole line, not just the code: with its pay type
    // cleared, moveLinesUp drops it. If the pay type was coded as Blank too, the line gives two
    // messages.
    if (line.laborCode == kBlankChoice) {
      messages << blankWageLineMessage();
      line.payType = kBlank;
    }
    if (line.payType == kBlank) {
      line.laborCode = kBlank;
      line.rate = line.hours = line.units = QStringLiteral("0.00");
    }
  }
  moveLinesUp(e.wageLines, [](const EmployeeEntry::WageLine& l) { return l.payType != kBlank; });
  // Places emptied by moveLinesUp hold a new WageLine, whose rate is "0.0000"; this gives them the
  // "0.00" of a cleared line. Deductions need no such pass, as their defaults are "0.00" already.
  for (auto& line : e.wageLines)
    if (line.payType == kBlank) line.rate = line.hours = line.units = QStringLiteral("0.00");

  // 8, 9. Deduction lines.
  for (auto& line : e.deductions) {
    blankIfEmpty(line.deduction);
    if (line.deduction == kBlankChoice) {
      messages << blankDeductionMessage();
      line.deduction = kBlank;
    }
    if (line.deduction == kBlank) line.units = line.weight = line.amount = QStringLiteral("0.00");
  }
  moveLinesUp(e.deductions,
              [](const EmployeeEntry::DeductionLine& l) { return l.deduction != kBlank; });

  // 10. Tax tables coded " Blank".
  QString* tables[] = {&e.stateTable, &e.local1Table, &e.local2Table};
  for (int t = 0; t < 3; ++t)
    if (*tables[t] == kBlankChoice) {
      *tables[t] = kBlank;
      messages << blankTaxTableMessage(t);
    }
  return messages;
}

bool EmployeeEntryRules::stateMissing(const EmployeeEntry& e) {
  // A foreign address passes, and so does a US employee with no address at all. One filled box
  // among location, delivery, city and ZIP is enough to require the state.
  if (e.country.left(2) != QLatin1String("US") || !e.state.trimmed().isEmpty()) return false;
  for (const QString* box : {&e.location, &e.delivery, &e.city, &e.zip})
    if (!box->trimmed().isEmpty()) return true;
  return false;
}

QString EmployeeEntryRules::noStateMessage() {
  return QStringLiteral(
      "A US address needs its state: choose it in \"US State\" on page 1.\rThe employee was "
      "not saved.");
}

QString EmployeeEntryRules::NameRefusal(const EmployeeEntry& e) {
  const std::pair<const QString*, const char*> boxes[] = {
      {&e.first, "First Name"}, {&e.middle, "Middle Name or Initial"}, {&e.last, "Last Name"}};
  // Only a name that cleaning would empty is refused: O'Neil passes, a lone apostrophe does not,
  // and a box of blanks counts as not filled in. The first refused box ends the check.
  for (const auto& [typed, box] : boxes)
    if (!typed->trimmed().isEmpty() && qv::shell::CleanEntryText(*typed) == kBlank)
      return QLatin1String(box) +
             QStringLiteral(
                 ": A name is stored without apostrophes, and this one holds nothing else.  "
                 "Type the name, or empty the box.");
  return {};
}

QString EmployeeEntryRules::FigureRefusal(const EmployeeEntry& e) {
  using qv::shell::ReadTypedAmount;
  using qv::shell::ReadTypedRate;
  // Each box by the rule of its figure, named as its page labels it; the first refused one.
  const auto amountBox = [](const QString& text, const QString& box) {
    return ReadTypedAmount(text, box).refusal;
  };
  const auto rateBox = [](const QString& text, const QString& box) {
    return ReadTypedRate(text, box).refusal;
  };
  // The split into rates and amounts has to match the use of rate() and amount() in toRecord;
  // otherwise a box would be checked by one rule and stored by another.
  const std::pair<QString, QString> rates[] = {
      {e.fedAllow, QStringLiteral("Under 17 W/H Allowances")},
      {e.hourlyRate, QStringLiteral("Hourly Rate")},
      {e.ot1, QStringLiteral("1 Ovtime Factor")},
      {e.ot2, QStringLiteral("2 Ovtime Factor")},
      {e.salary, QStringLiteral("Salary")},
      {e.perUnit, QStringLiteral("Rate Per Unit")},
      {e.stateAllow, QStringLiteral("State Allowances")},
      {e.local1Allow, QStringLiteral("Local Allowances")},
      {e.local2Allow, QStringLiteral("Local Allowances")}};
  for (const auto& [text, box] : rates)
    if (const QString why = rateBox(text, box); !why.isEmpty()) return why;
  const std::pair<QString, QString> amounts[] = {
      {e.fedAdd, QStringLiteral("Adjust +/- Per Check In $ Fed")},
      {e.stateAdd, QStringLiteral("Additional State Withholding")},
      {e.local1Add, QStringLiteral("Additional Local Withholding")},
      {e.local2Add, QStringLiteral("Additional Local Withholding")}};
  for (const auto& [text, box] : amounts)
    if (const QString why = amountBox(text, box); !why.isEmpty()) return why;
  for (int i = 0; i < EmployeeEntry::Lines; ++i) {
    const QString line = QStringLiteral(" (line %1)").arg(i + 1);
    const auto& w = e.wageLines[i];
    // All three boxes of the line are read before the first answer is looked at, so the order of
    // this list decides which refusal the user sees: rate, hours, then units.
    for (const QString& why : {rateBox(w.rate, QStringLiteral("Rate") + line),
                               amountBox(w.hours, QStringLiteral("Hours") + line),
                               amountBox(w.units, QStringLiteral("Units") + line)})
      if (!why.isEmpty()) return why;
    const auto& d = e.deductions[i];
    for (const QString& why : {amountBox(d.units, QStringLiteral("Deduction Units") + line),
                               amountBox(d.weight, QStringLiteral("Deduction Weight") + line),
                               amountBox(d.amount, QStringLiteral("Deduction Amount") + line)})
      if (!why.isEmpty()) return why;
  }
  return {};
}

std::optional<qv::basic::Date> EmployeeEntryRules::boxDate(const QString& text) {
  QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  const bool digits = qv::basic::AllDigits09(t);
  // A date typed as bare digits is split after the second and fourth: 07041976 becomes 07/04/1976
  // and 070476 becomes 07/04/76. Any other count of digits is taken as no date and does not reach
  // the parser.
  if (digits && t.size() == 8)
    t = t.left(2) + QLatin1Char('/') + t.mid(2, 2) + QLatin1Char('/') + t.mid(4);
  else if (digits && t.size() == 6)
    t = t.left(2) + QLatin1Char('/') + t.mid(2, 2) + QLatin1Char('/') + t.mid(4);
  else if (digits)
    return std::nullopt;
  const auto d = qv::basic::parseTypedDate(s8(t));
  // Unreadable text gives no date, just as an empty box does. A caller that must tell the two
  // apart has to look at the text itself.
  if (!d) return std::nullopt;
  return d->dateOnly();
}

QString EmployeeEntryRules::shownDate(const std::optional<qv::basic::Date>& date) {
  // 4 July 1976 is shown as "07, 04, 1976". The commas keep boxDate from taking it for bare
  // digits, so it goes to parseTypedDate when the employee is saved again.
  return date ? q(qv::basic::Format(*date, "mm, dd, yyyy")) : QString();
}

// Expects an entry that was checked and prepared: the mailing lines are copied, not composed, and
// nothing is refused here.
EmployeeRecord EmployeeEntryRules::toRecord(const EmployeeEntry& e) {
  EmployeeRecord r;
  r.id = static_cast<long long>(std::llround(std::fabs(number(e.number))));
  // Names reach the file as every typed name does: without apostrophes or leading blanks.
  r.first = qv::shell::CleanEntryText(e.first);
  r.last = qv::shell::CleanEntryText(e.last);
  r.middle = qv::shell::CleanEntryText(e.middle);
  r.composeNames();
  r.address1 = blanked(e.mailingLines[0]);
  r.address2 = blanked(e.mailingLines[1]);
  r.address3 = blanked(e.mailingLines[2]);
  r.address4 = blanked(e.mailingLines[3]);
  r.ssn = blanked(e.ssn);
  r.ins = blanked(e.ins);
  r.phone = blanked(e.phone);
  r.umpCode = blanked(e.umpCode);
  r.locationAddress = blanked(e.location);
  r.deliveryAddress = blanked(e.delivery);
  r.city = blanked(e.city);
  // Padding before cutting makes the code two characters long whatever the box holds: "MI -
  // MICHIGAN" gives MI, an empty box two blanks.
  r.state = (e.state + kTwoBlanks).left(2);
  r.zip = blanked(e.zip);
  r.zipExtension = blanked(e.zipExtension);
  r.foreignState = blanked(e.foreignState);
  r.foreignPostalCode = blanked(e.foreignPostalCode);
  r.countryCode = (e.country + kTwoBlanks).left(2);
  // The name starts at place 5, after the code and its dash: "US - UNITED STATES" gives UNITED
  // STATES, while a bare code gives one blank.
  r.countryName = e.country.size() > 5 ? e.country.mid(5) : kBlank;
  // A negative value, such as the -1 of an option group without a choice, becomes the default here
  // and in the two groups below. A value of 0 or more is stored as it is.
  r.fedStatus = e.fedStatus < 0 ? EmployeeCodes::DefaultFedStatus : e.fedStatus;
  r.fedAllow = rate(e.fedAllow);
  r.fedAdd = amount(e.fedAdd);
  r.exemptFica = e.exemptFica;
  r.eic = e.eic < 0 ? EmployeeCodes::DefaultEic : e.eic;
  r.payCycle = e.payCycle < 0 ? EmployeeCodes::DefaultPayCycle : e.payCycle;
  r.hourlyRate = rate(e.hourlyRate);
  r.ot1 = rate(e.ot1);
  r.ot2 = rate(e.ot2);
  r.salary = rate(e.salary);
  r.perUnit = rate(e.perUnit);
  r.stateTaxTable = blanked(e.stateTable);
  r.stateAllow = rate(e.stateAllow);
  r.stateAdd = amount(e.stateAdd);
  r.local1TaxTable = blanked(e.local1Table);
  r.local1Allow = rate(e.local1Allow);
  r.local1Add = amount(e.local1Add);
  r.local2TaxTable = blanked(e.local2Table);
  r.local2Allow = rate(e.local2Allow);
  r.local2Add = amount(e.local2Add);
  r.active = e.active;
  // The places of w2 are fixed here and in fromRecord. Both must keep the same order, or a flag
  // would change its meaning between loading and saving.
  r.statutory = e.w2[0];
  r.deceased = e.w2[1];
  r.pensionPlan = e.w2[2];
  r.legalRep = e.w2[3];
  r.deferredCompensation = e.w2[4];
  r.dob = boxDate(e.birthday);
  r.doh = boxDate(e.hireDate);
  for (int i = 0; i < EmployeeEntry::Lines; ++i) {
    // The place i is stored with the line, and fromRecord uses it to put the line back where it
    // was.
    const auto& d = e.deductions[i];
    if (d.deduction != kBlank && !d.deduction.isEmpty())
      r.deductions.push_back({i, d.deduction, amount(d.units), amount(d.weight), amount(d.amount)});
    const auto& w = e.wageLines[i];
    // An emptied labor-code box counts as no labor code: a line without one is not stored.
    if (w.payType != kBlank && !w.payType.isEmpty() && w.laborCode != kBlank &&
        !w.laborCode.isEmpty())
      r.wageLines.push_back({i, w.payType, w.laborCode, rate(w.rate), amount(w.hours),
                             amount(w.units), blanked(w.typeofPay)});
  }
  return r;
}

EmployeeEntry EmployeeEntryRules::fromRecord(const EmployeeRecord& r) {
  return fromRecord(r, Lists());
}

EmployeeEntry EmployeeEntryRules::fromRecord(const EmployeeRecord& r, const Lists& lists) {
  EmployeeEntry e;
  e.number = QString::number(r.id);
  e.lastMirror = r.last;
  e.first = r.first;
  e.middle = r.middle;
  e.last = r.last;
  e.name = composedName(r.first, r.middle, r.last);
  e.mailingLines = {r.address1, r.address2, r.address3, r.address4};
  e.ssn = r.ssn;
  e.ins = r.ins;
  e.phone = r.phone;
  e.umpCode = r.umpCode;
  e.location = r.locationAddress;
  e.delivery = r.deliveryAddress;
  e.city = r.city;
  e.zip = r.zip;
  e.zipExtension = r.zipExtension;
  e.foreignState = r.foreignState;
  e.foreignPostalCode = r.foreignPostalCode;
  // A stored value outside its options leaves the cleared screen's choice.
  e.fedStatus = EmployeeCodes::knownFedStatus(r.fedStatus);
  e.eic = EmployeeCodes::knownEic(r.eic);
  e.payCycle = EmployeeCodes::knownPayCycle(r.payCycle);
  e.fedAllow = plain(r.fedAllow);
  e.fedAdd = formatted(r.fedAdd, "0.00");
  e.exemptFica = r.exemptFica;
  e.hourlyRate = formatted(r.hourlyRate, "0.0000");
  e.ot1 = formatted(r.ot1, "0.0");
  e.ot2 = formatted(r.ot2, "0.0");
  e.salary = formatted(r.salary, "0.0000");
  e.perUnit = formatted(r.perUnit, "0.0000");
  e.stateTable = r.stateTaxTable;
  e.stateAllow = plain(r.stateAllow);
  e.stateAdd = formatted(r.stateAdd, "0.00");
  e.local1Table = r.local1TaxTable;
  e.local1Allow = plain(r.local1Allow);
  e.local1Add = formatted(r.local1Add, "0.00");
  e.local2Table = r.local2TaxTable;
  e.local2Allow = plain(r.local2Allow);
  e.local2Add = formatted(r.local2Add, "0.00");
  e.w2 = {r.statutory, r.deceased, r.pensionPlan, r.legalRep, r.deferredCompensation};
  e.active = r.active;
  e.birthday = shownDate(r.dob);
  e.hireDate = shownDate(r.doh);
  // The stored line number indexes a fixed array, so one outside 0 to 9 is passed over, here and
  // for the wage lines. Of two rows with the same number, the later one stays.
  for (const auto& d : r.deductions)
    if (d.lineNum >= 0 && d.lineNum < EmployeeEntry::Lines)
      e.deductions[d.lineNum] = {d.type, formatted(d.units, "0.00"), formatted(d.weight, "0.00"),
                                 formatted(d.amount, "0.00")};
  for (const auto& w : r.wageLines)
    if (w.lineNum >= 0 && w.lineNum < EmployeeEntry::Lines)
      e.wageLines[w.lineNum] = {w.type,
                                w.laborCode,
                                formatted(w.rate, "0.0000"),
                                formatted(w.hours, "0.00"),
                                formatted(w.units, "0.00"),
                                w.typeofPay};

  // The state and country boxes show their list entries; a code the lists do not have is
  // shown as it is, so that a later save keeps it.
  e.state = r.state;
  twoBlanksIfEmpty(e.state);
  // The lookup below takes two characters, so a single one is filled up with a blank.
  if (e.state.size() == 1) e.state += kBlank;
  // Two blanks mean no state and are not looked up, and the lookup is tested first because a
  // caller may pass none. The country below follows the same steps.
  if (e.state != kTwoBlanks && lists.stateEntry)
    if (const auto entry = lists.stateEntry(e.state.left(2))) e.state = *entry;
  e.country = r.countryCode;
  twoBlanksIfEmpty(e.country);
  if (e.country.size() == 1) e.country += kBlank;
  if (e.country != kTwoBlanks && lists.countryEntry)
    if (const auto entry = lists.countryEntry(e.country.left(2))) e.country = *entry;
  // Comes after the lookup, so only a record without a country code is given the first country of
  // the list; an unlisted code stays in the box.
  if (e.country == kTwoBlanks) e.country = lists.firstCountry;
  return e;
}

}  // namespace qv::payroll
