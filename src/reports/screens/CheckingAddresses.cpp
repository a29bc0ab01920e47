#include "reports/screens/CheckingAddresses.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/db/Database.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "reports/Vendor1099Addresses.h"
#include "reports/screens/CFlowScreens.h"
#include "shell/Module1.h"
#include "shell/screens/QvMenu.h"

namespace qv::reports {

namespace {

using qv::forms::makeControl;

const QString kGray = QStringLiteral("background-color: rgb(128,128,128);");
const QString kRed = QStringLiteral("background-color: rgb(255,0,0);");

}  // namespace

CheckingAddresses::CheckingAddresses() {
  setWindowState(Qt::WindowMaximized);
  auto* layout = new QGridLayout(this);
  captionLabels = qv::forms::makeControlArray<QLabel>(
      this, QStringLiteral("Label1"),
      {QStringLiteral("Vendors to Synchronize"), QStringLiteral("Choices"), QStringLiteral("Name"),
       QStringLiteral("Address 1"), QStringLiteral("Address 2"), QStringLiteral("City"),
       QStringLiteral("State"), QStringLiteral("ZIP"), QStringLiteral("Federal ID"),
       QStringLiteral("Step 1 - Select a Vendor from the list titled Vendors to Synchronize"),
       QStringLiteral("Step 2 - Make changes below.  When you click in a box, a list of existing "
                      "choices will appear.  You may select from the list by clicking your "
                      "choice, or you may type in the box."),
       QStringLiteral("Step 3 - When you are finished making changes, Click Update.  You may see "
                      "a Vendor in the list because one of the fields has a space, and one does "
                      "not.  When you update, they will all be the same."),
       QStringLiteral("Step 4 - When all are synchronized, Click Exit")});
  vendorList = makeControl<qv::forms::ListBox>(this, QStringLiteral("List1"));
  valueList = makeControl<qv::forms::ListBox>(this, QStringLiteral("List2"));
  layout->addWidget(captionLabels[0], 0, 0);
  layout->addWidget(vendorList, 1, 0, 7, 1);
  layout->addWidget(captionLabels[1], 0, 2);
  layout->addWidget(valueList, 1, 2, 7, 1);
  for (int k = 0; k < 7; ++k) {
    auto* box = makeControl<QLineEdit>(this, qv::forms::arrayName(QStringLiteral("Text1"), k));
    box->setProperty("index", k);
    fieldBoxes.push_back(box);
    QLabel* label = captionLabels[static_cast<size_t>(k + 2)];
    label->setAutoFillBackground(true);
    layout->addWidget(label, k + 1, 1);
    layout->addWidget(box, k + 1, 1);
    if (k == 0) {
      box->setEnabled(false);
      continue;
    }
    qv::forms::watchEvents(box, [this, k](QEvent* event) {
      if (event->type() == QEvent::FocusIn) boxGotFocus(k);
      if (event->type() == QEvent::FocusOut) boxLostFocus(k);
      return false;
    });
  }
  // Each label above its box.
  for (int k = 0; k < 7; ++k) {
    layout->removeWidget(fieldBoxes[static_cast<size_t>(k)]);
    layout->removeWidget(captionLabels[static_cast<size_t>(k + 2)]);
    layout->addWidget(captionLabels[static_cast<size_t>(k + 2)], 2 * k + 1, 1);
    layout->addWidget(fieldBoxes[static_cast<size_t>(k)], 2 * k + 2, 1);
  }
  for (int i = 9; i <= 12; ++i) {
    captionLabels[static_cast<size_t>(i)]->setWordWrap(true);
    layout->addWidget(captionLabels[static_cast<size_t>(i)], 15 + i - 9, 0, 1, 3);
  }
  updateButton =
      makeControl<QPushButton>(this, QStringLiteral("cUpdate"), QStringLiteral("&Update"));
  exitButton = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));
  layout->addWidget(updateButton, 19, 0);
  layout->addWidget(exitButton, 19, 2);

  connect(vendorList, &qv::forms::ListBox::Click, this, [this] { List1_Click(); });
  connect(valueList, &qv::forms::ListBox::Click, this, [this] { List2_Click(); });
  connect(updateButton, &QPushButton::clicked, this, [this] { cUpdate_Click(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { cExit_Click(); });
}

CheckingAddresses::~CheckingAddresses() = default;

void CheckingAddresses::load() {
  const QString company = currentCompanyOrEnd(QStringLiteral("you can enter any transactions"));
  qv::forms::setCaption(this, company + QStringLiteral(" - ") +
                                  QStringLiteral("Synchronize Vendor Data for Vendors With the "
                                                 "Same Name and Different Extensions"));
  books_ = qv::db::Database::open(booksPathOf(company).toStdString());
  FindVendorsToSynchronize();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void CheckingAddresses::onUnload() { books_.reset(); }

void CheckingAddresses::exitByWindowBox() { cExit_Click(); }

void CheckingAddresses::setBoxesVisible(bool visible) {
  for (int k = 0; k < 7; ++k) {
    captionLabels[static_cast<size_t>(k + 2)]->setVisible(visible);
    fieldBoxes[static_cast<size_t>(k)]->setVisible(visible);
  }
}

void CheckingAddresses::setRed(int box, bool red) {
  red_[static_cast<size_t>(box)] = red;
  captionLabels[static_cast<size_t>(box + 2)]->setStyleSheet(red ? kRed : kGray);
}

bool CheckingAddresses::FindVendorsToSynchronize() {
  valueList->hide();
  setBoxesVisible(false);
  vendorList->setListIndex(-1);
  QStringList names;
  try {
    names = Vendor1099Addresses(*books_).FindVendorsToSynchronize();
  } catch (const std::exception& e) {
    qv::forms::msgBox(QStringLiteral("The vendors could not be checked.") + QLatin1Char('\r') +
                      QString::fromUtf8(e.what()));
    return true;
  }
  if (names.isEmpty()) {
    qv::forms::msgBox(noVendorsMessage());
    vendorList->Clear();
    cExit_Click();
    return false;
  }
  vendorList->Clear();
  for (const QString& name : names) vendorList->AddItem(name);
  return true;
}

void CheckingAddresses::List1_Click() {
  const QString name = vendorList->Text();
  if (name.isEmpty()) return;
  try {
    choices_ = Vendor1099Addresses(*books_).FieldChoices(name);
  } catch (const std::exception& e) {
    qv::forms::msgBox(QString::fromUtf8(e.what()));
    return;
  }
  if (choices_[0].isEmpty()) return;
  setBoxesVisible(true);
  fieldBoxes[0]->setText(name);
  for (int k = 1; k <= 6; ++k) {
    const QStringList& values = choices_[static_cast<size_t>(k - 1)];
    const bool one = values.size() == 1;
    fieldBoxes[static_cast<size_t>(k)]->setText(one ? values.front() : QStringLiteral(" "));
    setRed(k, !one);
  }
}

void CheckingAddresses::boxGotFocus(int box) {
  currentBox_ = box;
  if (!red_[static_cast<size_t>(box)]) {
    valueList->hide();
    return;
  }
  valueList->Clear();
  for (const QString& value : choices_[static_cast<size_t>(box - 1)]) valueList->AddItem(value);
  valueList->show();
}

void CheckingAddresses::boxLostFocus(int box) {
  QLineEdit* edit = fieldBoxes[static_cast<size_t>(box)];
  const QString cleaned = qv::shell::CleanEntryText(edit->text());
  if (edit->text() != cleaned) edit->setText(cleaned);
}

void CheckingAddresses::List2_Click() {
  const QString value = valueList->Text();
  if (valueList->ListIndex() < 0) return;
  fieldBoxes[static_cast<size_t>(currentBox_)]->setText(value);
}

void CheckingAddresses::cUpdate_Click() {
  const QString name = fieldBoxes[0]->text();
  if (name.isEmpty()) return;  // no name chosen: nothing to write
  std::array<QString, 6> values;
  for (size_t k = 0; k < 6; ++k) values[k] = fieldBoxes[k + 1]->text();
  QString refused;
  try {
    refused = Vendor1099Addresses(*books_).Update(name, values);
  } catch (const std::exception& e) {
    refused = QStringLiteral("The vendor could not be updated. Nothing was changed.") +
              QLatin1Char('\r') + QString::fromUtf8(e.what());
  }
  if (!refused.isEmpty()) {
    qv::forms::msgBox(refused);
    return;
  }
  fieldBoxes[0]->clear();
  FindVendorsToSynchronize();
}

void CheckingAddresses::cExit_Click() {
  books_.reset();
  qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  unloadForm();
}

}  // namespace qv::reports
