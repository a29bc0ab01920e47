#pragma once

#include <memory>
#include <vector>

#include "invoicing/OwnerSettings.h"
#include "platform/forms/Form.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace qv::forms {
class TextBox;
}

namespace qv::invoicing {

// The owner settings: the heading of invoices, the default tax rate, the invoice message and
// the statement due terms.
class QvSimpleOwner : public qv::forms::Form {
  Q_OBJECT

 public:
  // The due-term options.
  enum class Due { Days = 0, Months = 1 };

  QvSimpleOwner();
  ~QvSimpleOwner() override;

  static QString caption(const QString& company);
  static QString helpText();

  std::vector<qv::forms::TextBox*> headingBoxes;  // Text1 .. Text8
  qv::forms::TextBox* taxRateBox;                 // Text9
  qv::forms::TextBox* messageBox;                 // Text10
  std::vector<QRadioButton*> dueOptions;          // Option1(0), Option1(1)
  std::vector<qv::forms::TextBox*> dueBoxes;      // Text11(0) days, Text11(1) months
  std::vector<QLabel*> dueLabels;                 // Label3(0), Label3(1)
  QPushButton* saveButton;                        // Command1
  QPushButton* cancelButton;                      // Command2

  void saveAndExit();
  void cancelChanges();
  void chooseDue(Due due);

 protected:
  void load() override;
  bool entryInProgress() const override;
  void exitByWindowBox() override;

 private:
  void showFields(const OwnerFields& fields);
  OwnerFields typedFields() const;

  std::unique_ptr<OwnerSettings> settings_;
  OwnerFields loaded_;
};

}  // namespace qv::invoicing
