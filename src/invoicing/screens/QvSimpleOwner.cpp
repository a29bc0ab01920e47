#include "invoicing/screens/QvSimpleOwner.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "invoicing/InvoiceDatabase.h"
#include "invoicing/screens/InvoicingScreens.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/TextBox.h"
#include "shell/screens/ErrorEquals.h"

namespace qv::invoicing {

using qv::forms::makeControl;
using qv::forms::TextBox;

QString QvSimpleOwner::caption(const QString& company) {
  return QStringLiteral("Owner Setup for ") + company;
}

QString QvSimpleOwner::helpText() {
  return QStringLiteral(
      "The information you enter here will be used for the heading on invoices.  The sales tax "
      "rate is the default tax rate that will be used for taxable items on invoices.  This may "
      "be changed on the invoice.  The Message for Invoices will be printed on each invoice.  It "
      "may be something like  Thank You  or Net due 10 days  or any message you want on your "
      "invoices.  It may also be left blank.  Exit and Save Records the information shown on "
      "this screen, even if there is no change.");
}

QvSimpleOwner::QvSimpleOwner() {
  setObjectName(QStringLiteral("QvSimpleOwner"));
  setWindowState(Qt::WindowMaximized);
  auto* grid = new QGridLayout(this);
  const char* labels[] = {"Name",  "Address 1", "Address 2",  "Address 3",
                          "Phone", "FAX",       "Cell Phone", "E-Mail Address"};
  int row = 0;
  auto addBox = [&](const QString& name, const char* label) {
    auto* box = makeControl<TextBox>(this, name);
    grid->addWidget(makeControl<QLabel>(this, QStringLiteral("Label1(%1)").arg(row),
                                        QString::fromLatin1(label)),
                    row, 0);
    grid->addWidget(box, row++, 1);
    return box;
  };
  for (int i = 0; i < 8; ++i) {
    TextBox* box = addBox(QStringLiteral("Text%1").arg(i + 1), labels[i]);
    headingBoxes.push_back(box);
    connect(box, &TextBox::lostFocus, this,
            [box] { box->setText(OwnerSettings::cutText(box->text(), 30)); });
  }
  taxRateBox = addBox(QStringLiteral("Text9"), "Sales Tax Rate (5.25 for 5.25%)");
  // A rate that is no amount is told once, as the save names it, and the box takes back what
  // it held.
  taxRateBox->setRefusal(TextBox::Kind::Amount, &OwnerSettings::rateRefusal);
  connect(taxRateBox, &TextBox::lostFocus, this,
          [this] { taxRateBox->setText(OwnerSettings::rateText(taxRateBox->text())); });
  messageBox = addBox(QStringLiteral("Text10"), "Message for Invoices");
  connect(messageBox, &TextBox::lostFocus, this,
          [this] { messageBox->setText(OwnerSettings::cutText(messageBox->text(), 30)); });

  auto* frame =
      makeControl<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("Statement Setup"));
  auto* fg = new QGridLayout(frame);
  dueOptions = qv::forms::makeControlArray<QRadioButton>(
      frame, QStringLiteral("Option1"),
      {QStringLiteral("Due Days after Statement"), QStringLiteral("Due Months after Statement")});
  dueBoxes =
      qv::forms::makeControlArray<TextBox>(frame, QStringLiteral("Text11"), {QString(), QString()});
  dueLabels = qv::forms::makeControlArray<QLabel>(
      frame, QStringLiteral("Label3"), {QStringLiteral("Days"), QStringLiteral("Months")});
  fg->addWidget(dueOptions[0], 0, 0);
  fg->addWidget(dueOptions[1], 1, 0);
  for (int i = 0; i < 2; ++i) {
    // The due boxes take no entry conventions of their own.
    dueBoxes[i]->setSelectAllOnFocus(false);
    dueBoxes[i]->setMovesOnEnter(false);
    dueBoxes[i]->setBlankWhenEmptied(false);
    fg->addWidget(dueBoxes[i], 2, 0);
    fg->addWidget(dueLabels[i], 2, 1);
  }
  qv::forms::onArrayClick(dueOptions, this, [this](int i) { chooseDue(static_cast<Due>(i)); });
  grid->addWidget(frame, row++, 0, 1, 2);

  auto* help = makeControl<QLabel>(this, QStringLiteral("Label2"), helpText());
  help->setWordWrap(true);
  help->setFrameStyle(QFrame::Box | QFrame::Plain);
  grid->addWidget(help, row++, 0, 1, 2);
  saveButton =
      makeControl<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("E&xit and Save"));
  cancelButton =
      makeControl<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("&Cancel Changes"));
  grid->addWidget(saveButton, row, 0);
  grid->addWidget(cancelButton, row, 1);
  grid->setRowStretch(row + 1, 1);
  connect(saveButton, &QPushButton::clicked, this, [this] { saveAndExit(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancelChanges(); });
}

QvSimpleOwner::~QvSimpleOwner() = default;

void QvSimpleOwner::load() {
  const std::optional<QString> folder = openCompanyFolder(*this, &caption);
  if (!folder) return;
  settings_ = std::make_unique<OwnerSettings>(InvoiceDatabase::open(*folder));
  loaded_ = settings_->load();
  showFields(loaded_);
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void QvSimpleOwner::showFields(const OwnerFields& f) {
  for (int i = 0; i < 8; ++i) headingBoxes[i]->setText(f.texts[i]);
  taxRateBox->setText(f.taxRate);
  messageBox->setText(f.message);
  dueBoxes[0]->setText(f.days);
  dueBoxes[1]->setText(f.months);
  chooseDue(f.dueInDays ? Due::Days : Due::Months);
}

OwnerFields QvSimpleOwner::typedFields() const {
  OwnerFields f;
  for (int i = 0; i < 8; ++i) f.texts[i] = headingBoxes[i]->text();
  f.taxRate = taxRateBox->text();
  f.message = messageBox->text();
  f.dueInDays = dueOptions[0]->isChecked();
  f.days = dueBoxes[0]->text();
  f.months = dueBoxes[1]->text();
  return f;
}

void QvSimpleOwner::chooseDue(Due due) {
  const int chosen = static_cast<int>(due);
  dueOptions[chosen]->setChecked(true);
  for (int i = 0; i < 2; ++i) {
    dueBoxes[i]->setVisible(i == chosen);
    dueLabels[i]->setVisible(i == chosen);
  }
}

void QvSimpleOwner::saveAndExit() {
  QString refused;
  if (!qv::shell::savedOrTold([&] { refused = settings_->save(typedFields()); },
                              QStringLiteral("The owner settings were not saved.")))
    return;
  if (!refused.isEmpty()) {
    qv::forms::msgBox(refused + QChar(u'\r') + QStringLiteral("Nothing was saved."));
    const bool rateRefused = !OwnerSettings::rateRefusal(taxRateBox->text()).isEmpty();
    (rateRefused ? taxRateBox : dueBoxes[dueOptions[0]->isChecked() ? 0 : 1])->setFocus();
    return;
  }
  returnToInvoiceMenu(*this);
}

void QvSimpleOwner::cancelChanges() {
  loaded_ = settings_->load();
  showFields(loaded_);
  headingBoxes[0]->setFocus();
}

bool QvSimpleOwner::entryInProgress() const {
  if (!settings_) return false;
  const OwnerFields f = typedFields();
  return f.texts != loaded_.texts || f.taxRate != loaded_.taxRate || f.message != loaded_.message ||
         f.dueInDays != loaded_.dueInDays || f.days != loaded_.days || f.months != loaded_.months;
}

// The window box leaves without saving (the user was asked when something was typed).
void QvSimpleOwner::exitByWindowBox() { returnToInvoiceMenu(*this); }

}  // namespace qv::invoicing
