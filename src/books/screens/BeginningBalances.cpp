#include "books/screens/BeginningBalances.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "books/LookupBalances.h"
#include "books/OpeningBalance.h"
#include "books/OpeningFields.h"
#include "books/OpeningNames.h"
#include "books/screens/AL.h"
#include "books/screens/SetupControls.h"
#include "ledger/screens/BankingScreenSupport.h"
#include "platform/db/Database.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/UnsavedWork.h"
#include "shell/screens/QvMenu.h"

namespace qv::books {

namespace {

using qv::forms::Answer;
using qv::forms::Buttons;
using qv::forms::ComboBox;
using qv::forms::Icon;
using qv::forms::makeControl;
using qv::forms::msgBox;
using qv::forms::TextBox;

const QString Blank = QStringLiteral(" ");
const QString LoadLookup = QStringLiteral(" Load Lookup");

bool blankOrEmpty(const QString& text) { return text.isEmpty() || text == Blank; }

QString withoutLeadingBlanks(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
  const QString rest = text.mid(i);
  return rest.isEmpty() ? Blank : rest;
}

ComboBox* makeCombo(QWidget* parent, const QString& name, ComboBox::Style style) {
  auto* box = style == ComboBox::Style::DropDownList ? qv::forms::makeChoiceList(parent, name)
                                                     : makeControl<ComboBox>(parent, name);
  box->setSorted(true);
  box->setMovesOnArrows(true);
  return box;
}

}  // namespace

QString BeginningBalances::helpText() {
  return QStringLiteral(
             "This screen is used to enter or change beginning balances.  You choose an Entity, "
             "Account, Enterprise, and Group.  If there are balances for your selection, then the "
             "values are displayed.  If there is no balance for the selection, zeros are "
             "displayed.  In either case, fill in fields as necessary.  Then click update.  The "
             "system stores the numbers you input.  It does not add the numbers to a previous "
             "record.  ") +
         QStringLiteral(
             "You can also delete beginning balances for a selection if you do not need it.  The "
             "Purchase Price is used to calculate the basis for depreciable items, and is the "
             "account balance for non-depreciable items like checking, or liability accounts.  "
             "You can enter a market value for depreciable items if it is different than the "
             "basis.  This will be used to produce actual and market value net worth "
             "statements.");
}

BeginningBalances::BeginningBalances() {
  setObjectName(QStringLiteral("BeginningBalances"));
  setWindowTitle(QStringLiteral("Beginning Balances"));
  setWindowState(Qt::WindowMaximized);

  entityCombo = makeCombo(this, QStringLiteral("ComboEntity"), ComboBox::Style::DropDownList);
  accountCombo = makeCombo(this, QStringLiteral("ComboAccount"), ComboBox::Style::DropDownList);
  enterpriseCombo =
      makeCombo(this, QStringLiteral("ComboEnterprise"), ComboBox::Style::DropDownCombo);
  groupCombo = makeCombo(this, QStringLiteral("ComboDescription"), ComboBox::Style::DropDownCombo);
  for (ComboBox* box : {enterpriseCombo, groupCombo}) {
    keepOutOfNames(box->lineEdit());
    // The widths of the books' name fields.
    box->lineEdit()->setMaxLength(30);
  }

  figureBoxes = qv::forms::makeControlArray<TextBox>(this, QStringLiteral("Text2"), {"", "", ""});
  detailBoxes =
      qv::forms::makeControlArray<TextBox>(this, QStringLiteral("Text1"), {"", "", "", "", "", ""});
  // The widths of the register's fields: longer text could not be stored.
  detailBoxes[5]->setMaxLength(30);
  detailBoxes[2]->setMaxLength(10);
  depreciationBox = makeControl<TextBox>(this, QStringLiteral("Text5"));
  notesBox = makeControl<QPlainTextEdit>(this, QStringLiteral("Text3"));
  notesBox->setTabChangesFocus(true);

  fieldLabels = qv::forms::makeControlArray<QLabel>(
      this, QStringLiteral("Label1"),
      {QStringLiteral("Entity"), QStringLiteral("Account"), QStringLiteral("Enterprise"),
       QStringLiteral("Group"), QStringLiteral("Units (Number)"), QStringLiteral("Weight"),
       QStringLiteral("Purchase Price/Balance"), QStringLiteral("Model"),
       QStringLiteral("Serial/Account Number"), QStringLiteral("Model Year"),
       QStringLiteral("Purchase Date"), QStringLiteral("Market Value"),
       QStringLiteral("Unit of Measure"), QStringLiteral("Notes")});
  depreciationLabel = makeControl<QLabel>(this, QStringLiteral("Label2"),
                                          QStringLiteral("Accumulated Depreciation"));
  exitingLabel = makeExitingBanner(this, QStringLiteral("Label4"));
  exitingLabel->hide();

  helpFrame = makeControl<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("Help"));
  helpLabel = makeControl<QLabel>(helpFrame, QStringLiteral("Label3"));
  helpLabel->setWordWrap(true);
  okButton = makeControl<QPushButton>(helpFrame, QStringLiteral("cOK"), QStringLiteral("&OK"));
  auto* help = new QVBoxLayout(helpFrame);
  help->addWidget(helpLabel);
  help->addWidget(okButton, 0, Qt::AlignRight);
  helpFrame->hide();

  updateButton =
      makeControl<QPushButton>(this, QStringLiteral("cUpdate"), QStringLiteral("&Update"));
  deleteButton =
      makeControl<QPushButton>(this, QStringLiteral("cDelete"), QStringLiteral("&Delete"));
  helpButton = makeControl<QPushButton>(this, QStringLiteral("cHelp"), QStringLiteral("&Help"));
  exitButton = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));

  // Boxes in their label's order (labels 0 to 13), with the depreciation after the unit of
  // measure; Tab takes them from the top down.
  const std::vector<QWidget*> boxes = {
      entityCombo,    accountCombo,   enterpriseCombo, groupCombo,     figureBoxes[0],
      figureBoxes[1], figureBoxes[2], detailBoxes[0],  detailBoxes[1], detailBoxes[2],
      detailBoxes[3], detailBoxes[4], detailBoxes[5],  notesBox};
  auto* grid = new QGridLayout;
  for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
    const int row = i < 13 ? i : 14;
    grid->addWidget(fieldLabels[static_cast<std::size_t>(i)], row, 0);
    grid->addWidget(boxes[static_cast<std::size_t>(i)], row, 1);
  }
  grid->addWidget(depreciationLabel, 13, 0);
  grid->addWidget(depreciationBox, 13, 1);
  grid->setColumnStretch(1, 1);
  // The boxes stand where they are in both layouts: the captions' column is as wide as the
  // widest caption either layout shows.
  int captions = depreciationLabel->sizeHint().width();
  for (QLabel* label : fieldLabels) captions = std::max(captions, label->sizeHint().width());
  grid->setColumnMinimumWidth(0, captions);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {updateButton, deleteButton, helpButton, exitButton}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(exitingLabel);
  layout->addLayout(grid);
  layout->addWidget(helpFrame);
  layout->addLayout(buttons);

  for (QWidget* w : boxes) w->setFocusPolicy(Qt::StrongFocus);
  setTabOrder(entityCombo, accountCombo);
  QWidget* previous = accountCombo;
  for (QWidget* w : std::vector<QWidget*>{
           enterpriseCombo, groupCombo, figureBoxes[0], figureBoxes[1], figureBoxes[2],
           detailBoxes[0], detailBoxes[1], detailBoxes[2], detailBoxes[3], detailBoxes[4],
           detailBoxes[5], depreciationBox, notesBox, updateButton}) {
    setTabOrder(previous, w);
    previous = w;
  }

  connect(entityCombo, &ComboBox::Click, this, &BeginningBalances::ComboEntity_Click);
  connect(accountCombo, &ComboBox::Click, this, &BeginningBalances::ComboAccount_Click);
  connect(enterpriseCombo, &ComboBox::Change, this, &BeginningBalances::ComboEnterprise_Change);
  connect(enterpriseCombo, &ComboBox::Click, this, &BeginningBalances::ComboEnterprise_Change);
  connect(enterpriseCombo, &ComboBox::lostFocus, this, [this] { leaveNameBox(enterpriseCombo); });
  connect(groupCombo, &ComboBox::Change, this, &BeginningBalances::ComboDescription_Change);
  connect(groupCombo, &ComboBox::Click, this, &BeginningBalances::ComboDescription_Change);
  connect(groupCombo, &ComboBox::gotFocus, this, [this] {
    // The user types into an empty box.
    if (groupCombo->Text() == Blank) {
      ++loading_;
      groupCombo->lineEdit()->clear();
      --loading_;
    }
  });
  connect(groupCombo, &ComboBox::lostFocus, this, [this] { leaveNameBox(groupCombo); });
  for (int i = 0; i < 6; ++i)
    connect(detailBoxes[static_cast<std::size_t>(i)], &TextBox::lostFocus, this,
            [this, i] { leaveText1(i); });
  for (int i = 0; i < 3; ++i)
    connect(figureBoxes[static_cast<std::size_t>(i)], &TextBox::lostFocus, this,
            [this] { leaveValueBox(); });
  connect(depreciationBox, &TextBox::lostFocus, this, [this] { leaveDepreciation(); });
  // What the Update would refuse is told once on leaving the box, which takes back what it held:
  // the market value and the price to the cent, units and weight to four places.
  detailBoxes[4]->setRefusal(TextBox::Kind::Amount, [this](const QString& text) {
    return OpeningAmountLeft(text, fieldLabels[11]->text());
  });
  for (int i = 0; i < 3; ++i)
    figureBoxes[static_cast<std::size_t>(i)]->setRefusal(
        TextBox::Kind::Amount, [this, i](const QString& text) {
          const QString label = fieldLabels[static_cast<std::size_t>(4 + i)]->text();
          return i < 2 ? OpeningUnitsLeft(text, label) : OpeningAmountLeft(text, label);
        });
  // A purchase date that is no date is told once and the box takes back the date it held.
  detailBoxes[3]->setDateRefusal(
      [](const QString& text) { return ReadPurchaseDate(text).has_value(); });
  depreciationBox->setRefusal(TextBox::Kind::Amount, [this](const QString& text) {
    return OpeningAmountLeft(text, depreciationLabel->text());
  });
  std::vector<TextBox*> values = detailBoxes;
  values.insert(values.end(), figureBoxes.begin(), figureBoxes.end());
  values.push_back(depreciationBox);
  for (TextBox* box : values)
    QObject::connect(box, &QLineEdit::textEdited, this, [this] { typed_ = true; });
  QObject::connect(detailBoxes[4], &QLineEdit::textEdited, this, [this] {
    marketFollowsPrice_ = detailBoxes[4]->text() == figureBoxes[2]->text();
  });
  QObject::connect(notesBox, &QPlainTextEdit::textChanged, this, [this] {
    if (!loading_) typed_ = true;
  });

  connect(updateButton, &QPushButton::clicked, this, &BeginningBalances::cUpdate_Click);
  connect(deleteButton, &QPushButton::clicked, this, &BeginningBalances::cDelete_Click);
  connect(helpButton, &QPushButton::clicked, this, &BeginningBalances::cHelp_Click);
  connect(okButton, &QPushButton::clicked, this, &BeginningBalances::cOK_Click);
  connect(exitButton, &QPushButton::clicked, this, &BeginningBalances::cExit_Click);
}

BeginningBalances::~BeginningBalances() = default;

void BeginningBalances::load() {
  helpLabel->setText(helpText());
  const QString company = qv::ledger::banking::ReadCurrentCompany();
  setWindowTitle(company + QStringLiteral(" - Beginning Balances"));
  books_ = qv::ledger::banking::OpenCompanyBooks(company);
  LoadEntityList();
  ClearEntryFields();
  ShowPlainFields();
  UpdateStopped = false;
  qv::forms::Screens::get<AL>();
  BegLastTransaction = ReadOpeningCounter(*books_);
  BegTransaction = BegLastTransaction;
  DefaultPurchaseDate = qv::ledger::DefaultPurchaseDate();
  typed_ = false;
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void BeginningBalances::onUnload() { books_.reset(); }

void BeginningBalances::LoadEntityList() {
  entityCombo->Clear();
  entityCombo->AddItem(LoadLookup);
  const QStringList entities = LookupEntities(*books_);
  for (qsizetype i = 1; i < entities.size(); ++i) entityCombo->AddItem(entities[i]);
}

void BeginningBalances::LoadAccountList() {
  accountCombo->Clear();
  for (const QString& account : OpeningAccounts(*books_, entityCombo->Text()))
    accountCombo->AddItem(account);
  ++loading_;
  enterpriseCombo->Clear();
  enterpriseCombo->AddItem(Blank);
  for (const QString& enterprise : OpeningEnterprises(*books_, entityCombo->Text()))
    enterpriseCombo->AddItem(enterprise);
  // The entity's first item starts on the blank enterprise, as the next item after a save does.
  enterpriseCombo->setText(Blank);
  --loading_;
}

void BeginningBalances::LoadGroupList() {
  ++loading_;
  const QString text = groupCombo->Text();
  groupCombo->Clear();
  groupCombo->AddItem(Blank);
  for (const QString& group : OpeningGroups(*books_, entityCombo->Text(), accountCombo->Text()))
    groupCombo->AddItem(group);
  groupCombo->setText(text);
  --loading_;
}

void BeginningBalances::ShowPlainFields() {
  AssetMode = false;
  for (int i = 7; i <= 11; ++i) fieldLabels[static_cast<std::size_t>(i)]->hide();
  for (int i = 0; i <= 4; ++i) detailBoxes[static_cast<std::size_t>(i)]->hide();
  fieldLabels[6]->setText(QStringLiteral("Amount"));
  detailBoxes[5]->setText(QStringLiteral("$"));
  depreciationLabel->hide();
  depreciationBox->hide();
}

void BeginningBalances::ShowAssetFields() {
  AssetMode = true;
  for (int i = 7; i <= 12; ++i) fieldLabels[static_cast<std::size_t>(i)]->show();
  for (TextBox* box : detailBoxes) box->show();
  fieldLabels[6]->setText(QStringLiteral("Purchase Price/Balance"));
  depreciationLabel->show();
  depreciationBox->show();
}

void BeginningBalances::ClearEntryFields() {
  ++loading_;
  for (TextBox* box : figureBoxes) box->setText(QStringLiteral("0"));
  for (int i : {0, 1, 2}) detailBoxes[static_cast<std::size_t>(i)]->setText(Blank);
  detailBoxes[3]->setText(QStringLiteral("12/31/98"));
  detailBoxes[4]->setText(QStringLiteral("0"));
  detailBoxes[5]->setText(Blank);
  notesBox->setPlainText(Blank);
  depreciationBox->setText(QStringLiteral("0"));
  --loading_;
  // Nothing typed is left once cleared: the blank enterprise and group show what the books
  // hold for them without a question.
  typed_ = false;
  cleared_ = true;
  marketFollowsPrice_ = true;
  enterpriseCombo->setText(Blank);
  groupCombo->setText(Blank);
}

qv::ledger::AssetKey BeginningBalances::key() const {
  const QString enterprise = enterpriseCombo->Text();
  const QString group = groupCombo->Text();
  return {entityCombo->Text(), accountCombo->Text(), enterprise.isEmpty() ? Blank : enterprise,
          group.isEmpty() ? Blank : group};
}

void BeginningBalances::LoadOpeningDetails() {
  if (!books_) return;
  // An emptied group box stands for the blank group; it is filled in unless the user is
  // typing in it.
  if (groupCombo->Text().isEmpty() && !groupCombo->hasFocus()) {
    ++loading_;
    groupCombo->setText(Blank);
    --loading_;
  }
  const std::optional<qv::ledger::AssetItem> item = qv::books::LoadOpeningDetails(*books_, key());
  ++loading_;
  if (!item) {
    for (TextBox* box : figureBoxes) box->setText(QStringLiteral("0"));
    for (int i : {0, 1, 2}) detailBoxes[static_cast<std::size_t>(i)]->setText(Blank);
    detailBoxes[3]->setText(PurchaseDateText(DefaultPurchaseDate));
    detailBoxes[4]->setText(QStringLiteral("0"));
    depreciationBox->setText(QStringLiteral("0"));
    detailBoxes[5]->setText(Blank);
    notesBox->setPlainText(Blank);
  } else {
    figureBoxes[0]->setText(NumberText(item->Units));
    figureBoxes[1]->setText(NumberText(item->Weight));
    figureBoxes[2]->setText(NumberText(item->PurchasePrice));
    detailBoxes[0]->setText(item->Model);
    detailBoxes[1]->setText(item->Serial);
    detailBoxes[2]->setText(item->ModelYear);
    detailBoxes[3]->setText(PurchaseDateText(item->PurchaseDate));
    detailBoxes[4]->setText(NumberText(item->MarketValue));
    depreciationBox->setText(NumberText(item->DepreciationBeginningBalance));
    detailBoxes[5]->setText(item->UnitOfMeasure);
    notesBox->setPlainText(item->Notes && !item->Notes->isEmpty() ? *item->Notes : Blank);
    BegTransaction = item->Transaction;
  }
  --loading_;
  typed_ = false;
  cleared_ = false;
  marketFollowsPrice_ = detailBoxes[4]->text() == figureBoxes[2]->text();
}

void BeginningBalances::showChosenKey() {
  // Values typed and not stored stay when another key is chosen: a key the books hold nothing
  // for takes them as they are, one the books hold values for shows those only when the user
  // agrees to put the typed ones aside.
  if (typed_ && books_) {
    const bool stored = qv::books::LoadOpeningDetails(*books_, key()).has_value();
    if (!stored || !qv::forms::UnsavedWork::mayReplace(true)) return;
  }
  LoadOpeningDetails();
}

void BeginningBalances::ComboEntity_Click() {
  if (entityCombo->Text() == LoadLookup) {
    ShowLookupWindow();
    entityCombo->setListIndex(-1);
    return;
  }
  if (entityCombo->ListIndex() < 0) return;
  ShowPlainFields();
  LoadAccountList();
  showChosenKey();
}

void BeginningBalances::ComboAccount_Click() {
  if (accountCombo->ListIndex() < 0) return;
  const auto account = FindOpeningAccount(*books_, entityCombo->Text(), accountCombo->Text());
  if (!account) {
    // The list goes; a group the user typed stays, for the Update to ask about.
    ++loading_;
    const QString typed = groupCombo->Text();
    groupCombo->Clear();
    groupCombo->AddItem(Blank);
    groupCombo->setText(typed);
    --loading_;
    return;
  }
  if (account->Asset)
    ShowAssetFields();
  else
    ShowPlainFields();
  LoadGroupList();
  showChosenKey();
}

void BeginningBalances::ComboEnterprise_Change() {
  if (loading_) return;
  // Cash has no enterprises.
  if (entityCombo->Text() == QLatin1String("Cash") && enterpriseCombo->Text() != Blank) {
    enterpriseCombo->setText(Blank);
    return;
  }
  if (enterpriseCombo->Text() != Blank) showChosenKey();
}

void BeginningBalances::ComboDescription_Change() {
  if (loading_) return;
  showChosenKey();
}

void BeginningBalances::leaveNameBox(ComboBox* box) {
  const QString cleaned = withoutLeadingBlanks(box->Text());
  if (cleaned != box->Text()) box->setText(cleaned);
}

void BeginningBalances::leavePurchaseDate() {
  TextBox* box = detailBoxes[3];
  // A text that is no date was told as the box was left, and the box took back what it held.
  if (const auto date = ReadPurchaseDate(box->text())) box->setText(PurchaseDateText(*date));
}

void BeginningBalances::leaveModelYear() {
  if (ModelYearAccepted(detailBoxes[2]->text())) return;
  detailBoxes[2]->setText(QStringLiteral("1980"));
  msgBox(ModelYearMessage());
}

void BeginningBalances::leaveText1(int index) {
  if (index == 3) leavePurchaseDate();
  if (index == 2) leaveModelYear();
  TextBox* box = detailBoxes[static_cast<std::size_t>(index)];
  QString text = box->text().toUpper();
  if (index <= 1 && text.size() > 30) text = text.left(30);
  if (text != box->text()) box->setText(text);
}

void BeginningBalances::leaveValueBox() {
  // A market value the user typed apart from the price stays; one that follows the price
  // takes it again.
  if (marketFollowsPrice_) detailBoxes[4]->setText(figureBoxes[2]->text());
}

void BeginningBalances::leaveDepreciation() {
  depreciationBox->setText(DepreciationText(depreciationBox->text()));
}

void BeginningBalances::resetKeyNames() {
  enterpriseCombo->setText(Blank);
  groupCombo->setText(Blank);
}

bool BeginningBalances::readEntry(OpeningEntry& entry) {
  const auto date = ReadPurchaseDate(detailBoxes[3]->text());
  if (!date) {
    msgBox(QStringLiteral("The Purchase Date is not a valid date.  Update Stopped"));
    detailBoxes[3]->setFocus();
    return false;
  }
  // Units and weight to four places, the amounts to the cent; a refusal names its box.
  const auto refuse = [](TextBox* box, const QString& refusal) {
    msgBox(refusal);
    box->setFocus();
    return false;
  };
  const std::pair<TextBox*, qv::basic::FourPlaces*> units[] = {{figureBoxes[0], &entry.Units},
                                                               {figureBoxes[1], &entry.Weight}};
  for (size_t i = 0; i < 2; ++i) {
    const auto read = ReadOpeningUnits(units[i].first->text(), fieldLabels[4 + i]->text());
    if (!read.figure) return refuse(units[i].first, read.refusal);
    *units[i].second = *read.figure;
  }
  const struct {
    TextBox* box;
    QLabel* label;
    qv::basic::Money* figure;
  } amounts[] = {{figureBoxes[2], fieldLabels[6], &entry.PurchasePrice},
                 {detailBoxes[4], fieldLabels[11], &entry.MarketValue},
                 {depreciationBox, depreciationLabel, &entry.Depreciation}};
  for (const auto& a : amounts) {
    // Without the asset fields the hidden market value follows the amount: a stale text in it
    // is neither read nor named.
    if (!AssetMode && a.box == detailBoxes[4]) continue;
    const auto read = ReadOpeningAmount(a.box->text(), a.label->text());
    if (!read.figure) return refuse(a.box, read.refusal);
    *a.figure = *read.figure;
  }
  if (!AssetMode) entry.MarketValue = entry.PurchasePrice;
  entry.Key = key();
  entry.AssetMode = AssetMode;
  entry.Same = detailBoxes[4]->text() == figureBoxes[2]->text();
  // Pasted text may reach the Update without leaving its box: the register holds 30 letters.
  entry.Model = detailBoxes[0]->text().toUpper().left(30);
  entry.Serial = detailBoxes[1]->text().toUpper().left(30);
  entry.ModelYear = detailBoxes[2]->text();
  entry.PurchaseDate = *date;
  entry.UnitOfMeasure = detailBoxes[5]->text();
  entry.Notes = notesBox->toPlainText();
  return true;
}

void BeginningBalances::cUpdate_Click() {
  if (!books_) return;
  if (blankOrEmpty(entityCombo->Text())) {
    msgBox(QStringLiteral("You must select an entity.  Update Stopped"));
    return;
  }
  if (blankOrEmpty(accountCombo->Text())) {
    msgBox(QStringLiteral("You must select an account.  Update Stopped"));
    return;
  }
  // Just saved and nothing typed since: a second press would store the cleared zeros over the
  // balance of the key the boxes now name.
  if (cleared_ && !typed_) return;
  // The values are checked before a new enterprise or group is added: a refused entry adds
  // nothing.
  OpeningEntry entry;
  if (!readEntry(entry)) return;
  const auto prompt = qv::ledger::banking::ScreenPrompt();
  const QString entity = entityCombo->Text();
  const QString account = accountCombo->Text();
  auto stop = [this] {
    UpdateStopped = false;
    msgBox(QStringLiteral("The Update has been Stopped"));
    resetKeyNames();
  };

  const NameResult enterprise =
      ConfirmNewEnterprise(*books_, entity, enterpriseCombo->Text(), prompt);
  UpdateStopped = enterprise.Stopped;
  if (UpdateStopped) return stop();
  ++loading_;
  if (enterprise.Added) enterpriseCombo->AddItem(enterprise.Name);
  enterpriseCombo->setText(enterprise.Name);
  --loading_;

  const GroupResult group =
      ConfirmNewGroup(*books_, entity, account, groupCombo->Text(), detailBoxes[5]->text(), prompt);
  UpdateStopped = group.Stopped;
  if (UpdateStopped) return stop();
  ++loading_;
  if (group.Added) {
    groupCombo->AddItem(group.Name);
    if (detailBoxes[5]->text().size() > 12)
      detailBoxes[5]->setText(detailBoxes[5]->text().left(12));
  }
  groupCombo->setText(group.Name);
  --loading_;

  entry.Key = key();
  entry.UnitOfMeasure = detailBoxes[5]->text();
  const PostResult posted = PostOpeningBalance(*books_, entry, BegLastTransaction);
  if (posted.Outcome != PostOutcome::Posted) {
    msgBox(posted.Message);
    return;
  }
  BegTransaction = posted.Transaction;
  startNextItem();
}

void BeginningBalances::startNextItem() {
  ClearEntryFields();
  // The boxes show what is stored for the key with blank enterprise and group, also when the
  // group box read blank already (no change of its text loads them then).
  if (!blankOrEmpty(entityCombo->Text()) && !blankOrEmpty(accountCombo->Text()))
    LoadOpeningDetails();
  entityCombo->setFocus();
}

void BeginningBalances::cDelete_Click() {
  if (!books_) return;
  if (msgBox(QStringLiteral("Do you want to delete this transaction ?"), Buttons::YesNo,
             Icon::Critical, QStringLiteral("Deleting is PERMANENT!"),
             qv::forms::DefaultButton::Second) != Answer::Yes)
    return;
  const DeleteResult deleted = DeleteOpeningBalance(*books_, key());
  if (deleted.Transaction) BegTransaction = *deleted.Transaction;
  startNextItem();
}

void BeginningBalances::cHelp_Click() { helpFrame->show(); }

void BeginningBalances::cOK_Click() { helpFrame->hide(); }

void BeginningBalances::cExit_Click() {
  if (typed_ && msgBox(leaveEntryQuestion(), Buttons::YesNo, Icon::Question, QString(),
                       qv::forms::DefaultButton::Second) != Answer::Yes)
    return;
  leaveScreen();
}

void BeginningBalances::leaveScreen() {
  exitingLabel->setText(QStringLiteral("Exiting"));
  exitingLabel->show();
  qv::forms::repaintNow(exitingLabel);
  qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  qv::forms::Screens::unload<AL>();
  unloadForm();
}

}  // namespace qv::books
