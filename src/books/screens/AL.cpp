#include "books/screens/AL.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ledger/screens/BankingScreenSupport.h"
#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TableTabConvention.h"
#include "shell/screens/QvMenu.h"

namespace qv::books {

namespace {

using qv::forms::makeControl;

const QStringList Columns = {QStringLiteral("Entity"),     QStringLiteral("Account"),
                             QStringLiteral("Enterprise"), QStringLiteral("Group"),
                             QStringLiteral("Units"),      QStringLiteral("Weight"),
                             QStringLiteral("Balance")};

QTableWidget* makeGrid(QWidget* parent, const QString& name) {
  auto* grid = makeControl<QTableWidget>(parent, name);
  grid->setColumnCount(static_cast<int>(Columns.size()));
  grid->setHorizontalHeaderLabels(Columns);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->verticalHeader()->hide();
  qv::forms::listingTable(grid);
  return grid;
}

QString figure(const std::optional<qv::basic::Money>& value) {
  if (!value) return {};
  return QString::fromStdString(qv::basic::Format(*value, "#0.00"));
}

void fill(QTableWidget* grid, const std::vector<LookupRow>& rows) {
  grid->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const LookupRow& row = rows[static_cast<std::size_t>(r)];
    const QStringList cells = {row.Entity,        row.Account,        row.Enterprise,     row.Group,
                               figure(row.Units), figure(row.Weight), figure(row.Balance)};
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      if (c >= 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grid->setItem(r, c, item);
    }
  }
}

}  // namespace

AL::AL() {
  setObjectName(QStringLiteral("AL"));
  setWindowTitle(QStringLiteral("Lookup Asset and Liability Accounts"));
  setWindowState(Qt::WindowMaximized);

  entityList = makeControl<qv::forms::ListBox>(this, QStringLiteral("List1"));
  arrowLabel = makeControl<QLabel>(this, QStringLiteral("Label5"), QStringLiteral("<--------"));
  instructionLabel = makeControl<QLabel>(
      this, QStringLiteral("Label4"),
      QStringLiteral("Click an item in the list to update the totals to reflect any changes to "
                     "transactions since choosing transactions from the menu."));
  instructionLabel->setWordWrap(true);
  findingLabel = makeControl<QLabel>(this, QStringLiteral("Label3"));
  findingLabel->setStyleSheet(QStringLiteral("background-color: red; font-size: 18pt;"));
  findingLabel->setAlignment(Qt::AlignCenter);
  findingLabel->hide();
  assetsLabel = makeControl<QLabel>(this, QStringLiteral("Label1"),
                                    QStringLiteral("Assets for All Entities"));
  liabilitiesLabel = makeControl<QLabel>(this, QStringLiteral("Label2"),
                                         QStringLiteral("Liabilities for All Entities"));
  assetsGrid = makeGrid(this, QStringLiteral("DBGrid1"));
  liabilitiesGrid = makeGrid(this, QStringLiteral("DBGrid2"));
  doneButton = makeControl<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("&Done"));

  auto* top = new QHBoxLayout;
  top->addWidget(entityList, 1);
  top->addWidget(arrowLabel);
  auto* notes = new QVBoxLayout;
  notes->addWidget(instructionLabel);
  notes->addWidget(findingLabel);
  notes->addWidget(doneButton, 0, Qt::AlignLeft);
  top->addLayout(notes, 3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(assetsLabel);
  layout->addWidget(assetsGrid, 3);
  layout->addWidget(liabilitiesLabel);
  layout->addWidget(liabilitiesGrid, 3);

  connect(entityList, &qv::forms::ListBox::Click, this, &AL::List1_Click);
  connect(doneButton, &QPushButton::clicked, this, &AL::Command1_Click);
}

AL::~AL() = default;

std::vector<double> AL::columnShares() { return {0.10, 0.30, 0.12, 0.15, 0.08, 0.08, 0.11}; }

void AL::load() {
  books_ = qv::ledger::banking::OpenCompanyBooks(qv::ledger::banking::ReadCurrentCompany());
  // The entry screens that offer the window unload it when they exit, and each exit leads
  // back to the main menu: the window goes when the menu comes back, so that the next entry
  // screen reads the figures afresh.
  if (auto* menu = qv::forms::Screens::find<qv::shell::QvMenu>();
      menu && !menu->property("unloadsLookup").toBool()) {
    menu->setProperty("unloadsLookup", true);
    qv::forms::watchEvents(menu, [](QEvent* event) {
      if (event->type() == QEvent::Show) qv::forms::Screens::unload<AL>();
      return false;
    });
  }
  entityList->Clear();
  for (const QString& entity : LookupEntities(*books_)) entityList->AddItem(entity);
  readFigures(AllEntities);
  setColumnWidths();
}

void AL::readFigures(const QString& entity) {
  const LookupBalanceSheet sheet = LookupBalanceSheetRows(*books_, entity);
  fill(assetsGrid, sheet.Assets);
  fill(liabilitiesGrid, sheet.Liabilities);
}

void AL::setColumnWidths() {
  const std::vector<double> shares = columnShares();
  for (QTableWidget* grid : {assetsGrid, liabilitiesGrid}) {
    const int width = grid->viewport()->width();
    for (int c = 0; c < static_cast<int>(shares.size()); ++c)
      grid->setColumnWidth(c, static_cast<int>(width * shares[static_cast<std::size_t>(c)]));
  }
}

void AL::resizeEvent(QResizeEvent* event) {
  qv::forms::Form::resizeEvent(event);
  setColumnWidths();
}

void AL::List1_Click() {
  const int index = entityList->ListIndex();
  if (index < 0 || !books_) return;
  const QString item = entityList->List(index);
  findingLabel->setText(QStringLiteral("Finding Totals for ") + item);
  findingLabel->show();
  qv::forms::repaintNow(findingLabel);
  readFigures(item);
  assetsLabel->setText(QStringLiteral("Assets for ") + item);
  liabilitiesLabel->setText(QStringLiteral("Liabilities for ") + item);
  findingLabel->hide();
  // Clicking the same item again reads the totals again.
  entityList->setListIndex(-1);
}

void AL::Command1_Click() { hideForm(); }

void ShowLookupWindow() { qv::forms::Screens::get<AL>().showForm(); }

}  // namespace qv::books
