#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "invoicing/Document.h"
#include "platform/db/Value.h"
#include "platform/forms/Form.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qv::db {
class Database;
}
namespace qv::forms {
class ComboBox;
class DataControl;
class DbGrid;
class FlexGrid;
class ListBox;
class TextBox;
}  // namespace qv::forms
namespace qv::report {
class ReportControl;
}

namespace qv::invoicing {

class CustomerFile;
class DocumentStore;
class ItemFile;

// The one screen on which cash invoices, charges and payments are entered, called back,
// changed, deleted and printed.
class QvSimpleInvoice : public qv::forms::Form {
  Q_OBJECT

 public:
  enum class Mode { Browsing, Adding, Editing, Finding };
  // The grid's columns.
  enum Column { Quantity = 0, Descriptions, Units, PerUnit, Total, Taxable };

  QvSimpleInvoice();
  ~QvSimpleInvoice() override;

  static QString caption(const QString& company);
  static QString noDocumentMessage();
  static QString deleteQuestion(long number);

  // Header.
  QGroupBox* typeFrame;                           // Frame1
  std::vector<QRadioButton*> typeOptions;         // Option1(0..2)
  qv::forms::TextBox* dateBox;                    // Text6
  qv::forms::TextBox* checkBox;                   // Text1
  qv::forms::TextBox* amountPaidBox;              // Text13
  qv::forms::TextBox* accountLookupBox;           // Text15
  qv::forms::ComboBox* customerPicker;            // Combo1
  qv::forms::TextBox* accountBox;                 // Text16 (hidden)
  std::vector<qv::forms::TextBox*> addressBoxes;  // Text14(0..2)
  qv::forms::TextBox* trackingBox;                // Text9
  qv::forms::ListBox* trackingPicker;             // List2
  qv::forms::TextBox* messageBox;                 // Combo3
  qv::forms::TextBox* documentNumberBox;          // Text7
  // Lines.
  qv::forms::FlexGrid* lineGrid;                 // Grid1
  qv::forms::TextBox* quantityEditor = nullptr;  // Text3
  qv::forms::TextBox* descriptionEditor;         // Text12
  qv::forms::ListBox* itemPicker;                // List1
  qv::forms::TextBox* unitsEditor;               // Text4
  qv::forms::TextBox* perUnitEditor;             // Text5
  // Amounts.
  std::vector<qv::forms::TextBox*> totalBoxes;  // Text2(0..3)
  qv::forms::TextBox* rateBox;                  // Text11
  // Buttons.
  QPushButton *addButton, *editButton, *updateButton, *printButton, *cancelButton, *deleteButton,
      *searchButton, *exitButton;
  // The document finder.
  QGroupBox* finderFrame;                                    // Frame3
  qv::forms::ComboBox* finderCustomerPicker;                 // Combo2
  qv::forms::TextBox* finderTrackingBox;                     // Text17
  qv::forms::TextBox* selectedDocumentBox;                   // Text20
  qv::forms::DbGrid* documentList;                           // DBGrid1
  qv::forms::DataControl* documentListData;                  // Data6
  std::unique_ptr<qv::report::ReportControl> reportControl;  // CrystalReport1

  Mode mode() const { return mode_; }
  DocumentType chosenType() const;
  void chooseType(DocumentType type);
  QString storedDocumentNumber() const { return storedNumber_; }
  QString ownerMessage() const { return ownerMessage_; }
  QString databasePath() const { return databasePath_; }

  // Buttons.
  void add();
  void updateDocument();
  void printAndUpdate();
  void edit();
  void remove();
  void cancel();
  void search();
  void exit();

  // The lines and totals recomputed from the grid (while the grid is enabled).
  void recalculate();
  // Opens the editor of a cell, as a click on it does.
  void openCell(int line, int column);
  // The item of the pick list at `index` into the line; with openNext, the next line's
  // quantity opens after it, as a click's pick does.
  void pickItem(int index, bool openNext = true);

  int editLine() const { return editLine_; }
  int editColumn() const { return editColumn_; }

 protected:
  void load() override;
  bool entryInProgress() const override;
  void exitByWindowBox() override { exit(); }

 private:
  void buildHeader();
  void buildGrid();
  void buildButtons();
  void buildFinder();
  void wireHeader();
  void wireGrid();

  void typeSwitch();
  void setMode(Mode mode);
  void enableEntry(bool on, bool customerPicker);
  void clearDocument();
  void hideLineEditors();
  // The quantity or price cell an editor was opened on, once it is left: what the amount rule
  // refuses is told, naming the line and the column.
  void tellRefusedCell();
  void fillCustomerPickers();
  void fillTrackingPickList();
  void placeTrackingPicker();
  void openTrackingPicker();
  bool takeTrackingCode(int index);
  void leaveTrackingBox(bool back);
  void fitGridColumns();
  void fillItemPickList();
  void lookUpAccount();
  void lookUpName();
  void filterByCustomer();
  void filterByTracking();
  void showFinderRows(const QString& sql, const std::vector<qv::db::Value>& params);
  void followSelectedDocument();
  bool store();
  void printDocument();
  void gridClicked();
  // Up and Down in the quantity editor.
  bool quantityArrow(int key);
  // On from the cell being edited to the line's next cell that takes typing (back: the one
  // before), as Enter and Tab go.
  void moveAlongLine(bool back);
  void openNextLine();
  void placeEditors();
  void showTodayInDateBox();
  InvoiceLines gridLines() const;
  void showLines(const InvoiceLines& lines);
  DocumentEntry entry() const;
  std::optional<long> selectedDocument() const;
  bool headerKey(QObject* box, int key);
  // A box that only shows (an address, a total, a rate, a number): disabled, its text dark on
  // its grey, as an entry box reads.
  static void displayOnly(qv::forms::TextBox* box);

  // Widgets that take the type's colour, and those shown for some types only.
  std::vector<QWidget*> coloured_;
  std::vector<QWidget*> checkWidgets_, paymentWidgets_, messageWidgets_, amountWidgets_;
  QWidget* entryArea_ = nullptr;

  std::shared_ptr<qv::db::Database> db_;
  std::unique_ptr<DocumentStore> documents_;
  std::unique_ptr<CustomerFile> customers_;
  std::unique_ptr<ItemFile> items_;
  QString databasePath_;
  QString ownerRate_;
  QString ownerMessage_;
  QString storedNumber_;
  QString shownCustomer_;
  QString finderSql_;
  std::vector<qv::db::Value> finderParams_;
  Mode mode_ = Mode::Browsing;
  bool adding_ = false;
  bool dateCheckSuspended_ = true;
  bool trackingPicked_ = false;
  int editLine_ = 1;
  std::optional<std::pair<int, int>> figureCell_;  // line, column of the open figure editor
  int editColumn_ = Descriptions;
};

}  // namespace qv::invoicing
