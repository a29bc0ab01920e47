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

  companyList = makeListBox(this, QStringLiteral("List1"), true);
  businessTypeList = makeListBox(this, QStringLiteral("List2"), true);
  entityList = makeListBox(this, QStringLiteral("List3"), true);
  entityNameList = makeListBox(this, QStringLiteral("List4"), true);
  entityNameList->setVisible(false);

  entityNameBox = makeControl<TextBox>(this, QStringLiteral("tEntityName"));
  entityNameBox->setNameLimit(true);  // an entity name is at most 30 characters
  ownerOperatorBox = makeControl<TextBox>(this, QStringLiteral("tOwnerOperator"));
  federalIdBox = makeControl<TextBox>(this, QStringLiteral("tfederalID"));
  businessTypeBox = makeControl<TextBox>(this, QStringLiteral("tTypeofBusiness"));
  businessTypeBox->setReadOnly(true);
  keepOutOfNames(entityNameBox);

  addButton =
      makeControl<QPushButton>(this, QStringLiteral("cAddEntity"), QStringLiteral("&Add Entity"));
  editButton =
      makeControl<QPushButton>(this, QStringLiteral("cEditEntity"), QStringLiteral("&Edit Entity"));
  updateButton = makeControl<QPushButton>(this, QStringLiteral("cUpdateEntity"),
                                          QStringLiteral("&Update Entity"));
  deleteButton = makeControl<QPushButton>(this, QStringLiteral("cDeleteEntity"),
                                          QStringLiteral("&Delete Entity"));
  cancelButton =
      makeControl<QPushButton>(this, QStringLiteral("cCancel"), QStringLiteral("&Cancel"));
  exitButton = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));

  instructionLabel = makeControl<QLabel>(this, QStringLiteral("Label4"));
  instructionLabel->setFrameShape(QFrame::Box);
  instructionLabel->setWordWrap(true);
  exitingLabel = makeExitingBanner(this, QStringLiteral("Label9"));

  auto* lists = new QGridLayout;
  lists->addWidget(caption(this, QStringLiteral("Label1"), QStringLiteral("Company")), 0, 0);
  lists->addWidget(
      caption(this, QStringLiteral("Label2"), QStringLiteral("Choose Type of Business")), 0, 1);
  lists->addWidget(caption(this, QStringLiteral("Label3"), QStringLiteral("Existing Entities")), 0,
                   2);
  lists->addWidget(companyList, 1, 0);
  lists->addWidget(businessTypeList, 1, 1);
  lists->addWidget(entityList, 1, 2);

  auto* boxes = new QGridLayout;
  boxes->addWidget(caption(this, QStringLiteral("Label5"), QStringLiteral("Entity Name")), 0, 0);
  boxes->addWidget(entityNameBox, 0, 1);
  boxes->addWidget(
      caption(this, QStringLiteral("Label6"), QStringLiteral("Owner or Operator Name")), 1, 0);
  boxes->addWidget(ownerOperatorBox, 1, 1);
  boxes->addWidget(caption(this, QStringLiteral("Label7"), QStringLiteral("Federal ID")), 2, 0);
  boxes->addWidget(federalIdBox, 2, 1);
  boxes->addWidget(caption(this, QStringLiteral("Label8"), QStringLiteral("Type of Business")), 3,
                   0);
  boxes->addWidget(businessTypeBox, 3, 1);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b :
       {addButton, editButton, updateButton, deleteButton, cancelButton, exitButton})
    buttons->addWidget(b);

  auto* middle = new QHBoxLayout;
  middle->addLayout(boxes, 1);
  middle->addWidget(instructionLabel, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(exitingLabel);
  layout->addLayout(lists, 1);
  layout->addLayout(middle);
  layout->addLayout(buttons);

  setTabOrder(entityNameBox, ownerOperatorBox);
  setTabOrder(ownerOperatorBox, federalIdBox);
  setTabOrder(federalIdBox, businessTypeList);

  connect(companyList, &qv::forms::ListBox::Click, this,
          [this] { runGuarded([this] { List1_Click(); }); });
  connect(businessTypeList, &qv::forms::ListBox::Click, this,
          [this] { runGuarded([this] { List2_Click(); }); });
  connect(entityList, &qv::forms::ListBox::Click, this,
          [this] { runGuarded([this] { List3_Click(); }); });
  connect(entityNameBox, &TextBox::lostFocus, this, [this] { tEntityName_LostFocus(); });
  connect(addButton, &QPushButton::clicked, this,
          [this] { runGuarded([this] { cAddEntity_Click(); }); });
  connect(editButton, &QPushButton::clicked, this,
          [this] { runGuarded([this] { cEditEntity_Click(); }); });
  connect(updateButton, &QPushButton::clicked, this,
          [this] { runGuarded([this] { cUpdateEntity_Click(); }); });
  connect(deleteButton, &QPushButton::clicked, this,
          [this] { runGuarded([this] { cDeleteEntity_Click(); }); });
  connect(cancelButton, &QPushButton::clicked, this,
          [this] { runGuarded([this] { cCancel_Click(); }); });
  connect(exitButton, &QPushButton::clicked, this, [this] { cExit_Click(); });
  companyList->installEventFilter(this);

  // As designed: only the company list and the buttons but Update are usable at first.
  businessTypeList->setEnabled(false);
  entityList->setVisible(false);
  for (TextBox* box : {entityNameBox, ownerOperatorBox, federalIdBox, businessTypeBox})
    box->setEnabled(false);
  updateButton->setEnabled(false);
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
    setLabelText(instructionLabel, instructionsText());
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
  if (watched == companyList && event->type() == QEvent::FocusOut) List1_LostFocus();
  return Form::eventFilter(watched, event);
}

void AddAccounts::CompanyFolderList() {
  fillList(companyList, qv::shell::CompanyFolders::withBooks());
}

void AddAccounts::ListChartTemplates() {
  auto defaults = qv::db::Database::open(
      qv::files::ProgramFolder::filePath(QStringLiteral("QvDefault.MDB")).toStdString());
  fillList(businessTypeList, chartTemplates(*defaults));
}

void AddAccounts::LoadCompanyEntities() {
  const QStringList names = entityNames(*books_);
  fillList(entityList, names);
  fillList(entityNameList, names);
  showEntity(std::nullopt);
}

bool AddAccounts::chooseCompany(const QString& company) {
  try {
    books_ = openCompanyBooks(company);
    company_ = company;
    // Owner and federal ID are cut to their fields as they are typed.
    for (const qv::db::FieldInfo& field : books_->fields("Entities")) {
      if (field.type != qv::db::FieldType::Text) continue;
      if (field.name == "Owner") ownerOperatorBox->setMaxLength(field.size);
      if (field.name == "FederalID") federalIdBox->setMaxLength(field.size);
    }
    LoadCompanyEntities();
    return true;
  } catch (const qv::db::DbError& error) {
    // A folder without readable books is no company to work on.
    books_.reset();
    company_.clear();
    entityList->Clear();
    entityNameList->Clear();
    showEntity(std::nullopt);
    msgBox(errorText(error));
    return false;
  }
}

void AddAccounts::showEntity(const std::optional<EntityFields>& fields) {
  current_ = fields;
  entityNameBox->setText(fields ? fields->entity : QString());
  ownerOperatorBox->setText(fields ? fields->owner : QString());
  federalIdBox->setText(fields ? fields->federalId : QString());
  businessTypeBox->setText(fields ? fields->typeOfBusiness : QString());
}

void AddAccounts::List1_Click() {
  if (companyList->ListIndex() < 0) return;
  entityList->setVisible(true);
  chooseCompany(companyList->Text());
}

void AddAccounts::List1_LostFocus() {
  if (company_.isEmpty()) entityList->setVisible(false);
}

void AddAccounts::List2_Click() {
  if (businessTypeList->ListIndex() < 0 || mode_ != Mode::Adding) return;
  businessTypeBox->setText(businessTypeList->Text());
}

void AddAccounts::List3_Click() {
  if (entityList->ListIndex() < 0 || !books_) return;
  const QString name = entityList->Text();
  if (isProtectedEntity(name)) {
    msgBox(QStringLiteral("You have chosen a default Entity.  It can not be edited or deleted."));
    current_.reset();
    entityNameBox->setText(QStringLiteral(" "));
    return;
  }
  showEntity(findEntity(*books_, name));
}

void AddAccounts::tEntityName_LostFocus() {
  if (mode_ != Mode::Adding) return;
  if (isProtectedEntity(entityNameBox->text())) {
    msgBox(QStringLiteral("You have used a default Entity.  This is not allowed."));
    entityNameBox->setText(QStringLiteral(" "));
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
  for (QWidget* w : std::initializer_list<QWidget*>{entityNameBox, ownerOperatorBox, federalIdBox,
                                                    businessTypeList, updateButton, cancelButton})
    w->setEnabled(true);
  for (QWidget* w : std::initializer_list<QWidget*>{companyList, entityList, addButton, editButton,
                                                    deleteButton, exitButton})
    w->setEnabled(false);
  entityNameBox->setFocus();
}

void AddAccounts::cEditEntity_Click() {
  if (!current_ || emptyOrBlank(entityNameBox->text()) || ownerOperatorBox->text().isEmpty() ||
      businessTypeBox->text().isEmpty()) {
    msgBox(QStringLiteral("You must select a Company and an Entity to Edit"));
    return;
  }
  if (ask(QStringLiteral("Do you want edit the entity ") + entityNameBox->text() + CR +
          QStringLiteral("in company ") + company_) != Answer::Yes)
    return;
  mode_ = Mode::Editing;
  for (QWidget* w :
       std::initializer_list<QWidget*>{ownerOperatorBox, federalIdBox, updateButton, cancelButton})
    w->setEnabled(true);
  for (QWidget* w :
       std::initializer_list<QWidget*>{entityNameBox, companyList, businessTypeList, entityList,
                                       addButton, editButton, deleteButton, exitButton})
    w->setEnabled(false);
  ownerOperatorBox->setFocus();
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
      msgBox(QStringLiteral("The Type of Business ") + businessTypeBox->text() +
             QStringLiteral(" has no chart or rule template in QvDefault.MDB.  Not Updated"));
      return true;
  }
  return true;
}

void AddAccounts::cUpdateEntity_Click() {
  if (mode_ == Mode::Browsing || !books_) return;
  const QString name = cleanEntityName(entityNameBox->text());
  entityNameBox->setText(name);
  if (name.isEmpty()) {
    msgBox(QStringLiteral("You must have a valid Entity Name"));
    return;
  }
  if (emptyOrBlank(ownerOperatorBox->text())) {
    msgBox(QStringLiteral("You must have a Owner or Operator Name"));
    return;
  }
  if (emptyOrBlank(federalIdBox->text())) {
    msgBox(QStringLiteral("You must have a Federal ID"));
    return;
  }
  if (emptyOrBlank(businessTypeBox->text())) {
    msgBox(QStringLiteral("You must choose a Type of Business"));
    return;
  }

  EntityFields fields{name, ownerOperatorBox->text(), federalIdBox->text(),
                      businessTypeBox->text()};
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
        entityNameBox->setText(QStringLiteral(" "));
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
  for (QWidget* w : std::initializer_list<QWidget*>{addButton, editButton, deleteButton, exitButton,
                                                    companyList, entityList})
    w->setEnabled(true);
  for (QWidget* w : std::initializer_list<QWidget*>{updateButton, cancelButton, businessTypeList,
                                                    entityNameBox, ownerOperatorBox, federalIdBox})
    w->setEnabled(false);
}

void AddAccounts::cDeleteEntity_Click() {
  if (!current_ || emptyOrBlank(entityNameBox->text()) || isProtectedEntity(current_->entity)) {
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
  exitingLabel->setVisible(true);
  qv::forms::repaintNow(exitingLabel);
  qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  unloadForm();
}

bool AddAccounts::entryInProgress() const { return mode_ != Mode::Browsing; }

void AddAccounts::exitByWindowBox() {
  if (mode_ != Mode::Browsing) cCancel_Click();
  cExit_Click();
}

}  // namespace qv::books
