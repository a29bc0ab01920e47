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
#include "ledger/GroupFile.h"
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
#include "shell/TypedAmount.h"
#include "shell/screens/ErrorEquals.h"

namespace qv::books {

namespace {

// Room in the grid for a figure, and at least for a fair part of a full account.
constexpr int FigureCharacters = 9;
constexpr int AccountCharacters = 20;

using qv::forms::ComboBox;
using qv::forms::makeControl;
using qv::forms::TextBox;

const QChar CR(u'\r');

QString valueText(const qv::db::Value& value) { return QString::fromStdString(value.toString()); }

}  // namespace

QString MarketValues::nothingChosenMessage() {
  return QStringLiteral("There is no item to delete.  Choose one in the list first.");
}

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

  gridCaption = makeControl<QLabel>(this, QStringLiteral("Label1"),
                                    QStringLiteral("Asset Accounts With Changeable Market Values"));
  gridCaption->setAlignment(Qt::AlignCenter);
  layout->addWidget(gridCaption);
  valuesData = new qv::forms::DataControl(this);
  valuesData->setObjectName(QStringLiteral("Data1"));
  valuesGrid = makeControl<qv::forms::DbGrid>(this, QStringLiteral("DBGrid1"));
  valuesGrid->setDataSource(valuesData);
  // A cell changed in place goes to that work-table line only (the statements printed next
  // show it; the next visit rebuilds the line from the books and the asset items). Units and
  // weight are read by the rate rule, the market value by the amount rule.
  valuesGrid->setAllowUpdate(true, [](int col, const QString& text) {
    qv::forms::DbGrid::CellReading cell;
    auto take = [&cell](const auto& reading) {
      if (reading)
        cell.value = qv::db::Value(*reading.figure);
      else
        cell.refusal = reading.refusal;
    };
    switch (col) {
      case 1:
        take(qv::shell::ReadTypedRate(text, QStringLiteral("Units")));
        break;
      case 2:
        take(qv::shell::ReadTypedRate(text, QStringLiteral("Weight")));
        break;
      case 3:
        take(qv::shell::ReadTypedAmount(text, QStringLiteral("Market Value")));
        break;
      default:  // the line's label; an emptied one is one blank, as the books keep texts
        cell.value = qv::db::Value(text.isEmpty() ? std::string(" ") : text.toStdString());
    }
    return cell;
  });
  layout->addWidget(valuesGrid, 1);
  connect(valuesGrid, &qv::forms::DbGrid::RowColChange, this, [this] { DBGrid1_RowColChange(); });
  // The grid has read the rows by the time this runs: the figures stand to the right.
  connect(valuesData, &qv::forms::DataControl::Refreshed, this, [this] { alignFigures(); });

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
  combo(entityCombo, "ComboEntity", "Entity", 0);
  combo(accountCombo, "ComboAccount", "Account", 1);
  combo(enterpriseCombo, "ComboEnterprise", "Enterprise", 2);
  combo(groupCombo, "ComboGroup", "Group", 3);
  for (int column = 0; column < 4; ++column) entry->setColumnStretch(column, 1);
  connect(entityCombo, &ComboBox::Click, this, [this] { ComboEntity_Click(); });
  connect(accountCombo, &ComboBox::Click, this, [this] { ComboAccount_Click(); });
  connect(groupCombo, &ComboBox::Click, this, [this] { ComboGroup_Click(); });

  auto number = [&](TextBox*& box, const char* name, const char* label, int column,
                    MarketBox rule) {
    box = makeControl<TextBox>(this, QString::fromLatin1(name));
    box->setBlankWhenEmptied(false);
    entry->addWidget(makeControl<QLabel>(this, QStringLiteral("Label%1").arg(column + 2),
                                         QString::fromLatin1(label)),
                     2, column - 4);
    entry->addWidget(box, 3, column - 4);
    // What the Update would refuse is told once, and the box takes back what it held.
    box->setRefusal(TextBox::Kind::Amount,
                    [rule](const QString& text) { return MarketBoxRefusal(rule, text); });
    connect(box, &TextBox::lostFocus, this, [box, rule] {
      if (MarketBoxRefusal(rule, box->text()).isEmpty())
        box->setText(MarketNumberText(box->text()));
    });
  };
  number(unitsBox, "tUnits", "Units", 4, MarketBox::Units);
  number(weightBox, "tWeight", "Weight", 5, MarketBox::Weight);
  number(marketValueBox, "tMarketValue", "Market Value", 6, MarketBox::MarketValue);

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  auto button = [&](QPushButton*& b, const char* name, const char* caption,
                    void (MarketValues::*fn)()) {
    b = makeControl<QPushButton>(this, QString::fromLatin1(name), QString::fromLatin1(caption));
    buttons->addWidget(b);
    connect(b, &QPushButton::clicked, this, fn);
  };
  button(addButton, "cAdd", "&Add", &MarketValues::cAdd_Click);
  button(editButton, "cEdit", "&Edit", &MarketValues::cEdit_Click);
  button(cancelButton, "cCancel", "&Cancel", &MarketValues::cCancel_Click);
  button(deleteButton, "cDelete", "&Delete", &MarketValues::cDelete_Click);
  button(updateButton, "cUpdate", "&Update", &MarketValues::cUpdate_Click);
  button(exitButton, "cExit", "E&xit", &MarketValues::cExit_Click);

  reportsFrame = makeControl<QGroupBox>(this, QStringLiteral("Frame1"),
                                        QStringLiteral("Market Value NetWorth Reports"));
  auto* reports = new QHBoxLayout(reportsFrame);
  const struct {
    QRadioButton** option;
    const char* name;
    const char* caption;
    MarketReport report;
  } options[] = {{&faceSheetOption, "Option1", "Face", MarketReport::Face},
                 {&generalOption, "Option2", "General", MarketReport::General},
                 {&detailedOption, "Option3", "Detailed", MarketReport::Detailed}};
  for (const auto& o : options) {
    *o.option = makeControl<QRadioButton>(this, QString::fromLatin1(o.name),
                                          QString::fromLatin1(o.caption));
    // Each report is a one-shot command: the option clears itself, so none excludes another.
    (*o.option)->setAutoExclusive(false);
    reports->addWidget(*o.option);
    connect(*o.option, &QRadioButton::clicked, this,
            [this, report = o.report] { Option_Click(report); });
  }
  layout->addWidget(reportsFrame);
  setMode(Mode::Browsing);
}

void MarketValues::load() {
  addMode_ = false;
  editMode_ = false;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const auto place =
        qv::report::windowPlacementFor(screen->geometry().width(), screen->geometry().height());
    reportControl.setWindow(place.left, place.top, place.width, place.height);
  }
  try {
    company_ = qv::reports::currentCompanyOrEnd(QStringLiteral("you can create reports."));
    booksPath_ = qv::reports::booksPathOf(company_);
    setWindowTitle(QStringLiteral("Market Value Networth Statements for ") + company_);
    books_ = qv::db::Database::open(booksPath_.toStdString());
    asOf_ = MarketAsOfDate(*books_);
    fillList(entityCombo, MarketEntityList(*books_));
    BuildMarketWorkTable(*books_);
    headings_ = MarketHeadingFormulas(asOf_, qv::basic::Date::now());
  } catch (const std::exception& e) {
    // Nothing was changed: the rebuild is one transaction. The report screen stays.
    showFailure(e);
    unloadForm();
    return;
  }
  // The figures and their headings are seen whole; the full account takes the rest of the
  // grid's width.
  valuesGrid->setColumns({
      {QStringLiteral("EAEG"), QStringLiteral("Full Account"), -1, {}, AccountCharacters},
      {QStringLiteral("Units"), QStringLiteral("Units"), -1, QStringLiteral("0.00"),
       FigureCharacters},
      {QStringLiteral("Weight"), QStringLiteral("Weight"), -1, QStringLiteral("0.00"),
       FigureCharacters},
      {QStringLiteral("Amount"), QStringLiteral("Market Value"), -1, QStringLiteral("0.00"),
       FigureCharacters},
  });
  valuesGrid->setStretchColumn(0);
  valuesData->setDatabaseName(booksPath_);
  valuesData->setRecordSource(QStringLiteral("Select * from MarketFiller"));
  valuesData->Refresh();
  setMode(Mode::Browsing);
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void MarketValues::resizeEvent(QResizeEvent* event) {
  qv::forms::Form::resizeEvent(event);
  // The grid takes nine tenths of the screen's width.
  layout()->setContentsMargins(width() / 20, 0, width() / 20, 0);
}

void MarketValues::alignFigures() {
  QTableWidget* table = valuesGrid->table();
  for (int r = 0; r < table->rowCount(); ++r)
    for (int c = 1; c < table->columnCount(); ++c)
      if (QTableWidgetItem* item = table->item(r, c))
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void MarketValues::onUnload() {
  valuesData->Close();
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
  valuesGrid->setEnabled(browsing);
  for (ComboBox* box : {entityCombo, accountCombo, enterpriseCombo, groupCombo})
    box->setEnabled(mode == Mode::Adding);
  for (TextBox* box : {unitsBox, weightBox, marketValueBox}) box->setEnabled(!browsing);
  for (QPushButton* b : {addButton, editButton, deleteButton, exitButton}) b->setEnabled(browsing);
  for (QPushButton* b : {cancelButton, updateButton}) b->setEnabled(!browsing);
}

void MarketValues::refreshGrid() { valuesData->Refresh(); }

void MarketValues::DBGrid1_RowColChange() {
  if (!valuesData->isOpen()) return;
  auto& rs = valuesData->Recordset();
  if (rs.EOF() || rs.BOF()) return;
  entityCombo->setText(valueText(rs.field("Entity")));
  accountCombo->setText(valueText(rs.field("Account")));
  enterpriseCombo->setText(valueText(rs.field("Enterprise")));
  groupCombo->setText(valueText(rs.field("Group")));
  unitsBox->setText(valueText(rs.field("Units")));
  weightBox->setText(valueText(rs.field("Weight")));
  marketValueBox->setText(valueText(rs.field("Amount")));
}

void MarketValues::cAdd_Click() {
  addMode_ = true;
  editMode_ = false;
  setMode(Mode::Adding);
  entityCombo->setListIndex(-1);
  entityCombo->setText(QStringLiteral(" "));
  for (ComboBox* box : {accountCombo, enterpriseCombo, groupCombo}) box->Clear();
  for (TextBox* box : {unitsBox, weightBox, marketValueBox}) box->setText(QStringLiteral("0.00"));
  entityCombo->setFocus();
  if (entityCombo->lineEdit()) entityCombo->lineEdit()->selectAll();
}

void MarketValues::cEdit_Click() {
  // The boxes show the grid's current row; with none there is nothing to edit.
  const bool hasRow =
      valuesData->isOpen() && !valuesData->Recordset().EOF() && !valuesData->Recordset().BOF();
  if (!hasRow || valuesGrid->Row() < 0) {
    qv::forms::msgBox(QString::fromLatin1(ChooseRowMessage));
    return;
  }
  DBGrid1_RowColChange();
  editMode_ = true;
  addMode_ = false;
  setMode(Mode::Editing);
  marketValueBox->setFocus();
}

void MarketValues::cCancel_Click() {
  addMode_ = false;
  editMode_ = false;
  setMode(Mode::Browsing);
  addButton->setFocus();
}

void MarketValues::cUpdate_Click() {
  const qv::ledger::AssetKey key{
      MarketKeyPart(entityCombo->Text()), MarketKeyPart(accountCombo->Text()),
      MarketKeyPart(enterpriseCombo->Text()), MarketKeyPart(groupCombo->Text())};
  const MarketReading read =
      ReadMarketFigures(unitsBox->text(), weightBox->text(), marketValueBox->text());
  if (!read.figures) {
    qv::forms::msgBox(read.refusal);
    (read.refusedBox == MarketBox::Units    ? unitsBox
     : read.refusedBox == MarketBox::Weight ? weightBox
                                            : marketValueBox)
        ->setFocus();
    return;
  }
  switch (UpdateMarketValue(*books_, key, *read.figures)) {
    case MarketUpdate::NeedsEntity:
      qv::forms::msgBox(QString::fromLatin1(NeedsEntityMessage));
      entityCombo->setFocus();
      return;
    case MarketUpdate::NeedsAccount:
      qv::forms::msgBox(QString::fromLatin1(NeedsAccountMessage));
      accountCombo->setFocus();
      return;
    case MarketUpdate::UnknownAccount:
      qv::forms::msgBox(unknownAccountMessage(key.Entity, key.Account));
      accountCombo->setFocus();
      return;
    case MarketUpdate::NotAnAsset:
      qv::forms::msgBox(QString::fromLatin1(NotAnAssetMessage));
      accountCombo->setFocus();
      return;
    case MarketUpdate::Saved:
      break;
  }
  addMode_ = false;
  editMode_ = false;
  setMode(Mode::Browsing);
  addButton->setFocus();
  refreshGrid();
}

void MarketValues::cDelete_Click() {
  // Nothing chosen: nothing to ask about.
  if (MarketKeyPart(entityCombo->Text()).trimmed().isEmpty() ||
      MarketKeyPart(accountCombo->Text()).trimmed().isEmpty()) {
    qv::forms::msgBox(nothingChosenMessage());
    return;
  }
  if (qv::forms::msgBox(deleteQuestion(), qv::forms::Buttons::YesNo, qv::forms::Icon::Critical,
                        QString::fromLatin1(DeleteTitle),
                        qv::forms::DefaultButton::Second) != qv::forms::Answer::Yes)
    return;
  const qv::ledger::AssetKey key{
      MarketKeyPart(entityCombo->Text()), MarketKeyPart(accountCombo->Text()),
      MarketKeyPart(enterpriseCombo->Text()), MarketKeyPart(groupCombo->Text())};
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
  const QString entity = MarketKeyPart(entityCombo->Text());
  fillList(accountCombo, MarketAccountList(*books_, entity));
  fillList(enterpriseCombo, MarketEnterpriseList(*books_, entity));
  groupCombo->Clear();
}

void MarketValues::ComboAccount_Click() {
  fillList(groupCombo, MarketGroupList(*books_, MarketKeyPart(entityCombo->Text()),
                                       MarketKeyPart(accountCombo->Text())));
}

void MarketValues::ComboGroup_Click() {
  if (groupCombo->Text() != QLatin1String(AddNewGroupEntry)) return;
  const QString entity = MarketKeyPart(entityCombo->Text());
  const QString account = MarketKeyPart(accountCombo->Text());
  const QString blank = QStringLiteral(" ");
  if (entity == blank || account == blank) {
    qv::forms::msgBox(
        entity == blank ? QStringLiteral("You must choose an Entity before you can add a Group")
                        : QStringLiteral("You must choose an Account before you can add a Group"));
    groupCombo->setText(blank);
    return;
  }
  const QString name = MarketGroupName(
      qv::forms::inputBox(QStringLiteral("Enter a new group for Entity") + CR + entity + CR +
                              QStringLiteral("and for Account ") + CR + account,
                          QStringLiteral("Click Cancel and no group will be added.")));
  if (name == blank) {
    groupCombo->setText(blank);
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
    fillList(groupCombo, MarketGroupList(*books_, entity, account));
  }
  // The group as the books keep it, also when it was there already in another case.
  groupCombo->setText(qv::ledger::storedGroupName(*books_, entity, account, name).value_or(name));
}

void MarketValues::Option_Click(MarketReport report) {
  QRadioButton* option = report == MarketReport::Face      ? faceSheetOption
                         : report == MarketReport::General ? generalOption
                                                           : detailedOption;
  if (!option->isChecked()) return;
  qv::forms::repaintNow(this);
  try {
    // Stamped as it is printed, not as the screen opened.
    PrintMarketReport(reportControl, *books_, report, qv::files::ProgramFolder::path(), company_,
                      MarketHeadingFormulas(asOf_, qv::reports::StampMoment()));
  } catch (const std::exception& e) {
    showFailure(e);
  }
  option->setChecked(false);
}

}  // namespace qv::books
