#pragma once

#include <QString>

#include "platform/forms/Form.h"

class QLabel;
class QPushButton;

namespace qv::invoicing {

// The hub of simple invoicing: provisions the company's invoicing database at each load and
// opens the set-up, invoice and report screens; every one of them comes back here.
class QvSimpleInvoiceMenu : public qv::forms::Form {
  Q_OBJECT

 public:
  QvSimpleInvoiceMenu();

  static QString caption(const QString& company);

  QPushButton* customersButton;   // Command3
  QPushButton* ownerButton;       // Command4
  QPushButton* itemsButton;       // Command2
  QPushButton* trackingButton;    // Command5
  QPushButton* reportsButton;     // Command9
  QPushButton* invoiceButton;     // Command18
  QPushButton* accountingButton;  // Command1
  QPushButton* exitButton;        // Command6
  QLabel* waitLabel;              // Label1
  QLabel* supportPhone;           // Label2
  QLabel* supportAddress;         // Label3

  const QString& companyName() const { return company_; }
  const QString& companyFolder() const { return folder_; }

  void openInvoice();
  void openAccountingMenu();
  void exitProgram();

 protected:
  void load() override;
  void exitByWindowBox() override { openAccountingMenu(); }

 private:
  // Shows a set-up or report screen and hides the menu meanwhile.
  template <class Screen>
  void openHiding();

  QString company_;
  QString folder_;
};

}  // namespace qv::invoicing
