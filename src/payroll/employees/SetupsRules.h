#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qv::payroll {

// What the employee setup screen reads for its lists, and the rules of its single boxes that
// need no widget: the composed W-2 name, the pay-type rate rules and the tax-table check made
// when the screen is left. Names and codes reach SQL bound.
class SetupsRules {
 public:
  // The pay types of a standing wage line, " Blank" first.
  static const QStringList& payTypes();

  struct LaborChoice {
    QString code;
    QString typeofPay;
  };
  // The active labor codes, by code, with their W-2 category.
  static std::vector<LaborChoice> laborCodeChoices(const QString& payrollDbPath);
  // The active deductions, by name.
  static QStringList deductionChoices(const QString& payrollDbPath);
  struct TaxTableChoices {
    QStringList state;
    QStringList local;
  };
  // The state and the local tax tables of the tax database, in its sort order.
  static TaxTableChoices taxTableChoices(const QString& taxDbPath);
  // The country and state entries: the code, " - " and the name, in capitals; the US first.
  static QStringList countryEntries(const QString& taxDbPath);
  static QStringList stateEntries(const QString& taxDbPath);
  // The entry of a two-letter code (compared without regard to case); none when unknown.
  static std::optional<QString> countryEntry(const QString& taxDbPath, const QString& code);
  static std::optional<QString> stateEntry(const QString& taxDbPath, const QString& code);

  struct PickerRow {
    long long id = 0;
    QString firstLast;
    QString lastFirst;
  };
  // Every employee, active or not.
  static std::vector<PickerRow> employees(const QString& payrollDbPath);
  // The employee numbers of an employee chosen by a picker's text; none when no row has it.
  static std::optional<long long> employeeByFirstLast(const QString& payrollDbPath,
                                                      const QString& name);
  static std::optional<long long> employeeByLastFirst(const QString& payrollDbPath,
                                                      const QString& name);

  // The page-2 name from the three W-2 name boxes: the parts that are not one blank, joined
  // by one blank, leading blanks dropped; one blank when nothing is left.
  static QString composeFullName(const QString& first, const QString& middle, const QString& last);

  // What choosing a pay type does to its line, from the page's base boxes as they stand.
  struct LineChange {
    std::optional<QString> rate;
    std::optional<QString> units;
    bool blanked = false;  // " Blank": the whole line is emptied
    QString refusal;       // an overtime rate no rate holds: the rate is left as it is
  };
  struct BaseRates {
    QString hourly, overtime1, overtime2, salary, perUnit;
  };
  static LineChange payTypeChosen(const QString& payType, const BaseRates& base);

  // The number a box's text begins with, 0 without one: the employee number looked up.
  static double leadingNumber(const QString& text);
  // The text in the pattern ("0.00", "0.0", "0.0000") when it is a number, read as a typed
  // amount ("1,500" is 1500) to the cent for "0.00", to four places otherwise; as it is when it
  // is no number or one too large to be kept.
  static QString formatted(const QString& text, const char* pattern);

  // Tidies the stored state and local table names of every employee (an empty text, "Blank"
  // and " Blank" become one blank; committed at once) and returns every table still named by
  // an employee that the tax database no longer has: the state tables first, then the first
  // and the second local tables, each name once.
  static QStringList EmployeeTaxTableCheck(const QString& payrollDbPath, const QString& taxDbPath);
  // The message for the missing tables; empty when none is missing.
  static QString missingTablesMessage(const QStringList& missing);
};

}  // namespace qv::payroll
