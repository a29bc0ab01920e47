#include "books/screens/BeginningBalances.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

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
  auto* box = makeControl<ComboBox>(parent, name);
  box->setComboStyle(style);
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

  ComboEntity = makeCombo(this, QStringLiteral("ComboEntity"), ComboBox::Style::DropDownList);
  ComboAccount = makeCombo(this, QStringLiteral("ComboAccount"), ComboBox::Style::DropDownList);
  ComboEnterprise =
      makeCombo(this, QStringLiteral("ComboEnterprise"), ComboBox::Style::DropDownCombo);
  ComboDescription =
      makeCombo(this, QStringLiteral("ComboDescription"), ComboBox::Style::DropDownCombo);
  for (ComboBox* box : {ComboEnterprise, ComboDescription}) {
    keepOutOfNames(box->lineEdit());
    // The widths of the books' name fields.
    box->lineEdit()->setMaxLength(30);
  }

  Text2 = qv::forms::makeControlArray<TextBox>(this, QStringLiteral("Text2"), {"", "", ""});
  Text1 =
      qv::forms::makeControlArray<TextBox>(this, QStringLiteral("Text1"), {"", "", "", "", "", ""});
  // The widths of the register's fields: longer text could not be stored.
  Text1[5]->setMaxLength(30);
  Text1[2]->setMaxLength(10);
  Text5 = makeControl<TextBox>(this, QStringLiteral("Text5"));
  Text3 = makeControl<QPlainTextEdit>(this, QStringLiteral("Text3"));
  Text3->setTabChangesFocus(true);

  Label1 = qv::forms::makeControlArray<QLabel>(
      this, QStringLiteral("Label1"),
      {QStringLiteral("Entity"), QStringLiteral("Account"), QStringLiteral("Enterprise"),
       QStringLiteral("Group"), QStringLiteral("Units (Number)"), QStringLiteral("Weight"),
       QStringLiteral("Purchase Price/Balance"), QStringLiteral("Model"),
       QStringLiteral("Serial/Account Number"), QStringLiteral("Model Year"),
       QStringLiteral("Purchase Date"), QStringLiteral("Market Value"),
       QStringLiteral("Unit of Measure"), QStringLiteral("Notes")});
  Label2 = makeControl<QLabel>(this, QStringLiteral("Label2"),
                               QStringLiteral("Accumulated Depreciation"));
  Label4 = makeExitingBanner(this, QStringLiteral("Label4"));
  Label4->hide();

  Frame1 = makeControl<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("Help"));
  Label3 = makeControl<QLabel>(Frame1, QStringLiteral("Label3"));
  Label3->setWordWrap(true);
  cOK = makeControl<QPushButton>(Frame1, QStringLiteral("cOK"), QStringLiteral("&OK"));
  auto* help = new QVBoxLayout(Frame1);
  help->addWidget(Label3);
  help->addWidget(cOK, 0, Qt::AlignRight);
  Frame1->hide();

  cUpdate = makeControl<QPushButton>(this, QStringLiteral("cUpdate"), QStringLiteral("&Update"));
  cDelete = makeControl<QPushButton>(this, QStringLiteral("cDelete"), QStringLiteral("&Delete"));
  cHelp = makeControl<QPushButton>(this, QStringLiteral("cHelp"), QStringLiteral("&Help"));
  cExit = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));

  // Boxes in their label's order (labels 0 to 13), with the depreciation after market value.
  const std::vector<QWidget*> boxes = {
      ComboEntity, ComboAccount, ComboEnterprise, ComboDescription, Text2[0], Text2[1], Text2[2],
      Text1[0],    Text1[1],     Text1[2],        Text1[3],         Text1[4], Text1[5], Text3};
  auto* grid = new QGridLayout;
  for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
    const int row = i < 13 ? i : 14;
    grid->addWidget(Label1[static_cast<std::size_t>(i)], row, 0);
    grid->addWidget(boxes[static_cast<std::size_t>(i)], row, 1);
  }
  grid->addWidget(Label2, 13, 0);
  grid->addWidget(Text5, 13, 1);
  grid->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {cUpdate, cDelete, cHelp, cExit}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label4);
  layout->addLayout(grid);
  layout->addWidget(Frame1);
  layout->addLayout(buttons);

  for (QWidget* w : boxes) w->setFocusPolicy(Qt::StrongFocus);
  setTabOrder(ComboEntity, ComboAccount);
  QWidget* previous = ComboAccount;
  for (QWidget* w : std::vector<QWidget*>{ComboEnterprise, ComboDescription, Text2[0], Text2[1],
                                          Text2[2], Text1[0], Text1[1], Text1[2], Text1[3],
                                          Text1[4], Text5, Text1[5], Text3, cUpdate}) {
    setTabOrder(previous, w);
    previous = w;
  }

  connect(ComboEntity, &ComboBox::Click, this, &BeginningBalances::ComboEntity_Click);
  connect(ComboAccount, &ComboBox::Click, this, &BeginningBalances::ComboAccount_Click);
  connect(ComboEnterprise, &ComboBox::Change, this, &BeginningBalances::ComboEnterprise_Change);
  connect(ComboEnterprise, &ComboBox::Click, this, &BeginningBalances::ComboEnterprise_Change);
  connect(ComboEnterprise, &ComboBox::lostFocus, this, [this] { leaveNameBox(ComboEnterprise); });
  connect(ComboDescription, &ComboBox::Change, this, &BeginningBalances::ComboDescription_Change);
  connect(ComboDescription, &ComboBox::Click, this, &BeginningBalances::ComboDescription_Change);
  connect(ComboDescription, &ComboBox::gotFocus, this, [this] {
    // The user types into an empty box.
    if (ComboDescription->Text() == Blank) {
      ++loading_;
      ComboDescription->lineEdit()->clear();
      --loading_;
    }
  });
  connect(ComboDescription, &ComboBox::lostFocus, this, [this] { leaveNameBox(ComboDescription); });
  for (int i = 0; i < 6; ++i)
    connect(Text1[static_cast<std::size_t>(i)], &TextBox::lostFocus, this,
            [this, i] { leaveText1(i); });
  for (TextBox* box : Text2) connect(box, &TextBox::lostFocus, this, [this] { leaveValueBox(); });
  connect(Text5, &TextBox::lostFocus, this, [this] { leaveDepreciation(); });
  std::vector<TextBox*> values = Text1;
  values.insert(values.end(), Text2.begin(), Text2.end());
  values.push_back(Text5);
  for (TextBox* box : values)
    QObject::connect(box, &QLineEdit::textEdited, this, [this] { typed_ = true; });
  QObject::connect(Text1[4], &QLineEdit::textEdited, this,
                   [this] { marketFollowsPrice_ = Text1[4]->text() == Text2[2]->text(); });
  QObject::connect(Text3, &QPlainTextEdit::textChanged, this, [this] {
    if (!loading_) typed_ = true;
  });

  connect(cUpdate, &QPushButton::clicked, this, &BeginningBalances::cUpdate_Click);
  connect(cDelete, &QPushButton::clicked, this, &BeginningBalances::cDelete_Click);
  connect(cHelp, &QPushButton::clicked, this, &BeginningBalances::cHelp_Click);
  connect(cOK, &QPushButton::clicked, this, &BeginningBalances::cOK_Click);
  connect(cExit, &QPushButton::clicked, this, &BeginningBalances::cExit_Click);
}

BeginningBalances::~BeginningBalances() = default;

void BeginningBalances::load() {
  Label3->setText(helpText());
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
  ComboEntity->Clear();
  ComboEntity->AddItem(LoadLookup);
  const QStringList entities = LookupEntities(*books_);
  for (qsizetype i = 1; i < entities.size(); ++i) ComboEntity->AddItem(entities[i]);
}

void BeginningBalances::LoadAccountList() {
  ComboAccount->Clear();
  for (const QString& account : OpeningAccounts(*books_, ComboEntity->Text()))
    ComboAccount->AddItem(account);
  ++loading_;
  ComboEnterprise->Clear();
  ComboEnterprise->AddItem(Blank);
  for (const QString& enterprise : OpeningEnterprises(*books_, ComboEntity->Text()))
    ComboEnterprise->AddItem(enterprise);
  --loading_;
}

void BeginningBalances::LoadGroupList() {
  ++loading_;
  const QString text = ComboDescription->Text();
  ComboDescription->Clear();
  ComboDescription->AddItem(Blank);
  for (const QString& group : OpeningGroups(*books_, ComboEntity->Text(), ComboAccount->Text()))
    ComboDescription->AddItem(group);
  ComboDescription->setText(text);
  --loading_;
}

void BeginningBalances::ShowPlainFields() {
  AssetMode = false;
  for (int i = 7; i <= 11; ++i) Label1[static_cast<std::size_t>(i)]->hide();
  for (int i = 0; i <= 4; ++i) Text1[static_cast<std::size_t>(i)]->hide();
  Label1[6]->setText(QStringLiteral("Amount"));
  Text1[5]->setText(QStringLiteral("$"));
  Label2->hide();
  Text5->hide();
}

void BeginningBalances::ShowAssetFields() {
  AssetMode = true;
  for (int i = 7; i <= 12; ++i) Label1[static_cast<std::size_t>(i)]->show();
  for (TextBox* box : Text1) box->show();
  Label1[6]->setText(QStringLiteral("Purchase Price/Balance"));
  Label2->show();
  Text5->show();
}

void BeginningBalances::ClearEntryFields() {
  ++loading_;
  for (TextBox* box : Text2) box->setText(QStringLiteral("0"));
  for (int i : {0, 1, 2}) Text1[static_cast<std::size_t>(i)]->setText(Blank);
  Text1[3]->setText(QStringLiteral("12/31/98"));
  Text1[4]->setText(QStringLiteral("0"));
  Text1[5]->setText(Blank);
  Text3->setPlainText(Blank);
  Text5->setText(QStringLiteral("0"));
  --loading_;
  ComboEnterprise->setText(Blank);
  ComboDescription->setText(Blank);
  typed_ = false;
  cleared_ = true;
  marketFollowsPrice_ = true;
}

qv::ledger::AssetKey BeginningBalances::key() const {
  const QString enterprise = ComboEnterprise->Text();
  const QString group = ComboDescription->Text();
  return {ComboEntity->Text(), ComboAccount->Text(), enterprise.isEmpty() ? Blank : enterprise,
          group.isEmpty() ? Blank : group};
}

void BeginningBalances::LoadOpeningDetails() {
  if (!books_) return;
  // An emptied group box stands for the blank group; it is filled in unless the user is
  // typing in it.
  if (ComboDescription->Text().isEmpty() && !ComboDescription->hasFocus()) {
    ++loading_;
    ComboDescription->setText(Blank);
    --loading_;
  }
  const std::optional<qv::ledger::AssetItem> item = qv::books::LoadOpeningDetails(*books_, key());
  ++loading_;
  if (!item) {
    for (TextBox* box : Text2) box->setText(QStringLiteral("0"));
    for (int i : {0, 1, 2}) Text1[static_cast<std::size_t>(i)]->setText(Blank);
    Text1[3]->setText(PurchaseDateText(DefaultPurchaseDate));
    Text1[4]->setText(QStringLiteral("0"));
    Text5->setText(QStringLiteral("0"));
    Text1[5]->setText(Blank);
    Text3->setPlainText(Blank);
  } else {
    Text2[0]->setText(NumberText(item->Units));
    Text2[1]->setText(NumberText(item->Weight));
    Text2[2]->setText(NumberText(item->PurchasePrice));
    Text1[0]->setText(item->Model);
    Text1[1]->setText(item->Serial);
    Text1[2]->setText(item->ModelYear);
    Text1[3]->setText(PurchaseDateText(item->PurchaseDate));
    Text1[4]->setText(NumberText(item->MarketValue));
    Text5->setText(NumberText(item->DepreciationBeginningBalance));
    Text1[5]->setText(item->UnitOfMeasure);
    Text3->setPlainText(item->Notes && !item->Notes->isEmpty() ? *item->Notes : Blank);
    BegTransaction = item->Transaction;
  }
  --loading_;
  typed_ = false;
  cleared_ = false;
  marketFollowsPrice_ = Text1[4]->text() == Text2[2]->text();
}

void BeginningBalances::ComboEntity_Click() {
  if (ComboEntity->Text() == LoadLookup) {
    ShowLookupWindow();
    ComboEntity->setListIndex(-1);
    return;
  }
  if (ComboEntity->ListIndex() < 0) return;
  ShowPlainFields();
  LoadAccountList();
  LoadOpeningDetails();
}

void BeginningBalances::ComboAccount_Click() {
  if (ComboAccount->ListIndex() < 0) return;
  const auto account = FindOpeningAccount(*books_, ComboEntity->Text(), ComboAccount->Text());
  if (!account) {
    ++loading_;
    ComboDescription->Clear();
    ComboDescription->AddItem(Blank);
    --loading_;
    return;
  }
  if (account->Asset)
    ShowAssetFields();
  else
    ShowPlainFields();
  LoadGroupList();
  LoadOpeningDetails();
}

void BeginningBalances::ComboEnterprise_Change() {
  if (loading_) return;
  // Cash has no enterprises.
  if (ComboEntity->Text() == QLatin1String("Cash") && ComboEnterprise->Text() != Blank) {
    ComboEnterprise->setText(Blank);
    return;
  }
  if (ComboEnterprise->Text() != Blank) LoadOpeningDetails();
}

void BeginningBalances::ComboDescription_Change() {
  if (loading_) return;
  LoadOpeningDetails();
}

void BeginningBalances::leaveNameBox(ComboBox* box) {
  const QString cleaned = withoutLeadingBlanks(box->Text());
  if (cleaned != box->Text()) box->setText(cleaned);
}

void BeginningBalances::leavePurchaseDate() {
  TextBox* box = Text1[3];
  const auto date = ReadPurchaseDate(box->text());
  if (!date) {
    // The text stays for the user to mend; the Update refuses it until then.
    msgBox(QStringLiteral("You entered an invalid date."));
    return;
  }
  box->setText(PurchaseDateText(*date));
}

void BeginningBalances::leaveModelYear() {
  if (ModelYearAccepted(Text1[2]->text())) return;
  Text1[2]->setText(QStringLiteral("1980"));
  msgBox(ModelYearMessage());
}

void BeginningBalances::leaveText1(int index) {
  if (index == 3) leavePurchaseDate();
  if (index == 2) leaveModelYear();
  TextBox* box = Text1[static_cast<std::size_t>(index)];
  QString text = box->text().toUpper();
  if (index <= 1 && text.size() > 30) text = text.left(30);
  if (text != box->text()) box->setText(text);
}

void BeginningBalances::leaveValueBox() {
  // A market value the user typed apart from the price stays; one that follows the price
  // takes it again.
  if (marketFollowsPrice_) Text1[4]->setText(Text2[2]->text());
}

void BeginningBalances::leaveDepreciation() { Text5->setText(DepreciationText(Text5->text())); }

void BeginningBalances::resetKeyNames() {
  ComboEnterprise->setText(Blank);
  ComboDescription->setText(Blank);
}

bool BeginningBalances::readEntry(OpeningEntry& entry) {
  const auto date = ReadPurchaseDate(Text1[3]->text());
  if (!date) {
    msgBox(QStringLiteral("The Purchase Date is not a valid date.  Update Stopped"));
    Text1[3]->setFocus();
    return false;
  }
  struct Figure {
    TextBox* box;
    QLabel* label;
    double* value;
  };
  const Figure figures[] = {{Text2[0], Label1[4], &entry.Units},
                            {Text2[1], Label1[5], &entry.Weight},
                            {Text2[2], Label1[6], &entry.PurchasePrice},
                            {Text1[4], Label1[11], &entry.MarketValue},
                            {Text5, Label2, &entry.Depreciation}};
  for (const Figure& f : figures) {
    const std::optional<double> value = ReadOpeningNumber(f.box->text());
    if (!value) {
      msgBox(QStringLiteral("The ") + f.label->text() +
             QStringLiteral(" you entered is not a number.") + QChar(u'\r') +
             QStringLiteral("Nothing was saved."));
      f.box->setFocus();
      return false;
    }
    *f.value = *value;
  }
  entry.Key = key();
  entry.AssetMode = AssetMode;
  entry.Same = Text1[4]->text() == Text2[2]->text();
  // Pasted text may reach the Update without leaving its box: the register holds 30 letters.
  entry.Model = Text1[0]->text().toUpper().left(30);
  entry.Serial = Text1[1]->text().toUpper().left(30);
  entry.ModelYear = Text1[2]->text();
  entry.PurchaseDate = *date;
  entry.UnitOfMeasure = Text1[5]->text();
  entry.Notes = Text3->toPlainText();
  if (const auto problem = OpeningFiguresProblem(entry)) {
    msgBox(*problem);
    return false;
  }
  return true;
}

void BeginningBalances::cUpdate_Click() {
  if (!books_) return;
  if (blankOrEmpty(ComboEntity->Text())) {
    msgBox(QStringLiteral("You must select an entity.  Update Stopped"));
    return;
  }
  if (blankOrEmpty(ComboAccount->Text())) {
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
  const QString entity = ComboEntity->Text();
  const QString account = ComboAccount->Text();
  auto stop = [this] {
    UpdateStopped = false;
    msgBox(QStringLiteral("The Update has been Stopped"));
    resetKeyNames();
  };

  const NameResult enterprise =
      ConfirmNewEnterprise(*books_, entity, ComboEnterprise->Text(), prompt);
  UpdateStopped = enterprise.Stopped;
  if (UpdateStopped) return stop();
  ++loading_;
  if (enterprise.Added) ComboEnterprise->AddItem(enterprise.Name);
  ComboEnterprise->setText(enterprise.Name);
  --loading_;

  const GroupResult group =
      ConfirmNewGroup(*books_, entity, account, ComboDescription->Text(), Text1[5]->text(), prompt);
  UpdateStopped = group.Stopped;
  if (UpdateStopped) return stop();
  ++loading_;
  if (group.Added) {
    ComboDescription->AddItem(group.Name);
    if (Text1[5]->text().size() > 12) Text1[5]->setText(Text1[5]->text().left(12));
  }
  ComboDescription->setText(group.Name);
  --loading_;

  entry.Key = key();
  entry.UnitOfMeasure = Text1[5]->text();
  const PostResult posted = PostOpeningBalance(*books_, entry, BegLastTransaction);
  if (posted.Outcome != PostOutcome::Posted) {
    msgBox(posted.Message);
    return;
  }
  BegTransaction = posted.Transaction;

  ClearEntryFields();
  // The boxes show what is stored for the key with blank enterprise and group, also when the
  // group box read blank already (no change of its text loads them then).
  LoadOpeningDetails();
  ComboEntity->setFocus();
}

void BeginningBalances::cDelete_Click() {
  if (!books_) return;
  if (msgBox(QStringLiteral("Do you want to delete this transaction ?"), Buttons::YesNo,
             Icon::Critical, QStringLiteral("Deleting is PERMANENT!"),
             qv::forms::DefaultButton::Second) != Answer::Yes)
    return;
  const DeleteResult deleted = DeleteOpeningBalance(*books_, key());
  if (deleted.Transaction) BegTransaction = *deleted.Transaction;
  ClearEntryFields();
  ComboEntity->setFocus();
}

void BeginningBalances::cHelp_Click() { Frame1->show(); }

void BeginningBalances::cOK_Click() { Frame1->hide(); }

void BeginningBalances::cExit_Click() {
  if (typed_ && msgBox(leaveEntryQuestion(), Buttons::YesNo, Icon::Question, QString(),
                       qv::forms::DefaultButton::Second) != Answer::Yes)
    return;
  leaveScreen();
}

void BeginningBalances::leaveScreen() {
  Label4->setText(QStringLiteral("Exiting"));
  Label4->show();
  qv::forms::repaintNow(Label4);
  qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  qv::forms::Screens::unload<AL>();
  unloadForm();
}

}  // namespace qv::books
