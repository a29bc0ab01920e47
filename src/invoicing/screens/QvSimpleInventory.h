#pragma once

#include <memory>

#include "invoicing/ItemFile.h"
#include "platform/forms/Form.h"
#include "platform/forms/UnsavedWork.h"

class QCheckBox;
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

  qv::forms::TextBox* descriptionBox;  // Text1
  qv::forms::TextBox* unitsBox;        // Text2
  qv::forms::TextBox* priceBox;        // Text9
  // Label2: a check box whose text is what is stored, "Yes" or "No" (space or a click flips it).
  QCheckBox* taxableToggle;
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
  bool entryInProgress() const override { return work_.typed(); }
  void exitByWindowBox() override { exit(); }

 private:
  void fillItemList();
  void clearEntry(const QString& price);
  // Shows a stored taxability: ticked for anything but "No", its text as stored.
  void showTaxable(const QString& taxable);
  std::unique_ptr<ItemFile> items_;
  // The item as shown: what was typed over it is asked about before another item is shown.
  qv::forms::UnsavedWork work_;
};

}  // namespace qv::invoicing
