#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "books/LookupBalances.h"
#include "platform/forms/Form.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace qv::db {
class Database;
}
namespace qv::forms {
class ListBox;
}

namespace qv::books {

// The asset and liability look-up window: read-only balances per account key, for every
// entity or one. The figures are read when the window loads and again at each click in its
// list; showing it again shows them as they were.
class AL : public qv::forms::Form {
  Q_OBJECT

 public:
  AL();
  ~AL() override;

  qv::forms::ListBox* entityList;
  QLabel* assetsLabel;       // heading of the assets
  QLabel* liabilitiesLabel;  // heading of the liabilities
  QLabel* findingLabel;      // "Finding Totals for ..."
  QLabel* instructionLabel;
  QLabel* arrowLabel;
  QTableWidget* assetsGrid;
  QTableWidget* liabilitiesGrid;
  QPushButton* doneButton;

  void List1_Click();
  void Command1_Click();

  // The grids' column widths as fractions of a grid's width.
  static std::vector<double> columnShares();

 protected:
  void load() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void readFigures(const QString& entity);
  void setColumnWidths();

  std::shared_ptr<qv::db::Database> books_;
};

// Shows the window, loading it first when it is not loaded; the entry screens' " Load Lookup".
void ShowLookupWindow();

}  // namespace qv::books
