#pragma once

#include <QString>

#include "platform/forms/Form.h"

class QLabel;
class QPushButton;

namespace qv::forms {
class ListBox;
}

namespace qv::backup {

// The repair-and-compact screen: every database of the selected company's folder, or of the
// program folder (the Default Accounts), is checked and then compacted.
class RepairDB : public qv::forms::Form {
  Q_OBJECT

 public:
  RepairDB();

  static QString helpText();
  static QString defaultAccounts() { return QStringLiteral("Default Accounts for QvAccounting"); }
  // The heading and the caption while no company is chosen.
  static QString noCompanyHeading() { return QStringLiteral("No Company is Selected"); }
  static QString noCompanyCaption() { return QStringLiteral("Repairing and Compacting Databases"); }

 protected:
  void load() override;
  void exitByWindowBox() override;

 private:
  void companyChosen();
  void repairCompany();
  void repairDefaults();
  void run(const QString& folder, const QString& subject);
  void showSubject(const QString& subject);
  void noCompanyChosen();
  void leaveFor(const QString& banner, const QString& text2, bool toCopy);
  void setButtonsEnabled(bool enabled, bool withCopy);

  QLabel* heading_;
  QLabel* progress_;
  qv::forms::ListBox* companyList_;
  QLabel* help_;
  QPushButton* companyButton_;
  QPushButton* defaultsButton_;
  QPushButton* backupButton_;
  QPushButton* copyButton_;
  QPushButton* exitButton_;
  QLabel* processing_;
  QString company_;
  int fileCount_ = 0;
};

}  // namespace qv::backup
