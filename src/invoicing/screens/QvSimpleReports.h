#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "invoicing/OwnerSettings.h"
#include "platform/basic/Date.h"
#include "platform/forms/Form.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace qv::db {
class Database;
}
namespace qv::forms {
class ComboBox;
class ListBox;
class TextBox;
}  // namespace qv::forms
namespace qv::report {
class ReportControl;
}

namespace qv::invoicing {

class InvoiceReports;

// The reports of simple invoicing: monthly statements, reprints of documents, sales by item,
// by customer and by tracking code.
class QvSimpleReports : public qv::forms::Form {
  Q_OBJECT

 public:
  // The report choices, in the order of their option buttons.
  enum class Report {
    Statements,
    Invoices,
    CashSlips,
    Payments,
    SalesTotals,
    SalesByCustomer,
    TrackingCodes
  };

  QvSimpleReports();
  ~QvSimpleReports() override;

  static QString caption(const QString& company);
  static QString helpText();
  static QString noAccountMessage();

  qv::forms::TextBox* startBox;                              // tStart
  qv::forms::TextBox* endBox;                                // tEnd
  qv::forms::ComboBox* customerBox;                          // Combo1
  qv::forms::TextBox* accountBox;                            // tAccountNumber
  std::vector<QRadioButton*> reportOptions;                  // Option1 .. Option7
  QGroupBox* trackingFrame;                                  // Frame1
  qv::forms::ListBox* trackingList;                          // List1
  QPushButton* doneButton;                                   // cDone
  QPushButton* exitButton;                                   // cExit
  std::unique_ptr<qv::report::ReportControl> reportControl;  // CrystalReport1

  void run(Report report);
  void printTracking(int index);
  void closeTrackingPanel();
  void exit();

 protected:
  void load() override;
  void exitByWindowBox() override { exit(); }

 private:
  void lookUpAccount();
  void printStatements();
  void reprint(Report report);
  void printSales(bool byCustomer);
  // The dates of the two boxes, the earlier first (the boxes show them so).
  std::pair<qv::basic::Date, qv::basic::Date> orderedDates();
  // The account the customer box limits the report to; false when its text names none.
  bool chosenAccount(std::optional<long>& account);
  void print(const QString& templateName, const std::vector<QString>& formulas);

  std::shared_ptr<qv::db::Database> db_;
  std::unique_ptr<InvoiceReports> reports_;
  QString databasePath_;
  DueTerms due_;
};

}  // namespace qv::invoicing
