#pragma once

#include <memory>
#include <vector>

#include "invoicing/CustomerFile.h"
#include "platform/forms/Form.h"
#include "platform/forms/UnsavedWork.h"

class QLabel;
class QPushButton;

namespace qv::forms {
class ListBox;
class TextBox;
}  // namespace qv::forms

namespace qv::invoicing {

// The customer accounts: the screen gives the numbers out; saving a customer brings its
// documents' copies of name and address up to date, deleting one takes its documents.
class QvSimpleCustomer : public qv::forms::Form {
  Q_OBJECT

 public:
  enum class Mode { List, Add };

  QvSimpleCustomer();
  ~QvSimpleCustomer() override;

  static QString caption(const QString& company);
  static QString instructions();
  static QString notACustomerMessage();

  qv::forms::TextBox* accountBox;               // Text2 (display only)
  std::vector<qv::forms::TextBox*> entryBoxes;  // Text1(0) name, Text1(1..3) address
  qv::forms::ListBox* customerList;             // List1
  qv::forms::ListBox* accountList;              // List2 (hidden)
  QPushButton *addButton, *updateButton, *cancelButton, *deleteButton, *exitButton;

  Mode mode() const { return mode_; }

  void pick(int index);
  void add();
  void update();
  void cancel();
  void remove();
  void exit();

 protected:
  void load() override;
  bool entryInProgress() const override { return work_.typed(); }
  void exitByWindowBox() override { exit(); }

 private:
  void fillCustomerList();
  void blankEntry();
  // The number in the account box; nothing when the box holds none.
  std::optional<long> shownAccount() const;

  std::unique_ptr<CustomerFile> customers_;
  Mode mode_ = Mode::List;
  // The name and address as shown: what was typed over them is asked about before another
  // customer is shown.
  qv::forms::UnsavedWork work_;
};

}  // namespace qv::invoicing
