#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "payroll/setup/PayrollDistribution.h"
#include "platform/basic/Money.h"

namespace qv::payroll {

// A labor code as the labor-code screen holds it.
struct LaborCode {
  QString code;
  bool active = true;
  QString typeofPay;
  QString pmtType;
  PayrollDistribution::Key key;
  qv::basic::FourPlaces amount;    // the default rate
  qv::basic::Money units, weight;  // the default hours and units
  bool excludeFederal = false, excludeState = false, excludeFica = false;
  bool exemptFed940 = false, exemptState940 = false;
  bool showBox14 = false;
};

// A deduction as the deduction screen holds it.
struct Deduction {
  QString name;
  bool active = true;
  QString typeofDeduction;
  PayrollDistribution::Key key;
  qv::basic::Money units, weight, amount;
  bool exemptFederal = false, exemptState = false, exemptFica = false;
  bool exemptFed940 = false, exemptState940 = false;
  bool showBox14 = false;
};

// The labor codes and deductions of a company's payroll database. Names are looked up as the
// database compares text (without regard to case) and reach SQL bound; every save is one
// transaction.
class PayrollCodes {
 public:
  static const QStringList& laborCategories();
  static const QStringList& laborExplanations();
  static const QStringList& payMethods();
  static const QStringList& deductionTypes();
  static const QStringList& deductionExplanations();
  static constexpr int NameLength = 30;

  // Adds C941, C943 and PmtType to an older LaborCodes table.
  static void UpgradeLaborCodes(const QString& payrollDbPath);
  static QStringList laborCodeNames(const QString& payrollDbPath);
  static std::optional<LaborCode> loadLaborCode(const QString& payrollDbPath, const QString& code);
  // Stores the code (a new row, or the stored row of that name, as the books compare names,
  // rewritten under its stored name), with ShowBox13 from the category and C941/C943 from the
  // entity's type of business in the books.
  static void saveLaborCode(const QString& payrollDbPath, const QString& booksDbPath,
                            const LaborCode& code);
  // Why the code can only be hidden: named by an employee's standing lines or by a line of a
  // stored paycheck. None when it can be deleted.
  static std::optional<QString> laborCodeInUse(const QString& payrollDbPath, const QString& code);
  static void deleteLaborCode(const QString& payrollDbPath, const QString& code);

  static QStringList deductionNames(const QString& payrollDbPath);
  static std::optional<Deduction> loadDeduction(const QString& payrollDbPath, const QString& name);
  static void saveDeduction(const QString& payrollDbPath, const Deduction& deduction);
};

}  // namespace qv::payroll
