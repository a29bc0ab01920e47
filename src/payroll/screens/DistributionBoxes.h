#pragma once

#include <QObject>
#include <QString>

#include "payroll/PayrollDistribution.h"

class QWidget;

namespace qv::forms {
class ComboBox;
}

namespace qv::payroll {

// The four cascading boxes of a payroll code's ledger account (entity, account, enterprise,
// group) with the new-group dialogue, shared by the labor-code and deduction screens. Choosing
// an entity builds the account and enterprise lists, choosing an account builds the group list,
// and " ADD NEW GROUP" adds a group to the books (and to the accounts the adjustment rules link
// to it) at once.
class DistributionBoxes : public QObject {
  Q_OBJECT

 public:
  enum class Style { LaborCodes, Deductions };

  // The boxes are made on `parent` with the names given (entity, account, enterprise, group).
  DistributionBoxes(QWidget* parent, Style style, const char* entityName, const char* accountName,
                    const char* enterpriseName, const char* groupName);

  qv::forms::ComboBox* entityBox;
  qv::forms::ComboBox* accountBox;
  qv::forms::ComboBox* enterpriseBox;
  qv::forms::ComboBox* groupBox;

  void setBooks(const QString& booksDbPath);
  void fillEntities();
  PayrollDistribution::Key key() const;
  // Shows a stored key without rebuilding any list.
  void showKey(const PayrollDistribution::Key& key);
  void clear();

  void entityChosen();
  void accountChosen();
  void groupChosen();

 signals:
  // The deduction screen's " Blank" entity: the deduction's other settings are reset too.
  void startedOver();

 private:
  Style style_;
  QString books_;
};

}  // namespace qv::payroll
