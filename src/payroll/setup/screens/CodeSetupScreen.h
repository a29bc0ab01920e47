#pragma once

#include <QString>
#include <initializer_list>
#include <utility>

#include "payroll/setup/PayrollDistribution.h"
#include "platform/basic/Money.h"
#include "platform/forms/Form.h"
#include "platform/forms/UnsavedWork.h"

class QCheckBox;
class QGridLayout;
class QLayout;
class QPushButton;
class QRadioButton;

namespace qv::forms {
class ComboBox;
class TextBox;
}  // namespace qv::forms

namespace qv::payroll {

class DistributionBoxes;

// What the labor-code and deduction screens share: the company's books and payroll files, the
// Show/Hide pair, the account pickers, the three default boxes, the layout of label and field,
// and the steps of an Update that both take.
class CodeSetupScreen : public qv::forms::Form {
  Q_OBJECT

 public:
  QRadioButton* showOption = nullptr;
  QRadioButton* hideOption = nullptr;
  DistributionBoxes* distribution = nullptr;

 protected:
  CodeSetupScreen(const QString& objectName, const QString& title);

  // The controls, made in the order the screen's fields follow one another. Show and Hide may
  // both be off (as on a cleared screen); choosing one clears the other.
  void makeShowHide(QWidget* parent, const char* showName, const char* hideName);
  qv::forms::TextBox* makeDefaultBox(const char* name);  // holding "0.00"
  QCheckBox* makeCheck(const char* name, const char* caption);

  // The layout: one field a row, its label to the left; a field with no label stands under
  // the others.
  void addRow(const char* label, QWidget* field);
  void addRow(QWidget* field);
  void addRow(QLayout* fields);
  void addAccountRows();
  void addButtons(std::initializer_list<QPushButton*> buttons);  // last, the rest stretches

  // The first steps of the load: the caption for the current company (after captionLead),
  // its two files, the books for the account pickers.
  void openCompany(const QString& captionLead);

  // A name that is not stored: no account, Show chosen, the other boxes as they were.
  void startNew();
  // A stored code: Show or Hide, its account and its defaults as plain numbers (7.5, 0).
  void showStored(
      bool active, const PayrollDistribution::Key& key,
      std::initializer_list<std::pair<qv::forms::TextBox*, qv::basic::FourPlaces>> defaults);
  // Show and Hide off, the account boxes one blank, the defaults "0.00", nothing ticked.
  void clearStored(std::initializer_list<qv::forms::TextBox*> defaults,
                   std::initializer_list<QCheckBox*> ticks);

  // The entity and the account an Update needs, in that order; one left blank is told.
  bool accountGiven() const;
  // A default box, by its label, and the figure it is read into: an amount (hours and units
  // to the cent too) or a rate of four places.
  struct DefaultBox {
    qv::forms::TextBox* box;
    const char* label;
    qv::basic::Money* amount = nullptr;
    qv::basic::FourPlaces* rate = nullptr;
  };
  // The default boxes, read by the typed-amount rules into their figures; the first box they
  // refuse is told by its label, takes the focus, and false comes back with nothing stored.
  static bool readDefaults(std::initializer_list<DefaultBox> boxes);
  // The last steps before a store: the key accepted and the name cut to its length; then,
  // given the stored spelling of that name (empty when it is new), storing over another stored
  // code only when the user says so (kind: "labor code" or "deduction"), and Show chosen when
  // neither is.
  bool keyAndNameReady(qv::forms::ComboBox* nameBox);
  bool replaceChecked(const QString& kind, const QString& storedName);

  // The name box whose list calls up a stored code. What is typed in the other boxes since a
  // code was shown is work another code called up over it would throw away: asked first, and
  // No (the default) keeps the work and puts the name shown back into the name box.
  void setNameBox(qv::forms::ComboBox* nameBox) { nameBox_ = nameBox; }
  bool mayShowAnother();
  // The screen shows a code as stored, new or cleared: nothing typed since.
  void markShown();

  // Exit: back to the payroll menu.
  void returnToMenu();
  void exitByWindowBox() override;
  // Something typed since the code on the screen was shown: the window box asks first.
  bool entryInProgress() const override { return work_.typed(); }

  QString payrollDb_, booksDb_;
  QString loadedName_;  // the stored code on the screen, empty for a new one

 private:
  QGridLayout* grid();
  QStringList shownWork() const;

  QGridLayout* grid_ = nullptr;
  int row_ = 0;
  qv::forms::ComboBox* nameBox_ = nullptr;
  QString shownName_;
  qv::forms::UnsavedWork work_;
};

}  // namespace qv::payroll
