#pragma once

#include <QObject>
#include <QString>

#include "payroll/setup/PayrollDistribution.h"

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

  // Before a code is stored: a box the user must fill reads one blank when empty, and one left
  // blank is told with the message and takes the focus.
  static bool required(qv::forms::ComboBox* box, const QString& message);
  // The enterprise and group read one blank when empty, and the key must name the books' own
  // entity, account, enterprise and group; otherwise the user is told and false comes back.
  bool keyAccepted(const QString& booksDbPath);
  // Storing over another stored code (a cut name, a typed one) happens only when the user says
  // so; kind is "labor code" or "deduction".
  static bool replaceAllowed(const QString& kind, const QString& storedName,
                             const QString& loadedName);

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
