#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

#include "platform/forms/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv::db {
class Database;
}
namespace qv::forms {
class ListBox;
}

namespace qv::reports {

// "Synchronize Vendor Data for Vendors With the Same Name and Different Extensions": for each
// vendor name whose rows disagree, one value per address field and federal ID, written to every
// row of the name.
class CheckingAddresses : public qv::forms::Form {
  Q_OBJECT

 public:
  CheckingAddresses();
  ~CheckingAddresses() override;

  static QString noVendorsMessage() {
    return QStringLiteral("There are no Vendors to Synchronize");
  }

  qv::forms::ListBox* vendorList;      // "Vendors to Synchronize"
  qv::forms::ListBox* valueList;       // the values of the field being edited
  std::vector<QLabel*> captionLabels;  // 0, 1 titles; 2 to 8 the box labels; 9 to 12 the steps
  std::vector<QLineEdit*> fieldBoxes;  // 0 the name, 1 to 6 the fields
  QPushButton* updateButton;
  QPushButton* exitButton;

  // True when the label of box k (1 to 6) shows that the rows disagree.
  bool disagrees(int box) const { return red_[static_cast<size_t>(box)]; }

  void List1_Click();
  void List2_Click();
  void cUpdate_Click();
  void cExit_Click();

 protected:
  void load() override;
  void onUnload() override;
  void exitByWindowBox() override;

 private:
  bool FindVendorsToSynchronize();
  void boxGotFocus(int box);
  void boxLostFocus(int box);
  void setBoxesVisible(bool visible);
  void setRed(int box, bool red);

  std::shared_ptr<qv::db::Database> books_;
  std::array<QStringList, 6> choices_;
  std::array<bool, 7> red_{};
  int currentBox_ = 1;
};

}  // namespace qv::reports
