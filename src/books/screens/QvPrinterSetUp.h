#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/forms/Form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QResizeEvent;

namespace qv::forms {
class FlexGrid;
class ListBox;
class TextBox;
}  // namespace qv::forms

namespace qv::books {

// The printer settings of the current company: the report printer, and for every paying
// group (bank accounts and loan accounts) the printer and check style of its checks; also the
// extra lines by which every printed check is moved down, the same for all companies. Nothing
// is saved before "E&xit" but the record of the default printer; Exit saves everything and
// returns to the menu that opened the screen.
class QvPrinterSetUp : public qv::forms::Form {
  Q_OBJECT

 public:
  struct PayingGroup {
    QString entity;
    QString account;
    QString group;
  };

  QvPrinterSetUp();
  ~QvPrinterSetUp() override;

  static QString captionFor(const QString& company);
  static QString noCompanyMessage();
  static QString instructionText();
  static QString noticeText();

  // The paying groups of a company's books, by group name, without "Cash" and
  // "Undistributed Cash".
  static std::vector<PayingGroup> payingGroups(const QString& booksPath);
  // The printers offered: every printer of the system by device name, in the system's order,
  // but those whose name begins with "Rendering".
  static QStringList offeredPrinters();

  // The payroll menu, which the screen shows on leaving while PayrollMode is set. The payroll
  // side installs it; without one the main menu is shown.
  static void setPayrollMenuOpener(std::function<void()> opener);

  qv::forms::FlexGrid* printerGrid;  // row 0: headings; rows 1 to n: group, printer, check style
  QComboBox* reportPrinterCombo;     // report printer
  qv::forms::ListBox* checkPrinterList;  // check printers, sorted
  qv::forms::ListBox* checkStyleList;    // check styles, sorted
  QLineEdit* defaultPrinterBox;          // the default printer
  qv::forms::TextBox* lineNumberBox;
  QPushButton* saveAndExitButton;  // "E&xit"
  QLabel* exitingLabel;            // the red "Exiting" banner
  QLabel* noticeLabel;
  QLabel* instructionLabel;

  void Grid1_GotFocus();
  void List1_Click();
  void List2_Click();
  void cSaveandExit_Click();

 protected:
  void load() override;
  void exitByWindowBox() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Paths;
  void setCell(int row, int col, const QString& text);
  QString cell(int row, int col) const;
  void returnToMenu();
  void setColumnWidths();
  void showChosenRow();
  // The keys of a list beside the grid; `column` is the grid column the list chooses for.
  void attachListKeys(qv::forms::ListBox* list, int column, std::function<void()> choose);
  // The focus to the control before or after `control` in the tab order.
  static void focusBeside(QWidget* control, bool back);

  std::unique_ptr<Paths> paths_;
};

}  // namespace qv::books
