// The employee entry rules: number, SSN, mailing lines, the normalisation before a save, and
// the boxes a stored employee is shown in.

#include "payroll/employees/EmployeeEntryRules.h"

#include <gtest/gtest.h>

#include "payroll/Figures.h"
#include "payroll/PayrollFolder.h"

namespace {

using namespace qv::test::figures;

using qv::payroll::EmployeeEntry;
using qv::payroll::EmployeeEntryRules;
using qv::payroll::EmployeeRecord;
using Rules = EmployeeEntryRules;

// Checks the rules between the text typed in the employee boxes and the stored record. An
// EmployeeEntry of strings goes through NormaliseEmployeeEntries, which rewrites it in place and
// returns messages, then through toRecord, which turns the text into typed fields; fromRecord
// takes the way back. The order matters: rounding, moving lines up and removing blank choices
// happen in the normalisation, before the record is made. The rules for SSN, dates, mailing lines
// and a missing state are called directly, and the next free number comes from a payroll file. The
// single blank here is the form an empty text is stored in.
const QString kBlank = QStringLiteral(" ");

// The smallest entry the save rules are tried on: a number and a name, with the other boxes at
// their defaults. A test changes just the boxes it is about, so a message or a changed value comes
// from that change.
EmployeeEntry named() {
  EmployeeEntry e;
  e.number = QStringLiteral("1");
  e.first = QStringLiteral("JOHN");
  e.last = QStringLiteral("DOE");
  e.name = QStringLiteral("JOHN DOE");
  return e;
}

TEST(EmployeeEntryRulesTest, NumberBecomesAWholePositiveNumber) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  // A minus sign is dropped (-5 gives 5), a fraction is rounded and not cut off (3.7 gives 4), and
  // text without a number, a blank and an empty box all fall back to 1.
  for (const Case& c : {Case{"abc", "1"}, Case{"-5", "5"}, Case{"3.7", "4"}, Case{" ", "1"},
                        Case{"", "1"}, Case{"12", "12"}}) {
    EmployeeEntry e = named();
    e.number = QString::fromLatin1(c.typed);
    Rules::NormaliseEmployeeEntries(e);
    EXPECT_EQ(e.number, QLatin1String(c.stored)) << c.typed;
  }
}

// A look-up must not land on another employee, so nothing is repaired here: where the save turns
// -5 into 5 and 3.7 into 4, the look-up of -3 or 2.5 gives no number at all.
TEST(EmployeeEntryRulesTest, TypedLookUpNumberIsExact) {
  // Zero is refused along with the negative numbers; the lowest number that can be looked up is 1.
  for (const char* none : {"", " ", "0", "abc", "2.5", "-3"})
    EXPECT_FALSE(Rules::typedEmployeeNumber(QString::fromLatin1(none))) << none;
  EXPECT_EQ(*Rules::typedEmployeeNumber(QStringLiteral("7")), 7);
  // Blanks around the digits are the one thing forgiven.
  EXPECT_EQ(*Rules::typedEmployeeNumber(QStringLiteral(" 12 ")), 12);
  EXPECT_EQ(Rules::noEmployeeMessage(5), QStringLiteral("There is no employee with the number 5."));
}

// Dashes go in after the third and fifth digit, and just when the text is nine digits once the
// blanks around it are gone. Other text is left as typed, so an unfinished or unusual number is
// not lost.
TEST(EmployeeEntryRulesTest, SsnForm) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  // The length alone does not decide: 12345678a has nine characters but keeps its form because of
  // the letter. A number that already has its dashes passes unchanged, so formatting twice does no
  // harm. Empty text and a run of blanks both become one blank.
  for (const Case& c : {Case{"123456789", "123-45-6789"}, Case{" 123456789  ", "123-45-6789"},
                        Case{"12345678", "12345678"}, Case{"", " "}, Case{"   ", " "},
                        Case{"123-45-6789", "123-45-6789"}, Case{"12345678a", "12345678a"}})
    EXPECT_EQ(Rules::FormatEmployeeSSN(QString::fromLatin1(c.typed)), QLatin1String(c.shown))
        << c.typed;
}

// Starts from a null string: the format makes it one blank, and that blank must come through the
// normalisation and toRecord unchanged, not turn into an empty string or a pair of dashes.
TEST(EmployeeEntryRulesTest, EmptySsnIsStoredEmpty) {
  EmployeeEntry e = named();
  e.ssn = Rules::FormatEmployeeSSN(QString());
  Rules::NormaliseEmployeeEntries(e);
  EXPECT_EQ(Rules::toRecord(e).ssn, kBlank);
}

// Composes the four printed lines from the separate address boxes. Location and delivery come
// first, then the city line, then the country, and a blank part takes no line: what follows it
// moves up and the rest is filled with single blanks.
TEST(EmployeeEntryRulesTest, MailingLines) {
  struct Case {
    const char *location, *delivery, *city, *state, *zip, *ext, *fstate, *fpostal, *country;
    std::array<const char*, 4> lines;
  };
  const Case cases[] = {
      {" ",
       "PO BOX 9",
       "MASON",
       "MI - MICHIGAN",
       "48854",
       "1234",
       " ",
       " ",
       "US - UNITED STATES",
       {"PO BOX 9", "MASON, MI  48854-1234", " ", " "}},
      {"ROOM 4",
       " ",
       "MASON",
       "MI - MICHIGAN",
       "48854",
       " ",
       " ",
       " ",
       "US - UNITED STATES",
       {"ROOM 4", "MASON, MI  48854", " ", " "}},
      {"ROOM 4",
       "PO BOX 9",
       "TORONTO",
       "  ",
       " ",
       " ",
       "ON",
       "M5V 2T6",
       "CA - CANADA",
       {"ROOM 4", "PO BOX 9", "TORONTO, ON  M5V 2T6", "CANADA"}},
      // A blank country composes a foreign line 3 and no country line.
      {" ",
       " ",
       "MASON",
       "MI - MICHIGAN",
       "48854",
       " ",
       "ON",
       "K1A",
       "  ",
       {"MASON, ON  K1A", " ", " ", " "}},
      {"", "", "", "", "", "", "", "", "US - UNITED STATES", {" ,      ", " ", " ", " "}},
  };
  for (const Case& c : cases) {
    // No name or number is needed here, as the lines are made from the address boxes alone.
    EmployeeEntry e;
    e.location = QString::fromLatin1(c.location);
    e.delivery = QString::fromLatin1(c.delivery);
    e.city = QString::fromLatin1(c.city);
    e.state = QString::fromLatin1(c.state);
    e.zip = QString::fromLatin1(c.zip);
    e.zipExtension = QString::fromLatin1(c.ext);
    e.foreignState = QString::fromLatin1(c.fstate);
    e.foreignPostalCode = QString::fromLatin1(c.fpostal);
    e.country = QString::fromLatin1(c.country);
    Rules::EmployeeMailingLines(e);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(e.mailingLines[i], QLatin1String(c.lines[i])) << c.city << " line " << i;
  }
}

// The state is missing when the country is the US, the state box is blank and some other part of
// the address is filled. With no address at all nothing is asked for, and neither is it for
// another country or a blank one.
TEST(EmployeeEntryRulesTest, AUsAddressNeedsItsState) {
  struct Case {
    const char* country;
    const char* state;
    const char* city;
    const char* zip;
    bool missing;
  };
  // City and ZIP are blanked in turn in the first three rows to show that either one is enough to
  // ask for a state. The TORONTO and the blank country rows differ from them in the country and
  // expect no complaint.
  const Case cases[] = {
      {"US - UNITED STATES", "  ", "MASON", "48854", true},
      {"US - UNITED STATES", "", " ", "48854", true},
      {"US - UNITED STATES", "  ", "MASON", " ", true},
      {"US - UNITED STATES", "MI - MICHIGAN", "MASON", "48854", false},
      {"US - UNITED STATES", "  ", " ", " ", false},  // no address at all
      {"CA - CANADA", "  ", "TORONTO", " ", false},
      {"  ", "  ", "MASON", "48854", false},
  };
  for (const Case& c : cases) {
    // The rows look much alike, so the trace puts all four inputs into a failure message.
    SCOPED_TRACE(std::string(c.country) + "/" + c.state + "/" + c.city + "/" + c.zip);
    EmployeeEntry e = named();
    e.country = QString::fromLatin1(c.country);
    e.state = QString::fromLatin1(c.state);
    e.city = QString::fromLatin1(c.city);
    e.zip = QString::fromLatin1(c.zip);
    EXPECT_EQ(Rules::stateMissing(e), c.missing);
  }
  // A delivery address alone also counts as an address. The country is not set here, so the result
  // also shows that a new entry starts out as a US one with a blank state.
  EmployeeEntry delivered = named();
  delivered.delivery = QStringLiteral("4120 COUNTY ROAD 12");
  EXPECT_TRUE(Rules::stateMissing(delivered));
}

// Number boxes are rewritten with the decimals of their kind: two for money and allowances, one
// for the overtime factors, four for the rate per unit. Texts longer than their field are cut to
// its length.
TEST(EmployeeEntryRulesTest, NumberBoxesAndLengths) {
  EmployeeEntry e = named();
  e.fedAdd = kBlank;
  e.fedAllow = QStringLiteral("2");
  e.stateAdd = QStringLiteral("-12.5");
  e.ot1 = QStringLiteral("1.75");
  e.perUnit = QStringLiteral("1.23456");
  // Text that is no number counts as zero, as a blank does in fedAdd above; the save goes on.
  e.hourlyRate = QStringLiteral("seven");
  // Sixteen characters for a field of 14, then 35 for a field of 30 and six for a ZIP of five. The
  // front part is kept in each of the three.
  e.phone = QStringLiteral("0123456789ABCDEF");
  e.umpCode = QString(35, QLatin1Char('U'));
  e.zip = QStringLiteral("488541");
  // Rounding, zeroing and cutting are done without telling the user: the list of messages stays
  // empty.
  EXPECT_TRUE(Rules::NormaliseEmployeeEntries(e).isEmpty());
  EXPECT_EQ(e.fedAdd, QStringLiteral("0.00"));
  EXPECT_EQ(e.fedAllow, QStringLiteral("2.00"));
  EXPECT_EQ(e.stateAdd, QStringLiteral("-12.50"));
  // 1.75 has one decimal too many and rounds up to 1.8; in the same way 1.23456 becomes 1.2346.
  EXPECT_EQ(e.ot1, QStringLiteral("1.8"));
  EXPECT_EQ(e.perUnit, QStringLiteral("1.2346"));
  EXPECT_EQ(e.hourlyRate, QStringLiteral("0.00"));
  EXPECT_EQ(e.phone, QStringLiteral("0123456789ABCD"));
  EXPECT_EQ(e.umpCode, QString(30, QLatin1Char('U')));
  EXPECT_EQ(e.zip, QStringLiteral("48854"));
  // The record is made from the rewritten text, so it holds the rounded 1.8 and 1.2346 and not the
  // figures first typed. What the user sees after the normalisation is what is stored.
  const EmployeeRecord r = Rules::toRecord(e);
  EXPECT_EQ(r.ot1, 1.8_r);
  EXPECT_EQ(r.perUnit, 1.2346_r);
  EXPECT_EQ(r.stateAdd, -12.5_m);
}

// Gaps between wage lines are closed by the normalisation and the lines keep their order:
// positions 0, 2 and 5 become 0, 1 and 2.
TEST(EmployeeEntryRulesTest, WageLinesMoveUp) {
  EmployeeEntry e = named();
  // The position is worked into the labor code and the rate, so a moved line can be recognised:
  // position 5 carries Code 5 and the rate 6.0000.
  for (int p : {0, 2, 5})
    e.wageLines[p] = {QStringLiteral("Hourly"),
                      QStringLiteral("Code %1").arg(p),
                      QStringLiteral("%1.0000").arg(p + 1),
                      QStringLiteral("40.00"),
                      QStringLiteral("0.00"),
                      QStringLiteral("Regular Labor Code")};
  // The lines are copied first because the normalisation moves them within the entry.
  const auto before = e.wageLines;
  Rules::NormaliseEmployeeEntries(e);
  EXPECT_EQ(e.wageLines[0], before[0]);
  EXPECT_EQ(e.wageLines[1], before[2]);
  EXPECT_EQ(e.wageLines[2], before[5]);
  // The positions left behind must be blanked, including the old 5. Otherwise the moved line would
  // be there twice and would be stored twice.
  for (int p = 3; p < 10; ++p) EXPECT_EQ(e.wageLines[p].payType, kBlank) << p;
  const EmployeeRecord r = Rules::toRecord(e);
  // Of the ten positions just the three filled ones reach the record. The size is asserted before
  // the third line is read.
  ASSERT_EQ(r.wageLines.size(), 3u);
  // The line number is the position after the move, 2, while the labor code still tells that the
  // line came from position 5.
  EXPECT_EQ(r.wageLines[2].lineNum, 2);
  EXPECT_EQ(r.wageLines[2].laborCode, QStringLiteral("Code 5"));
  EXPECT_EQ(r.wageLines[2].rate, 6_r);
}

// Wage lines and deductions are two separate lists of the record. The number of deductions must
// not depend on the number of wage lines, and deductions close their gaps as wage lines do.
TEST(EmployeeEntryRulesTest, DeductionsMoveUpAndAreStoredOnce) {
  EmployeeEntry e = named();
  // Six wage lines stand beside two deductions, so a deduction stored once per wage line would
  // give twelve and not two. The six are alike on purpose of the count below: equal lines are not
  // merged.
  for (int p = 0; p < 6; ++p)
    e.wageLines[p] = {QStringLiteral("Hourly"), QStringLiteral("Field Work"),
                      QStringLiteral("7.5000"), QStringLiteral("0.00"),
                      QStringLiteral("0.00"),   QStringLiteral("Regular Labor Code")};
  e.deductions[3] = {QStringLiteral("Health Insurance"), QStringLiteral("0.00"),
                     QStringLiteral("0.00"), QStringLiteral("25.00")};
  e.deductions[5] = {QStringLiteral("Retirement 401k"), QStringLiteral("0.00"),
                     QStringLiteral("0.00"), QStringLiteral("10.00")};
  Rules::NormaliseEmployeeEntries(e);
  const EmployeeRecord r = Rules::toRecord(e);
  ASSERT_EQ(r.deductions.size(), 2u);
  EXPECT_EQ(r.deductions[0].lineNum, 0);
  EXPECT_EQ(r.deductions[0].type, QStringLiteral("Health Insurance"));
  EXPECT_EQ(r.deductions[1].lineNum, 1);
  EXPECT_EQ(r.deductions[1].amount, 10_m);
  EXPECT_EQ(r.wageLines.size(), 6u);
}

// Picking the blank choice of a list is how a line or a tax table is taken out. Unlike a box that
// was empty from the start, each removal tells the user about it.
TEST(EmployeeEntryRulesTest, LinesAndTablesCodedBlankAreRemovedWithAMessage) {
  EmployeeEntry e = named();
  // The choice starts with a blank and is a different text from the single blank of an empty box.
  const QString blankChoice = QStringLiteral(" Blank");
  e.wageLines[0] = {QStringLiteral("Hourly"), blankChoice,         QStringLiteral("7.5"),
                    QStringLiteral("1"),      QStringLiteral("0"), QStringLiteral("x")};
  e.wageLines[1] = {blankChoice,         blankChoice,         QStringLiteral("1"),
                    QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("x")};
  e.wageLines[2] = {QStringLiteral("Salary"), QStringLiteral("Herd Manager"),
                    QStringLiteral("500"),    QStringLiteral("0"),
                    QStringLiteral("1"),      QStringLiteral("Regular Labor Code")};
  e.deductions[0].deduction = blankChoice;
  e.stateTable = blankChoice;
  e.local2Table = blankChoice;
  const QStringList messages = Rules::NormaliseEmployeeEntries(e);
  // Three wage messages, one deduction and two tax tables. The order is fixed: wage lines first,
  // then the deduction, the state table and the local table, which the indexes below depend on.
  ASSERT_EQ(messages.size(), 6);
  EXPECT_EQ(messages.count(Rules::blankWageLineMessage()), 3);
  EXPECT_EQ(messages[3], Rules::blankDeductionMessage());
  EXPECT_TRUE(messages[4].startsWith(QStringLiteral("I deleted the State Tax Table for")));
  EXPECT_TRUE(messages[5].startsWith(QStringLiteral("I deleted the Local Tax Table 2 for")));
  // The Salary line was third and is now first, since the two lines before it are gone. Position 1
  // must be blank again.
  EXPECT_EQ(e.wageLines[0].laborCode, QStringLiteral("Herd Manager"));
  EXPECT_EQ(e.wageLines[1].payType, kBlank);
  EXPECT_EQ(e.stateTable, kBlank);
  EXPECT_EQ(e.local2Table, kBlank);
  const EmployeeRecord r = Rules::toRecord(e);
  EXPECT_EQ(r.wageLines.size(), 1u);
  EXPECT_TRUE(r.deductions.empty());
  EXPECT_EQ(r.stateTaxTable, kBlank);
}

// A pay type without a labor code is neither removed nor reported by the normalisation; toRecord
// leaves it out. Compare the blank choice above, which is removed with a message.
TEST(EmployeeEntryRulesTest, ALineWithoutLaborCodeIsNotStored) {
  EmployeeEntry e = named();
  e.wageLines[0].payType = QStringLiteral("Hourly");
  e.wageLines[1] = {QStringLiteral("Salary"), QStringLiteral("Herd Manager"),
                    QStringLiteral("500"),    QStringLiteral("0"),
                    QStringLiteral("1"),      QString()};
  e.wageLines[2] = {QStringLiteral("Bonus"), QString(),           QStringLiteral("1"),
                    QStringLiteral("0"),     QStringLiteral("1"), QString()};
  Rules::NormaliseEmployeeEntries(e);
  const EmployeeRecord r = Rules::toRecord(e);
  ASSERT_EQ(r.wageLines.size(), 1u);
  EXPECT_EQ(r.wageLines[0].lineNum, 1);
  EXPECT_EQ(r.wageLines[0].typeofPay, kBlank);
}

// A year of four digits is taken as it stands; a year of two digits has its century chosen.
// Separators may be missing, commas or slashes, and text that gives no real date gives none.
TEST(EmployeeEntryRulesTest, BoxDatesKeepTheirCentury) {
  struct Case {
    const char* text;
    int year, month, day;  // year 0: no date
  };
  // Two digits split the centuries: 25 is read as 2025 and 45 as 1945. A birth in 1925 therefore
  // needs all four digits, as in 03041925. Month 13 and February 29 of 2023, which is no leap
  // year, give no date, and neither does 0304, which lacks a year.
  for (const Case& c :
       {Case{"03, 04, 1925", 1925, 3, 4}, Case{"03041925", 1925, 3, 4}, Case{"030425", 2025, 3, 4},
        Case{"03/04/45", 1945, 3, 4}, Case{"12/31/2019", 2019, 12, 31}, Case{"", 0, 0, 0},
        Case{" ", 0, 0, 0}, Case{"13, 40, 2000", 0, 0, 0}, Case{"0304", 0, 0, 0},
        Case{"02, 29, 2023", 0, 0, 0}}) {
    const auto d = Rules::boxDate(QString::fromLatin1(c.text));
    // The zero year marks a row without a date; the loop moves on before d is read.
    if (!c.year) {
      EXPECT_FALSE(d) << c.text;
      continue;
    }
    ASSERT_TRUE(d) << c.text;
    EXPECT_EQ(d->year, c.year) << c.text;
    EXPECT_EQ(d->month, c.month) << c.text;
    EXPECT_EQ(d->day, c.day) << c.text;
  }
  // The shown form writes the year in full, so that boxDate reads it back to the same century:
  // this text is also the first row above.
  EXPECT_EQ(Rules::shownDate(qv::basic::Date{1925, 3, 4}), QStringLiteral("03, 04, 1925"));
  EXPECT_EQ(Rules::shownDate(std::nullopt), QString());
}

// Takes a record to the boxes, through the save rules and back, and expects the same record apart
// from two changes that the save makes. Formats differ on the way, but the figures behind them
// must not.
TEST(EmployeeEntryRulesTest, ShownAndStoredAgain) {
  EmployeeRecord r;
  r.id = 12;
  r.first = QStringLiteral("ANN");
  r.last = QStringLiteral("LEE");
  // The composed names must be filled before the final comparison, since toRecord composes them
  // too.
  r.composeNames();
  // The two address lines have to agree with the delivery address, city, state and ZIP below, or
  // the lines composed again from the boxes would differ.
  r.address1 = QStringLiteral("PO BOX 9");
  r.address2 = QStringLiteral("MASON, MI  48854");
  r.deliveryAddress = QStringLiteral("PO BOX 9");
  r.city = QStringLiteral("MASON");
  r.state = QStringLiteral("MI");
  r.zip = QStringLiteral("48854");
  r.ssn = QStringLiteral("123-45-6789");
  r.fedStatus = 2;
  r.fedAllow = 2_r;
  r.fedAdd = 5_m;
  r.payCycle = 26;
  r.hourlyRate = 12.5_r;
  r.ot1 = 1.5_r;
  r.stateTaxTable = QStringLiteral("Michigan");
  r.stateAllow = 2_r;
  r.dob = qv::basic::Date{1925, 3, 4};
  r.doh = qv::basic::Date{2019, 4, 1};
  // Line number 3 with nothing before it tests that the number chooses the position in the boxes.
  r.wageLines = {{3, QStringLiteral("Hourly"), QStringLiteral("Field Work"), 12.5_r, 40_m, 0_m,
                  QStringLiteral("Regular Labor Code")}};
  r.deductions = {{0, QStringLiteral("Health Insurance"), 0_m, 0_m, 25_m}};
  Rules::Lists lists;
  // A record holds the bare code, and the look-up supplies the full text of the list entry. An
  // unknown code gives no value.
  lists.stateEntry = [](const QString& code) -> std::optional<QString> {
    if (code == QLatin1String("MI")) return QStringLiteral("MI - MICHIGAN");
    return std::nullopt;
  };
  lists.countryEntry = [](const QString& code) -> std::optional<QString> {
    if (code == QLatin1String("US")) return QStringLiteral("US - UNITED STATES");
    return std::nullopt;
  };
  EmployeeEntry e = Rules::fromRecord(r, lists);
  EXPECT_EQ(e.state, QStringLiteral("MI - MICHIGAN"));
  // The record was given no country code; a new record counts as a US one.
  EXPECT_EQ(e.country, QStringLiteral("US - UNITED STATES"));
  EXPECT_EQ(e.name, QStringLiteral("ANN LEE"));
  EXPECT_EQ(e.hourlyRate, QStringLiteral("12.5000"));
  EXPECT_EQ(e.ot1, QStringLiteral("1.5"));
  // An allowance is shown without decimals here, although the normalisation writes 2.00 for the
  // same figure.
  EXPECT_EQ(e.fedAllow, QStringLiteral("2"));
  EXPECT_EQ(e.fedAdd, QStringLiteral("5.00"));
  EXPECT_EQ(e.birthday, QStringLiteral("03, 04, 1925"));
  EXPECT_EQ(e.hireDate, QStringLiteral("04, 01, 2019"));
  EXPECT_EQ(e.wageLines[3].rate, QStringLiteral("12.5000"));
  // Positions without a stored line get a blank pay type and a zero rate with its four decimals.
  EXPECT_EQ(e.wageLines[0].payType, kBlank);
  EXPECT_EQ(e.wageLines[0].rate, QStringLiteral("0.0000"));
  EXPECT_EQ(e.deductions[0].amount, QStringLiteral("25.00"));
  Rules::NormaliseEmployeeEntries(e);
  EmployeeRecord again = Rules::toRecord(e);
  // The save moves the wage line up and names the country.
  EXPECT_EQ(again.wageLines[0].lineNum, 0);
  // Undoes the two expected differences, the moved line and the country name taken from the list
  // entry, so that one comparison can cover the rest.
  again.wageLines[0].lineNum = 3;
  r.countryName = QStringLiteral("UNITED STATES");
  EXPECT_EQ(again, r);
}

// A state code that no list knows is shown as the bare code and goes back unchanged. The other
// codes fall back to a default: a blank country to the US, filing status 9 to 1 and pay cycle 0 to
// 52. Saving such an employee therefore changes the stored country code.
TEST(EmployeeEntryRulesTest, UnknownCodesAreShownAndKept) {
  EmployeeRecord r;
  r.state = QStringLiteral("ZZ");
  r.countryCode = QStringLiteral("  ");
  r.fedStatus = 9;
  r.payCycle = 0;
  // No lists are passed, so ZZ finds no entry; the full US text appears all the same.
  EmployeeEntry e = Rules::fromRecord(r);
  EXPECT_EQ(e.state, QStringLiteral("ZZ"));
  EXPECT_EQ(e.country, QStringLiteral("US - UNITED STATES"));
  EXPECT_EQ(e.fedStatus, 1);
  EXPECT_EQ(e.payCycle, 52);
  EXPECT_EQ(Rules::toRecord(e).state, QStringLiteral("ZZ"));
  EXPECT_EQ(Rules::toRecord(e).countryCode, QStringLiteral("US"));
}

// Apostrophes and the blank before the name are dropped by toRecord itself, as no normalisation
// runs here. The null middle name becomes one blank and adds no second blank to the composed name.
TEST(EmployeeEntryRulesTest, NamesAreStoredWithoutApostrophes) {
  EmployeeEntry e = named();
  e.first = QStringLiteral(" D'ARCY");
  e.last = QStringLiteral("O'BRIEN");
  e.middle = QString();
  const EmployeeRecord r = Rules::toRecord(e);
  EXPECT_EQ(r.first, QStringLiteral("DARCY"));
  EXPECT_EQ(r.last, QStringLiteral("OBRIEN"));
  EXPECT_EQ(r.middle, kBlank);
  // Composed from the cleaned first and last names; the JOHN DOE still in the name box has no
  // effect.
  EXPECT_EQ(r.firstLast, QStringLiteral("DARCY OBRIEN"));
}

// An empty date and a text that is no date both end as no date, without a substitute such as
// today.
TEST(EmployeeEntryRulesTest, UnknownDatesStayUnknown) {
  EmployeeEntry e = named();
  e.birthday = QString();
  e.hireDate = QStringLiteral("no date");
  Rules::NormaliseEmployeeEntries(e);
  const EmployeeRecord r = Rules::toRecord(e);
  EXPECT_FALSE(r.dob);
  EXPECT_FALSE(r.doh);
}

// Numbers depend on the employees already stored, so these checks need a payroll file in the test
// folder. It starts without employees, as the first expected number shows.
class EmployeeNumberTest : public qv::test::PayrollFolder {
 protected:
  void SetUp() override {
    // The override replaces the base set-up, which would not run without this call.
    PayrollFolder::SetUp();
    provideCompanyPayroll();
  }
  QString payroll() const { return qfile("Farm/CompanyPayroll.MDB"); }
};

// The next number is the highest one plus one, so gaps are not filled: after 1, 2 and 7 comes 8
// and not 3. A typed number that is still free is kept, even when it lies in a gap.
TEST_F(EmployeeNumberTest, NextAndCheck) {
  EXPECT_EQ(Rules::NextEmployeeNumber(payroll()), QStringLiteral("1"));
  for (long id : {1, 2, 7}) addEmployee(id, "X", qv::db::Value(" "));
  EXPECT_EQ(Rules::NextEmployeeNumber(payroll()), QStringLiteral("8"));
  auto check = Rules::EmployeeNumberCheck(payroll(), QStringLiteral("5"));
  EXPECT_EQ(check.number, QStringLiteral("5"));
  EXPECT_TRUE(check.message.isEmpty());
  // A number in use is not refused but exchanged for the next one, and the message tells the user.
  check = Rules::EmployeeNumberCheck(payroll(), QStringLiteral("2"));
  EXPECT_EQ(check.number, QStringLiteral("8"));
  EXPECT_EQ(
      check.message,
      QStringLiteral("This ID is already used.  I am changing the ID to the next unused ID."));
  // Text is first repaired to 1 as in a save, and the result is then checked like a typed 1.
  check = Rules::EmployeeNumberCheck(payroll(), QStringLiteral("x"));
  EXPECT_EQ(check.number, QStringLiteral("8"));  // "1" is taken
}

}  // namespace
