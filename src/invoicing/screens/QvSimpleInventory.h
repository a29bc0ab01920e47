#pragma once

#include <memory>

#include "invoicing/ItemFile.h"
#include "platform/forms/Form.h"

class QLabel;
class QPushButton;

namespace qv::forms {
class ListBox;
class TextBox;
}  // namespace qv::forms

namespace qv::invoicing {

// The services and inventory items: an item is added or changed by its description.
class QvSimpleInventory : public qv::forms::Form {
  Q_OBJECT

 public:
  QvSimpleInventory();
  ~QvSimpleInventory() override;

  static QString caption(const QString& company);

  qv::forms::TextBox* descriptionBox;   // Text1
  qv::forms::TextBox* unitsBox;         // Text2
  qv::forms::TextBox* priceBox;         // Text9
  QLabel* taxableToggle;                // Label2
  qv::forms::TextBox* findBox;          // Text4
  qv::forms::ListBox* itemList;         // List1
  qv::forms::ListBox* descriptionList;  // List2 (hidden)
  QPushButton* updateButton;            // Command3
  QPushButton* clearButton;             // Command5
  QPushButton* deleteButton;            // Command4
  QPushButton* exitButton;              // Command1

  void pick(int index);
  void toggleTaxable();
  void update();
  void remove();
  void clear();
  void exit();

 protected:
  void load() override;
  void exitByWindowBox() override { exit(); }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fillItemList();
  void clearEntry(const QString& price);
  std::unique_ptr<ItemFile> items_;
};

}  // namespace qv::invoicing
