#pragma once

#include <QPointer>
#include <QString>
#include <optional>

#include "platform/basic/Date.h"
#include "platform/forms/Form.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qv::forms {
class ListBox;
class TextBox;
}  // namespace qv::forms

namespace qv::payroll {

// The exchange of time sheets with an outside time-keeping system: the import of hours and
// piece-rate files into batch sheets of a check date (with the review of rejected lines, then
// Finalize or Cancel), the export of the employee, labor-code and payment-type lists, and the
// deletion of batch sheets. Folders are chosen from the file system, starting at the
// ImportExportStartFolder setting.
class QvPayrollImport_Export : public qv::forms::Form {
  Q_OBJECT

 public:
  QvPayrollImport_Export();

  // The folder the folder list starts at (the user's home folder unless set).
  static QString ImportExportStartFolder();
  static void setImportExportStartFolder(const QString& folder);

  QLabel* dateLabel;                  // Label6
  qv::forms::TextBox* dateBox;        // Text1
  qv::forms::ListBox* dateList;       // List1
  QRadioButton* replaceOption;        // Option1(0)
  QRadioButton* appendOption;         // Option1(1)
  QComboBox* driveList;               // Drive1: the roots of the file system
  qv::forms::ListBox* folderList;     // Dir1
  QLabel* hoursFilesLabel;            // Label3(2)
  QLabel* unitsFilesLabel;            // Label3(3)
  qv::forms::ListBox* hoursFileList;  // File1(0)
  qv::forms::ListBox* unitsFileList;  // File1(1)
  QLabel* helpLabel;                  // Label1
  QLabel* exportPathCaption;          // Label4
  QLabel* exportPathLabel;            // Label5
  QLabel* unitsPathCaption;           // Label3(1)
  QLabel* unitsPathLabel;             // Label2(1)
  QLabel* hoursPathCaption;           // Label3(0)
  QLabel* hoursPathLabel;             // Label2(0)
  QPushButton* importButton;          // Command1
  QPushButton* exportButton;          // Command2
  QPushButton* deleteButton;          // Command6
  QPushButton* exitButton;            // Command4
  QPushButton* finalizeButton;        // Command3
  QPushButton* cancelButton;          // Command5
  QLabel* bannerLabel;                // Label7
  QGroupBox* rejectedFrame;           // Frame1
  QLabel* rejectedTextLabel;          // Label8
  QLabel* rejectedHelpLabel;          // Label9
  qv::forms::ListBox* rejectedList;   // List2

  // The folder on show (the export folder and the folder of both import files).
  QString folder() const { return folder_; }
  void setFolder(const QString& folder);
  // The file lists' choice: index 0 hours, 1 units. The list's chosen file is the path of its
  // import, and no file chosen (a click with Ctrl on the chosen one, or Ctrl+space) none.
  void fileChosen(int index);

  void Command1_Click();  // Import
  void Command2_Click();  // Export
  void Command3_Click();  // Finalize
  void Command5_Click();  // Cancel
  void Command6_Click();  // Delete
  void Command4_Click();  // Exit
  void List1_Click();
  void List2_Click();

  void ImportScreenBusyState();
  void ImportScreenIdleState();

 protected:
  void load() override;
  void exitByWindowBox() override;

 private:
  void BatchDateList();
  void CheckDateBusinessYearCheck();
  void showBanner(const QString& text);
  // The lines that will fail, shown over the pickers, or put away.
  void showRejected(bool shown);
  void fillFolder();
  // After an import has landed its files are no one's choice for the next.
  void forgetImportFiles();
  std::optional<qv::basic::Date> checkDate() const;

  QString company_, companyFolder_, payrollDb_, batchDb_, exceptionsDb_, h2aDb_;
  QString folder_;
  std::optional<qv::basic::Date> yearBegin_, yearEnd_;
  std::optional<qv::basic::Date> stagedDate_;
  bool stagedReplace_ = true;
  bool checkingDate_ = false;
  QPointer<QWidget> busyFocus_;  // the control the user worked from when the work began
};

}  // namespace qv::payroll
