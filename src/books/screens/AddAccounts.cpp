#include "books/screens/AddAccounts.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "books/screens/SetupControls.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "shell/CompanyFolders.h"
#include "shell/screens/QvMenu.h"

namespace qv::books {

using qv::forms::Answer;
using qv::forms::Buttons;
using qv::forms::Icon;
using qv::forms::makeControl;
using qv::forms::msgBox;
using qv::forms::TextBox;

namespace {

const QChar CR(u'\r');

bool emptyOrBlank(const QString& text) { return text.isEmpty() || text == QLatin1String(" "); }

Answer ask(const QString& text) {
  return msgBox(text, Buttons::YesNo, Icon::Critical, QString(), qv::forms::DefaultButton::Second);
}

QLabel* caption(QWidget* parent, const QString& name, const QString& text) {
  return makeControl<QLabel>(parent, name, text);
}

}  // namespace

AddAccounts::AddAccounts() {
  setObjectName(QStringLiteral("AddAccounts"));
  setWindowTitle(QStringLiteral("Add Accounts to a Company"));

  List1 = makeListBox(this, QStringLiteral("List1"), true);
  List2 = makeListBox(this, QStringLiteral("List2"), true);
  List3 = makeListBox(this, QStringLiteral("List3"), true);
  List4 = makeListBox(this, QStringLiteral("List4"), true);
  List4->setVisible(false);

  tEntityName = makeControl<TextBox>(this, QStringLiteral("tEntityName"));
  tEntityName->setNameLimit(true);  // an entity name is at most 30 characters
  tOwnerOperator = makeControl<TextBox>(this, QStringLiteral("tOwnerOperator"));
  tfederalID = makeControl<TextBox>(this, QStringLiteral("tfederalID"));
  tTypeofBusiness = makeControl<TextBox>(this, QStringLiteral("tTypeofBusiness"));
  tTypeofBusiness->setReadOnly(true);
  keepOutOfNames(tEntityName);

  cAddEntity =
      makeControl<QPushButton>(this, QStringLiteral("cAddEntity"), QStringLiteral("&Add Entity"));
  cEditEntity =
      makeControl<QPushButton>(this, QStringLiteral("cEditEntity"), QStringLiteral("&Edit Entity"));
  cUpdateEntity = makeControl<QPushButton>(this, QStringLiteral("cUpdateEntity"),
                                           QStringLiteral("&Update Entity"));
  cDeleteEntity = makeControl<QPushButton>(this, QStringLiteral("cDeleteEntity"),
                                           QStringLiteral("&Delete Entity"));
  cCancel = makeControl<QPushButton>(this, QStringLiteral("cCancel"), QStringLiteral("&Cancel"));
  cExit = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));

  Label4 = makeControl<QLabel>(this, QStringLiteral("Label4"));
  Label4->setFrameShape(QFrame::Box);
  Label4->setWordWrap(true);
  Label9 = makeExitingBanner(this, QStringLiteral("Label9"));

  auto* lists = new QGridLayout;
  lists->addWidget(caption(this, QStringLiteral("Label1"), QStringLiteral("Company")), 0, 0);
  lists->addWidget(
      caption(this, QStringLiteral("Label2"), QStringLiteral("Choose Type of Business")), 0, 1);
  lists->addWidget(caption(this, QStringLiteral("Label3"), QStringLiteral("Existing Entities")), 0,
                   2);
  lists->addWidget(List1, 1, 0);
  lists->addWidget(List2, 1, 1);
  lists->addWidget(List3, 1, 2);

  auto* boxes = new QGridLayout;
  boxes->addWidget(caption(this, QStringLiteral("Label5"), QStringLiteral("Entity Name")), 0, 0);
  boxes->addWidget(tEntityName, 0, 1);
  boxes->addWidget(
      caption(this, QStringLiteral("Label6"), QStringLiteral("Owner or Operator Name")), 1, 0);
  boxes->addWidget(tOwnerOperator, 1, 1);
  boxes->addWidget(caption(this, QStringLiteral("Label7"), QStringLiteral("Federal ID")), 2, 0);
  boxes->addWidget(tfederalID, 2, 1);
  boxes->addWidget(caption(this, QStringLiteral("Label8"), QStringLiteral("Type of Business")), 3,
                   0);
  boxes->addWidget(tTypeofBusiness, 3, 1);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {cAddEntity, cEditEntity, cUpdateEntity, cDeleteEntity, cCancel, cExit})
    buttons->addWidget(b);

  auto* middle = new QHBoxLayout;
  middle->addLayout(boxes, 1);
  middle->addWidget(Label4, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label9);
  layout->addLayout(lists, 1);
  layout->addLayout(middle);
  layout->addLayout(buttons);

  setTabOrder(tEntityName, tOwnerOperator);
  setTabOrder(tOwnerOperator, tfederalID);
  setTabOrder(tfederalID, List2);

  connect(List1, &qv::forms::ListBox::Click, this,
          [this] { runGuarded([this] { List1_Click(); }); });
  connect(List2, &qv::forms::ListBox::Click, this,
          [this] { runGuarded([this] { List2_Click(); }); });
  connect(List3, &qv::forms::ListBox::Click, this,
          [this] { runGuarded([this] { List3_Click(); }); });
  connect(tEntityName, &TextBox::lostFocus, this, [this] { tEntityName_LostFocus(); });
  connect(cAddEntity, &QPushButton::clicked, this,
          [this] { runGuarded([this] { cAddEntity_Click(); }); });
  connect(cEditEntity, &QPushButton::clicked, this,
          [this] { runGuarded([this] { cEditEntity_Click(); }); });
  connect(cUpdateEntity, &QPushButton::clicked, this,
          [this] { runGuarded([this] { cUpdateEntity_Click(); }); });
  connect(cDeleteEntity, &QPushButton::clicked, this,
          [this] { runGuarded([this] { cDeleteEntity_Click(); }); });
  connect(cCancel, &QPushButton::clicked, this,
          [this] { runGuarded([this] { cCancel_Click(); }); });
  connect(cExit, &QPushButton::clicked, this, [this] { cExit_Click(); });
  List1->installEventFilter(this);

  // As designed: only the company list and the buttons but Update are usable at first.
  List2->setEnabled(false);
  List3->setVisible(false);
  for (TextBox* box : {tEntityName, tOwnerOperator, tfederalID, tTypeofBusiness})
    box->setEnabled(false);
  cUpdateEntity->setEnabled(false);
}

AddAccounts::~AddAccounts() = default;

QString AddAccounts::instructionsText() {
  const QStringList lines = {
      QStringLiteral("To Add an Entity:"),
      QStringLiteral("Select a Company, then Click Add Entity"),
      QStringLiteral("Fill in an common name as the Entity Name"),
      QStringLiteral("like   Feed Business  or  Farm.  Add "),
      QStringLiteral("the Owner Name and Federal ID, which is "),
      QStringLiteral("really the information shown on the tax filing."),
      QStringLiteral("Click a Type of Business.  Click Update Entity."),
      QString(),
      QStringLiteral("To Edit an Entity"),
      QStringLiteral("Click a Company.  Click an Existing Entity."),
      QStringLiteral("Click Edit Entity.  Type your changes."),
      QStringLiteral("Click Update Entity"),
      QString(),
      QStringLiteral("To Delete an Entity"),
      QStringLiteral("Click a Company.  Click an Existing Entity."),
      QStringLiteral("Click Delete Entity"),
  };
  return lines.join(CR);
}

void AddAccounts::load() {
  try {
    mode_ = Mode::Browsing;
    CompanyFolderList();
    ListChartTemplates();
    defaultsPath_ = qv::files::ProgramFolder::filePath(QStringLiteral("QvDefault.MDB"));
    setLabelText(Label4, instructionsText());
    qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  } catch (const qv::db::DbError& error) {
    msgBox(errorText(error));
    qv::forms::endProgram();
  }
}

void AddAccounts::onUnload() {
  books_.reset();
  current_.reset();
}

bool AddAccounts::eventFilter(QObject* watched, QEvent* event) {
  if (watched == List1 && event->type() == QEvent::FocusOut) List1_LostFocus();
  return Form::eventFilter(watched, event);
}

void AddAccounts::CompanyFolderList() { fillList(List1, qv::shell::CompanyFolders::withBooks()); }

void AddAccounts::ListChartTemplates() {
  auto defaults = qv::db::Database::open(
      qv::files::ProgramFolder::filePath(QStringLiteral("QvDefault.MDB")).toStdString());
  fillList(List2, chartTemplates(*defaults));
}

void AddAccounts::LoadCompanyEntities() {
  const QStringList names = entityNames(*books_);
  fillList(List3, names);
  fillList(List4, names);
  showEntity(std::nullopt);
}

bool AddAccounts::chooseCompany(const QString& company) {
  try {
    books_ = openCompanyBooks(company);
    company_ = company;
    // Owner and federal ID are cut to their fields as they are typed.
    for (const qv::db::FieldInfo& field : books_->fields("Entities")) {
      if (field.type != qv::db::FieldType::Text) continue;
      if (field.name == "Owner") tOwnerOperator->setMaxLength(field.size);
      if (field.name == "FederalID") tfederalID->setMaxLength(field.size);
    }
    LoadCompanyEntities();
    return true;
  } catch (const qv::db::DbError& error) {
    // A folder without readable books is no company to work on.
    books_.reset();
    company_.clear();
    List3->Clear();
    List4->Clear();
    showEntity(std::nullopt);
    msgBox(errorText(error));
    return false;
  }
}

void AddAccounts::showEntity(const std::optional<EntityFields>& fields) {
  current_ = fields;
  tEntityName->setText(fields ? fields->entity : QString());
  tOwnerOperator->setText(fields ? fields->owner : QString());
  tfederalID->setText(fields ? fields->federalId : QString());
  tTypeofBusiness->setText(fields ? fields->typeOfBusiness : QString());
}

void AddAccounts::List1_Click() {
  if (List1->ListIndex() < 0) return;
  List3->setVisible(true);
  chooseCompany(List1->Text());
}

void AddAccounts::List1_LostFocus() {
  if (company_.isEmpty()) List3->setVisible(false);
}

void AddAccounts::List2_Click() {
  if (List2->ListIndex() < 0 || mode_ != Mode::Adding) return;
  tTypeofBusiness->setText(List2->Text());
}

void AddAccounts::List3_Click() {
  if (List3->ListIndex() < 0 || !books_) return;
  const QString name = List3->Text();
  if (isProtectedEntity(name)) {
    msgBox(QStringLiteral("You have chosen a default Entity.  It can not be edited or deleted."));
    current_.reset();
    tEntityName->setText(QStringLiteral(" "));
    return;
  }
  showEntity(findEntity(*books_, name));
}

void AddAccounts::tEntityName_LostFocus() {
  if (mode_ != Mode::Adding) return;
  if (isProtectedEntity(tEntityName->text())) {
    msgBox(QStringLiteral("You have used a default Entity.  This is not allowed."));
    tEntityName->setText(QStringLiteral(" "));
  }
}

void AddAccounts::cAddEntity_Click() {
  if (company_.isEmpty()) {
    msgBox(QStringLiteral("You must choose a company first"));
    return;
  }
  if (ask(QStringLiteral("Do you want add entities to company") + CR + company_) != Answer::Yes)
    return;
  mode_ = Mode::Adding;
  const std::optional<EntityFields> kept = current_;
  showEntity(std::nullopt);
  current_ = kept;  // Cancel shows it again
  for (QWidget* w : std::initializer_list<QWidget*>{tEntityName, tOwnerOperator, tfederalID, List2,
                                                    cUpdateEntity, cCancel})
    w->setEnabled(true);
  for (QWidget* w :
       std::initializer_list<QWidget*>{List1, List3, cAddEntity, cEditEntity, cDeleteEntity, cExit})
    w->setEnabled(false);
  tEntityName->setFocus();
}

void AddAccounts::cEditEntity_Click() {
  if (!current_ || emptyOrBlank(tEntityName->text()) || tOwnerOperator->text().isEmpty() ||
      tTypeofBusiness->text().isEmpty()) {
    msgBox(QStringLiteral("You must select a Company and an Entity to Edit"));
    return;
  }
  if (ask(QStringLiteral("Do you want edit the entity ") + tEntityName->text() + CR +
          QStringLiteral("in company ") + company_) != Answer::Yes)
    return;
  mode_ = Mode::Editing;
  for (QWidget* w :
       std::initializer_list<QWidget*>{tOwnerOperator, tfederalID, cUpdateEntity, cCancel})
    w->setEnabled(true);
  for (QWidget* w : std::initializer_list<QWidget*>{tEntityName, List1, List2, List3, cAddEntity,
                                                    cEditEntity, cDeleteEntity, cExit})
    w->setEnabled(false);
  tOwnerOperator->setFocus();
}

bool AddAccounts::reportProblem(ChartProblem problem, const QString& name) {
  switch (problem) {
    case ChartProblem::None:
      return false;
    case ChartProblem::DuplicateName:
      msgBox(QStringLiteral("You already have an Entity Named ") + name +
             QStringLiteral(".  Not Updated"));
      return true;
    case ChartProblem::MissingEntity:
      msgBox(QStringLiteral("The Entity ") + name +
             QStringLiteral(" is no longer in this company.  Not Updated"));
      return true;
    case ChartProblem::MissingChartTemplate:
    case ChartProblem::MissingRuleTemplate:
      msgBox(QStringLiteral("The Type of Business ") + tTypeofBusiness->text() +
             QStringLiteral(" has no chart or rule template in QvDefault.MDB.  Not Updated"));
      return true;
  }
  return true;
}

void AddAccounts::cUpdateEntity_Click() {
  if (mode_ == Mode::Browsing || !books_) return;
  const QString name = trimBlanks(tEntityName->text());
  tEntityName->setText(name);
  if (name.isEmpty()) {
    msgBox(QStringLiteral("You must have a valid Entity Name"));
    return;
  }
  if (emptyOrBlank(tOwnerOperator->text())) {
    msgBox(QStringLiteral("You must have a Owner or Operator Name"));
    return;
  }
  if (emptyOrBlank(tfederalID->text())) {
    msgBox(QStringLiteral("You must have a Federal ID"));
    return;
  }
  if (emptyOrBlank(tTypeofBusiness->text())) {
    msgBox(QStringLiteral("You must choose a Type of Business"));
    return;
  }

  EntityFields fields{name, tOwnerOperator->text(), tfederalID->text(), tTypeofBusiness->text()};
  try {
    const auto defaultsDb = qv::db::Database::open(defaultsPath_.toStdString());
    qv::db::Database& defaults = *defaultsDb;
    if (mode_ == Mode::Adding) {
      if (findEntity(*books_, name)) {
        reportProblem(ChartProblem::DuplicateName, name);
        return;
      }
      // A default entity missing from older books is still not the user's to add.
      if (isProtectedEntity(name)) {
        msgBox(QStringLiteral("You have used a default Entity.  This is not allowed."));
        tEntityName->setText(QStringLiteral(" "));
        return;
      }
      if (reportProblem(addEntity(*books_, defaults, fields), name)) return;
    } else {
      fields.entity = current_->entity;
      fields.typeOfBusiness = current_->typeOfBusiness;
      if (reportProblem(editEntity(*books_, defaults, fields), fields.entity)) return;
    }
  } catch (const qv::db::DbError& error) {
    // The save was rolled back whole; the typed values stay for another try.
    msgBox(errorText(error));
    return;
  }
  LoadCompanyEntities();
  setBrowsing();
}

void AddAccounts::setBrowsing() {
  mode_ = Mode::Browsing;
  for (QWidget* w :
       std::initializer_list<QWidget*>{cAddEntity, cEditEntity, cDeleteEntity, cExit, List1, List3})
    w->setEnabled(true);
  for (QWidget* w : std::initializer_list<QWidget*>{cUpdateEntity, cCancel, List2, tEntityName,
                                                    tOwnerOperator, tfederalID})
    w->setEnabled(false);
}

void AddAccounts::cDeleteEntity_Click() {
  if (!current_ || emptyOrBlank(tEntityName->text()) || isProtectedEntity(current_->entity)) {
    msgBox(QStringLiteral("You must select a Company and an Entity to delete"));
    return;
  }
  const QString name = current_->entity;
  if (ask(QStringLiteral("Do you want delete the entity ") + name + CR +
          QStringLiteral("from company ") + company_) != Answer::Yes)
    return;
  try {
    deleteEntity(*books_, name);
  } catch (const qv::db::DbError& error) {
    msgBox(errorText(error));  // nothing was deleted
  }
  LoadCompanyEntities();
}

void AddAccounts::cCancel_Click() {
  if (mode_ == Mode::Browsing) {
    setBrowsing();
    return;
  }
  // Nothing typed reaches the books: the boxes show the stored row again.
  std::optional<EntityFields> stored;
  if (current_ && books_) stored = findEntity(*books_, current_->entity);
  showEntity(stored);
  setBrowsing();
}

void AddAccounts::cExit_Click() {
  Label9->setVisible(true);
  qv::forms::repaintNow(Label9);
  qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  unloadForm();
}

bool AddAccounts::entryInProgress() const { return mode_ != Mode::Browsing; }

void AddAccounts::exitByWindowBox() {
  if (mode_ != Mode::Browsing) cCancel_Click();
  cExit_Click();
}

}  // namespace qv::books
