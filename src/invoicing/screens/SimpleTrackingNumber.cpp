#include "invoicing/screens/SimpleTrackingNumber.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "invoicing/InvoiceDatabase.h"
#include "invoicing/screens/InvoicingScreens.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/TextRoom.h"

namespace qv::invoicing {

using qv::forms::ListBox;
using qv::forms::makeControl;

QString SimpleTrackingNumber::caption(const QString& company) {
  return company + QStringLiteral(" - Simple Tracking Setup");
}

SimpleTrackingNumber::SimpleTrackingNumber() {
  setObjectName(QStringLiteral("SimpleTrackingNumber"));
  setWindowState(Qt::WindowMaximized);
  qv::forms::setCaption(this, QStringLiteral("Simple Tracking Numbers"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(makeControl<QLabel>(this, QStringLiteral("Label1"),
                                      QStringLiteral("Click to switch between Show and Hide")),
                  0, 0);
  grid->addWidget(makeControl<QLabel>(this, QStringLiteral("Label2"),
                                      QStringLiteral("Click Me to Delete an Item")),
                  0, 1);
  stateList = makeControl<ListBox>(this, QStringLiteral("List1"));
  codeList = makeControl<ListBox>(this, QStringLiteral("List2"));
  grid->addWidget(stateList, 1, 0);
  grid->addWidget(codeList, 1, 1);
  addButton = makeControl<QPushButton>(this, QStringLiteral("cAdd"), QStringLiteral("&Add"));
  exitButton = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));
  grid->addWidget(addButton, 2, 0);
  grid->addWidget(exitButton, 2, 1);
  connect(addButton, &QPushButton::clicked, this, [this] { addCode(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { exit(); });
  connect(stateList, &ListBox::Click, this, [this] { switchCode(stateList->ListIndex()); });
  connect(codeList, &ListBox::Click, this, [this] { deleteCode(codeList->ListIndex()); });
}

SimpleTrackingNumber::~SimpleTrackingNumber() = default;

void SimpleTrackingNumber::load() {
  const std::optional<QString> folder = openCompanyFolder(*this, &caption);
  if (!folder) return;
  codes_ = std::make_unique<TrackingCodes>(InvoiceDatabase::open(*folder));
  refill();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void SimpleTrackingNumber::refill() {
  const QSignalBlocker b1(stateList);
  const QSignalBlocker b2(codeList);
  stateList->Clear();
  codeList->Clear();
  for (const TrackingCode& c : codes_->all()) {
    stateList->AddItem((c.active ? QStringLiteral("Show - ") : QStringLiteral("Hide - ")) + c.code);
    codeList->AddItem(c.code);
  }
  qv::forms::widenForItems(stateList);
  qv::forms::widenForItems(codeList);
}

void SimpleTrackingNumber::addCode() {
  const QString typed =
      qv::forms::inputBox(QStringLiteral("Enter a New Tracking Number"),
                          QStringLiteral("This is used to set up a new tracking number."));
  switch (codes_->add(typed)) {
    case TrackingCodes::AddResult::Nothing:
      return;
    case TrackingCodes::AddResult::Duplicate:
      qv::forms::msgBox(QStringLiteral("This Tracking Code already exists.  It was not added."));
      break;
    case TrackingCodes::AddResult::Failed:
      qv::forms::msgBox(QStringLiteral("An error Occurred.  The change was not saved"));
      return;
    case TrackingCodes::AddResult::Added:
      break;
  }
  refill();
}

void SimpleTrackingNumber::switchCode(int index) {
  if (index < 0 || index >= codeList->ListCount()) return;
  const bool hide = stateList->List(index).startsWith(QLatin1String("Show"));
  codes_->setActive(codeList->List(index), !hide);
  refill();
}

void SimpleTrackingNumber::deleteCode(int index) {
  if (index < 0 || index >= codeList->ListCount()) return;
  const QString code = codeList->List(index);
  if (confirmed(QStringLiteral("Do you want to Delete ") + code + QStringLiteral(" ?"),
                QStringLiteral("Deleting is Permanent, but can be reversed with Add."))) {
    codes_->remove(code);
  }
  refill();
}

void SimpleTrackingNumber::exit() { returnToInvoiceMenu(*this); }

}  // namespace qv::invoicing
