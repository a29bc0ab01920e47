#include "books/screens/MarketValues.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include "books/MarketEntry.h"
#include "books/MarketReports.h"
#include "ledger/AssetRegister.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "reports/screens/CFlowScreens.h"
#include "reports/screens/ReportForm.h"
#include "shell/screens/ErrorEquals.h"

namespace qv::books {

namespace {

using qv::forms::ComboBox;
using qv::forms::makeControl;
using qv::forms::TextBox;

const QChar CR(u'\r');

QString valueText(const qv::db::Value& value) { return QString::fromStdString(value.toString()); }

}  // namespace

QString MarketValues::deleteQuestion() {
  return QStringLiteral(
      "Do you want to delete this information ?  You can also set weights, units, and amounts to "
      "zero.  This will keep the item out of the NetWorth reports, but preserve any model and "
      "serial number information.");
}

QString MarketValues::unknownAccountMessage(const QString& entity, const QString& account) {
  return QStringLiteral("The entity ") + entity + QStringLiteral(" has no account ") + account +
         QStringLiteral(".  No update made");
}

MarketValues::MarketValues() { buildControls(); }

MarketValues::~MarketValues() = default;

void MarketValues::buildControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  Label1 = makeControl<QLabel>(this, QStringLiteral("Label1"),
                               QStringLiteral("Asset Accounts With Changeable Market Values"));
  Label1->setAlignment(Qt::AlignCenter);
  layout->addWidget(Label1);
  Data1 = new qv::forms::DataControl(this);
  Data1->setObjectName(QStringLiteral("Data1"));
  Data1->setReadOnly(true);
  DBGrid1 = makeControl<qv::forms::DbGrid>(this, QStringLiteral("DBGrid1"));
  DBGrid1->setDataSource(Data1);
  layout->addWidget(DBGrid1, 1);
  connect(DBGrid1, &qv::forms::DbGrid::RowColChange, this, [this] { DBGrid1_RowColChange(); });
  // The grid has read the rows by the time this runs: the figures stand to the right.
  connect(Data1, &qv::forms::DataControl::Refreshed, this, [this] { alignFigures(); });

  auto* entry = new QGridLayout;
  layout->addLayout(entry);
  auto combo = [&](ComboBox*& box, const char* name, const char* label, int column) {
    box = new ComboBox(this);
    qv::forms::prepareControl(box, QString::fromLatin1(name));
    // A key part holds 30 characters.
    if (box->lineEdit()) box->lineEdit()->setMaxLength(30);
    entry->addWidget(makeControl<QLabel>(this, QStringLiteral("Label%1").arg(column + 2),
                                         QString::fromLatin1(label)),
                     0, column);
    entry->addWidget(box, 1, column);
  };
  combo(ComboEntity, "ComboEntity", "Entity", 0);
  combo(ComboAccount, "ComboAccount", "Account", 1);
  combo(ComboEnterprise, "ComboEnterprise", "Enterprise", 2);
  combo(ComboGroup, "ComboGroup", "Group", 3);
  for (int column = 0; column < 4; ++column) entry->setColumnStretch(column, 1);
  connect(ComboEntity, &ComboBox::Click, this, [this] { ComboEntity_Click(); });
  connect(ComboAccount, &ComboBox::Click, this, [this] { ComboAccount_Click(); });
  connect(ComboGroup, &ComboBox::Click, this, [this] { ComboGroup_Click(); });

  auto number = [&](TextBox*& box, const char* name, const char* label, int column) {
    box = makeControl<TextBox>(this, QString::fromLatin1(name));
    box->setBlankWhenEmptied(false);
    entry->addWidget(makeControl<QLabel>(this, QStringLiteral("Label%1").arg(column + 2),
                                         QString::fromLatin1(label)),
                     2, column - 4);
    entry->addWidget(box, 3, column - 4);
    connect(box, &TextBox::lostFocus, this, [box] { box->setText(MarketNumberText(box->text())); });
  };
  number(tUnits, "tUnits", "Units", 4);
  number(tWeight, "tWeight", "Weight", 5);
  number(tMarketValue, "tMarketValue", "Market Value", 6);

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  auto button = [&](QPushButton*& b, const char* name, const char* caption,
                    void (MarketValues::*fn)()) {
    b = makeControl<QPushButton>(this, QString::fromLatin1(name), QString::fromLatin1(caption));
    buttons->addWidget(b);
    connect(b, &QPushButton::clicked, this, fn);
  };
  button(cAdd, "cAdd", "&Add", &MarketValues::cAdd_Click);
  button(cEdit, "cEdit", "&Edit", &MarketValues::cEdit_Click);
  button(cCancel, "cCancel", "&Cancel", &MarketValues::cCancel_Click);
  button(cDelete, "cDelete", "&Delete", &MarketValues::cDelete_Click);
  button(cUpdate, "cUpdate", "&Update", &MarketValues::cUpdate_Click);
  button(cExit, "cExit", "E&xit", &MarketValues::cExit_Click);

  Frame1 = makeControl<QGroupBox>(this, QStringLiteral("Frame1"),
                                  QStringLiteral("Market Value NetWorth Reports"));
  auto* reports = new QHBoxLayout(Frame1);
  const struct {
    QRadioButton** option;
    const char* name;
    const char* caption;
    MarketReport report;
  } options[] = {{&Option1, "Option1", "Face", MarketReport::Face},
                 {&Option2, "Option2", "General", MarketReport::General},
                 {&Option3, "Option3", "Detailed", MarketReport::Detailed}};
  for (const auto& o : options) {
    *o.option = makeControl<QRadioButton>(this, QString::fromLatin1(o.name),
                                          QString::fromLatin1(o.caption));
    // Each report is a one-shot command: the option clears itself, so none excludes another.
    (*o.option)->setAutoExclusive(false);
    reports->addWidget(*o.option);
    connect(*o.option, &QRadioButton::clicked, this,
            [this, report = o.report] { Option_Click(report); });
  }
  layout->addWidget(Frame1);
  setMode(Mode::Browsing);
}

void MarketValues::load() {
  addMode_ = false;
  editMode_ = false;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const auto place =
        qv::report::windowPlacementFor(screen->geometry().width(), screen->geometry().height());
    CrystalReport1.setWindow(place.left, place.top, place.width, place.height);
  }
  try {
    company_ = qv::reports::currentCompanyOrEnd(QStringLiteral("you can create reports."));
    booksPath_ = qv::reports::booksPathOf(company_);
    setWindowTitle(QStringLiteral("Market Value Networth Statements for ") + company_);
    books_ = qv::db::Database::open(booksPath_.toStdString());
    asOf_ = MarketAsOfDate(*books_);
    fillList(ComboEntity, MarketEntityList(*books_));
    BuildMarketWorkTable(*books_);
    headings_ = MarketHeadingFormulas(asOf_, qv::basic::Date::now());
  } catch (const std::exception& e) {
    // Nothing was changed: the rebuild is one transaction. The report screen stays.
    showFailure(e);
    unloadForm();
    return;
  }
  DBGrid1->setColumns({
      {QStringLiteral("EAEG"), QStringLiteral("Full Account"), -1, {}},
      {QStringLiteral("Units"), QStringLiteral("Units"), -1, QStringLiteral("0.00")},
      {QStringLiteral("Weight"), QStringLiteral("Weight"), -1, QStringLiteral("0.00")},
      {QStringLiteral("Amount"), QStringLiteral("Market Value"), -1, QStringLiteral("0.00")},
  });
  Data1->setDatabaseName(booksPath_);
  Data1->setRecordSource(QStringLiteral("Select * from MarketFiller"));
  Data1->Refresh();
  setMode(Mode::Browsing);
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void MarketValues::resizeEvent(QResizeEvent* event) {
  qv::forms::Form::resizeEvent(event);
  // The grid takes nine tenths of the screen's width, its columns the parts the labels need.
  layout()->setContentsMargins(width() / 20, 0, width() / 20, 0);
  layColumns();
}

void MarketValues::layColumns() {
  QTableWidget* table = DBGrid1->table();
  const int grid = width() * 9 / 10;
  const int parts[] = {55, 10, 10, 15};
  for (int c = 0; c < 4 && c < table->columnCount(); ++c)
    table->setColumnWidth(c, grid * parts[c] / 100);
}

void MarketValues::alignFigures() {
  QTableWidget* table = DBGrid1->table();
  for (int r = 0; r < table->rowCount(); ++r)
    for (int c = 1; c < table->columnCount(); ++c)
      if (QTableWidgetItem* item = table->item(r, c))
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layColumns();
}

void MarketValues::onUnload() {
  Data1->Close();
  books_.reset();
}

void MarketValues::showFailure(const std::exception& e) {
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  qv::shell::showErrorEquals(e);
}

void MarketValues::fillList(ComboBox* box, const QStringList& entries) {
  // The box's text is left as it is.
  const QString text = box->Text();
  box->Clear();
  for (const QString& e : entries) box->AddItem(e);
  box->setText(text);
}

void MarketValues::setMode(Mode mode) {
  const bool browsing = mode == Mode::Browsing;
  DBGrid1->setEnabled(browsing);
  for (ComboBox* box : {ComboEntity, ComboAccount, ComboEnterprise, ComboGroup})
    box->setEnabled(mode == Mode::Adding);
  for (TextBox* box : {tUnits, tWeight, tMarketValue}) box->setEnabled(!browsing);
  for (QPushButton* b : {cAdd, cEdit, cDelete, cExit}) b->setEnabled(browsing);
  for (QPushButton* b : {cCancel, cUpdate}) b->setEnabled(!browsing);
}

void MarketValues::refreshGrid() { Data1->Refresh(); }

void MarketValues::DBGrid1_RowColChange() {
  if (!Data1->isOpen()) return;
  auto& rs = Data1->Recordset();
  if (rs.EOF() || rs.BOF()) return;
  ComboEntity->setText(valueText(rs.field("Entity")));
  ComboAccount->setText(valueText(rs.field("Account")));
  ComboEnterprise->setText(valueText(rs.field("Enterprise")));
  ComboGroup->setText(valueText(rs.field("Group")));
  tUnits->setText(valueText(rs.field("Units")));
  tWeight->setText(valueText(rs.field("Weight")));
  tMarketValue->setText(valueText(rs.field("Amount")));
}

void MarketValues::cAdd_Click() {
  addMode_ = true;
  editMode_ = false;
  setMode(Mode::Adding);
  ComboEntity->setListIndex(-1);
  ComboEntity->setText(QStringLiteral(" "));
  for (ComboBox* box : {ComboAccount, ComboEnterprise, ComboGroup}) box->Clear();
  for (TextBox* box : {tUnits, tWeight, tMarketValue}) box->setText(QStringLiteral("0.00"));
  ComboEntity->setFocus();
  if (ComboEntity->lineEdit()) ComboEntity->lineEdit()->selectAll();
}

void MarketValues::cEdit_Click() {
  // The boxes show the grid's current row; with none there is nothing to edit.
  const bool hasRow = Data1->isOpen() && !Data1->Recordset().EOF() && !Data1->Recordset().BOF();
  if (!hasRow || DBGrid1->Row() < 0) {
    qv::forms::msgBox(QString::fromLatin1(ChooseRowMessage));
    return;
  }
  DBGrid1_RowColChange();
  editMode_ = true;
  addMode_ = false;
  setMode(Mode::Editing);
  tMarketValue->setFocus();
}

void MarketValues::cCancel_Click() {
  addMode_ = false;
  editMode_ = false;
  setMode(Mode::Browsing);
  cAdd->setFocus();
}

void MarketValues::cUpdate_Click() {
  const qv::ledger::AssetKey key{
      MarketKeyPart(ComboEntity->Text()), MarketKeyPart(ComboAccount->Text()),
      MarketKeyPart(ComboEnterprise->Text()), MarketKeyPart(ComboGroup->Text())};
  const MarketFigures figures{MarketNumber(tUnits->text()), MarketNumber(tWeight->text()),
                              MarketNumber(tMarketValue->text())};
  switch (UpdateMarketValue(*books_, key, figures)) {
    case MarketUpdate::NeedsEntity:
      qv::forms::msgBox(QString::fromLatin1(NeedsEntityMessage));
      ComboEntity->setFocus();
      return;
    case MarketUpdate::NeedsAccount:
      qv::forms::msgBox(QString::fromLatin1(NeedsAccountMessage));
      ComboAccount->setFocus();
      return;
    case MarketUpdate::UnknownAccount:
      qv::forms::msgBox(unknownAccountMessage(key.Entity, key.Account));
      ComboAccount->setFocus();
      return;
    case MarketUpdate::NotAnAsset:
      qv::forms::msgBox(QString::fromLatin1(NotAnAssetMessage));
      ComboAccount->setFocus();
      return;
    case MarketUpdate::TooLarge:
      qv::forms::msgBox(QString::fromLatin1(TooLargeMessage));
      tMarketValue->setFocus();
      return;
    case MarketUpdate::Saved:
      break;
  }
  addMode_ = false;
  editMode_ = false;
  setMode(Mode::Browsing);
  cAdd->setFocus();
  refreshGrid();
}

void MarketValues::cDelete_Click() {
  if (qv::forms::msgBox(deleteQuestion(), qv::forms::Buttons::YesNo, qv::forms::Icon::Critical,
                        QString::fromLatin1(DeleteTitle),
                        qv::forms::DefaultButton::Second) != qv::forms::Answer::Yes)
    return;
  const qv::ledger::AssetKey key{
      MarketKeyPart(ComboEntity->Text()), MarketKeyPart(ComboAccount->Text()),
      MarketKeyPart(ComboEnterprise->Text()), MarketKeyPart(ComboGroup->Text())};
  if (!DeleteMarketValue(*books_, key)) return;
  refreshGrid();
}

void MarketValues::cExit_Click() {
  // The report screen stayed loaded and hidden; it comes back as it was left.
  if (auto* reports = qv::forms::Screens::find<qv::reports::ReportForm>();
      reports && reports->isLoaded())
    reports->showForm();
  unloadForm();
}

void MarketValues::ComboEntity_Click() {
  const QString entity = MarketKeyPart(ComboEntity->Text());
  fillList(ComboAccount, MarketAccountList(*books_, entity));
  fillList(ComboEnterprise, MarketEnterpriseList(*books_, entity));
  ComboGroup->Clear();
}

void MarketValues::ComboAccount_Click() {
  fillList(ComboGroup, MarketGroupList(*books_, MarketKeyPart(ComboEntity->Text()),
                                       MarketKeyPart(ComboAccount->Text())));
}

void MarketValues::ComboGroup_Click() {
  if (ComboGroup->Text() != QLatin1String(AddNewGroupEntry)) return;
  const QString entity = MarketKeyPart(ComboEntity->Text());
  const QString account = MarketKeyPart(ComboAccount->Text());
  const QString blank = QStringLiteral(" ");
  if (entity == blank || account == blank) {
    qv::forms::msgBox(
        entity == blank ? QStringLiteral("You must choose an Entity before you can add a Group")
                        : QStringLiteral("You must choose an Account before you can add a Group"));
    ComboGroup->setText(blank);
    return;
  }
  const QString name = MarketGroupName(
      qv::forms::inputBox(QStringLiteral("Enter a new group for Entity") + CR + entity + CR +
                              QStringLiteral("and for Account ") + CR + account,
                          QStringLiteral("Click Cancel and no group will be added.")));
  if (name == blank) {
    ComboGroup->setText(blank);
    return;
  }
  const QString units =
      qv::forms::inputBox(QStringLiteral("Enter units for Entity") + CR + entity + CR +
                              QStringLiteral("and for Account ") + CR + account +
                              QStringLiteral("and for Group ") + CR + name,
                          QStringLiteral("Click Cancel and no Units will be added."));
  if (!AddMarketGroup(*books_, entity, account, name, units)) {
    qv::forms::msgBox(QString::fromLatin1(GroupExistedMessage));
  } else {
    fillList(ComboGroup, MarketGroupList(*books_, entity, account));
  }
  ComboGroup->setText(name);
}

void MarketValues::Option_Click(MarketReport report) {
  QRadioButton* option = report == MarketReport::Face      ? Option1
                         : report == MarketReport::General ? Option2
                                                           : Option3;
  if (!option->isChecked()) return;
  qv::forms::repaintNow(this);
  try {
    PrintMarketReport(CrystalReport1, *books_, report, qv::files::ProgramFolder::path(), company_,
                      headings_);
  } catch (const std::exception& e) {
    showFailure(e);
  }
  option->setChecked(false);
}

}  // namespace qv::books
