#include "books/screens/NewSet.h"

#include <QFocusEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "books/CompanyCreation.h"
#include "books/CompanyRegister.h"
#include "platform/basic/Invisible.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "shell/CompanyFolders.h"
#include "shell/RunTimeError.h"
#include "shell/screens/ErrorEquals.h"
#include "shell/screens/QvMenu.h"
#include "shell/screens/StandardReport.h"

namespace qv::books {

namespace {

using qv::forms::Answer;
using qv::forms::Buttons;
using qv::forms::Icon;
using qv::forms::makeControl;
using qv::forms::MousePointer;
using qv::forms::msgBox;
namespace reg = CompanyRegister;

const QChar CR = QChar(u'\r');

// Any database failure of the screen is unexpected: the standard report, then the end.

// A box of this screen: Enter moves on, the arrow keys are plain editing keys. The company
// name box also drops an apostrophe or "#" as it is typed.
class RegisterBox : public qv::forms::TextBox {
 public:
  explicit RegisterBox(QWidget* parent) : TextBox(parent) { setBlankWhenEmptied(false); }

  bool dropsNameCharacters = false;
  std::function<void()> onLeave;  // focus moved to another control of the window

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (dropsNameCharacters &&
        (event->text() == QLatin1String("'") || event->text() == QLatin1String("#"))) {
      event->accept();
      return;
    }
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
      QLineEdit::keyPressEvent(event);
      return;
    }
    TextBox::keyPressEvent(event);
  }

  void focusOutEvent(QFocusEvent* event) override {
    TextBox::focusOutEvent(event);
    // A message box or another window taking the focus is not leaving the box.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
      return;
    if (onLeave) onLeave();
  }
};

// The address box: several lines; Enter puts a line break into the text, and the second
// Enter of a visit also moves on.
class AddressBox : public QPlainTextEdit {
 public:
  explicit AddressBox(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setMaximumHeight(56);
  }

  std::function<void()> onGotFocus;
  std::function<bool()> onEnter;  // after the line break went in; true: move on

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QPlainTextEdit::focusInEvent(event);
    selectAll();
    if (onGotFocus) onGotFocus();
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      insertPlainText(QStringLiteral("\n"));
      event->accept();
      if (onEnter && onEnter()) focusNextChild();
      return;
    }
    QPlainTextEdit::keyPressEvent(event);
  }
};

QString textOfBox(const QWidget* box) {
  if (auto* line = qobject_cast<const QLineEdit*>(box)) return line->text();
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(box)) return plain->toPlainText();
  return {};
}

void setTextOfBox(QWidget* box, const QString& text) {
  if (auto* line = qobject_cast<QLineEdit*>(box))
    line->setText(text);
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
    plain->setPlainText(text);
}

void setCaptionType(QPushButton* button, bool large) {
  QFont font = button->font();
  font.setPointSize(large ? 12 : 8);
  font.setBold(large);
  button->setFont(font);
}

}  // namespace

QString NewSet::helpText() {
  const QString twoBreaks = QString(CR) + CR;
  return QStringLiteral(
             "This screen is used to work with different sets of books.  You record information "
             "that is used on the main form you use to file taxes.") +
         twoBreaks +
         QStringLiteral(
             "Clicking the Add button allows you to establish a new set of books.  The Company "
             "name becomes the Folder name for that set of books.  Fill in any other information "
             "you want to keep.  Only the Company Name is required.  Then Click Update") +
         twoBreaks +
         QStringLiteral(
             "To Edit a Company, select it from the list in the lower right corner.  Then click "
             "Edit.  Type any changes") +
         CR +
         QStringLiteral(
             "and Click Update.  One the Company Name is saved, it can not be changed by "
             "editing.  You can add another set with the new name.") +
         twoBreaks +
         QStringLiteral(
             "To Delete a Company, select it from the list in the lower right corner.  Then "
             "click Delete.  Never delete a Company with information you need to keep.");
}

NewSet::NewSet() {
  setObjectName(QStringLiteral("NewSet"));
  qv::forms::setCaption(this, QStringLiteral("New Set of Books"));
  setWindowState(Qt::WindowMaximized);

  auto* left = new QWidget(this);
  auto* leftGrid = new QGridLayout(left);
  auto addPair = [&](const RegisterField& f, int row, int column) {
    auto* label = makeControl<QLabel>(left, QString::fromLatin1(f.box) + QStringLiteral("Label"),
                                      QString::fromLatin1(f.label));
    leftGrid->addWidget(label, row, column);
  };

  const std::vector<RegisterField>& fields = registerFields();
  for (const RegisterField& f : fields) {
    QWidget* box = nullptr;
    if (QLatin1String(f.box) == QLatin1String("tAddress")) {
      auto* address = new AddressBox(left);
      qv::forms::prepareControl(address, QString::fromLatin1(f.box));
      address->onGotFocus = [this] { tAddress_GotFocus(); };
      address->onEnter = [this] { return tAddress_Enter(); };
      addressBox = address;
      box = address;
    } else {
      auto* line = new RegisterBox(left);
      qv::forms::prepareControl(line, QString::fromLatin1(f.box));
      if (QLatin1String(f.box) == QLatin1String("tCompany")) {
        line->dropsNameCharacters = true;
        line->onLeave = [this] { tCompany_LostFocus(); };
        companyBox = line;
      }
      // A federal ID left with letters in it is told, and the box takes back what it held.
      if (reg::holdsFederalId(f)) {
        const QString label = QString::fromLatin1(f.label);
        line->setRefusal(qv::forms::TextBox::Kind::Text, [label](const QString& text) {
          return reg::federalIdRefusal(label, text);
        });
      }
      box = line;
    }
    boxes_.push_back(box);
  }

  // Company, taxpayer and spouse lines: two label-and-box pairs each.
  for (int line = 0; line < 3; ++line) {
    for (int pair = 0; pair < 2; ++pair) {
      const int i = line * 2 + pair;
      addPair(fields[i], line, pair * 2);
      leftGrid->addWidget(boxes_[i], line, pair * 2 + 1);
    }
  }
  addPair(fields[6], 3, 0);
  leftGrid->addWidget(boxes_[6], 3, 1);

  statusLabel = makeControl<QLabel>(left, QStringLiteral("Label18"), QStringLiteral("Updating"));
  statusLabel->setAlignment(Qt::AlignCenter);
  statusLabel->setAutoFillBackground(true);
  statusLabel->setStyleSheet(QStringLiteral("background-color: #FF0000;"));
  QFont noticeFont = statusLabel->font();
  noticeFont.setPointSize(24);
  statusLabel->setFont(noticeFont);
  statusLabel->hide();
  leftGrid->addWidget(statusLabel, 3, 2, 1, 2);

  // City, state and zip labels over their boxes; the phones likewise.
  for (int i = 7; i <= 9; ++i) {
    addPair(fields[i], 4, i - 7);
    leftGrid->addWidget(boxes_[i], 5, i - 7);
  }
  for (int i = 10; i <= 11; ++i) {
    addPair(fields[i], 6, i - 10);
    leftGrid->addWidget(boxes_[i], 7, i - 10);
  }
  auto* dependents =
      makeControl<QLabel>(left, QStringLiteral("LabelDependents"), QStringLiteral("Dependents"));
  leftGrid->addWidget(dependents, 8, 0, 1, 3);
  for (int column = 0; column < 3; ++column) addPair(fields[12 + column], 9, column);
  for (int d = 0; d < 6; ++d) {
    for (int column = 0; column < 3; ++column)
      leftGrid->addWidget(boxes_[12 + d * 3 + column], 10 + d, column);
  }
  leftGrid->setRowStretch(16, 1);

  auto* right = new QWidget(this);
  auto* rightLayout = new QVBoxLayout(right);
  addButton = makeControl<QPushButton>(right, QStringLiteral("cAdd"), QStringLiteral("&Add"));
  editButton = makeControl<QPushButton>(right, QStringLiteral("cEdit"), QStringLiteral("&Edit"));
  deleteButton =
      makeControl<QPushButton>(right, QStringLiteral("cDelete"), QStringLiteral("&Delete"));
  updateButton =
      makeControl<QPushButton>(right, QStringLiteral("cUpdate"), QStringLiteral("&Update"));
  cancelButton =
      makeControl<QPushButton>(right, QStringLiteral("cCancel"), QStringLiteral("&Cancel"));
  exitButton = makeControl<QPushButton>(right, QStringLiteral("cExit"), QStringLiteral("E&xit"));
  helpButton = makeControl<QPushButton>(right, QStringLiteral("cHelp"), QStringLiteral("&Help"));
  for (QPushButton* b :
       {addButton, editButton, deleteButton, updateButton, cancelButton, exitButton, helpButton}) {
    b->setMinimumHeight(32);
    rightLayout->addWidget(b);
  }
  companyList = makeControl<QListWidget>(right, QStringLiteral("List1"));
  rightLayout->addWidget(companyList, 1);

  helpFrame = makeControl<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("Help"));
  auto* helpLayout = new QVBoxLayout(helpFrame);
  helpLabel = makeControl<QLabel>(helpFrame, QStringLiteral("Label17"));
  helpLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
  helpLabel->setWordWrap(true);
  helpLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  helpLabel->setMargin(6);
  helpLayout->addWidget(helpLabel, 1);
  okButton = makeControl<QPushButton>(helpFrame, QStringLiteral("cOK"), QStringLiteral("&OK"));
  helpLayout->addWidget(okButton);
  helpFrame->setAutoFillBackground(true);
  helpFrame->hide();

  auto* grid = new QGridLayout(this);
  grid->addWidget(left, 0, 0);
  grid->addWidget(right, 0, 1);
  grid->addWidget(helpFrame, 0, 1);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 1);

  // Line by line through the boxes, then the buttons.
  std::vector<QWidget*> order = boxes_;
  for (QWidget* w :
       std::initializer_list<QWidget*>{addButton, editButton, deleteButton, updateButton,
                                       cancelButton, exitButton, helpButton, companyList})
    order.push_back(w);
  for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);

  // An error in a handler is told and the screen goes on (the guard of every connection).
  auto on = [this](QPushButton* b, void (NewSet::*handler)()) {
    connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
  };
  on(addButton, &NewSet::cAdd_Click);
  on(editButton, &NewSet::cEdit_Click);
  on(deleteButton, &NewSet::cDelete_Click);
  on(updateButton, &NewSet::cUpdate_Click);
  on(cancelButton, &NewSet::cCancel_Click);
  on(exitButton, &NewSet::cExit_Click);
  on(helpButton, &NewSet::cHelp_Click);
  on(okButton, &NewSet::cOK_Click);
  // A click, and a selection made by code, are both the list's click.
  connect(companyList, &QListWidget::itemClicked, this, [this] { List1_Click(); });
  connect(companyList, &QListWidget::itemSelectionChanged, this, [this] { List1_Click(); });
}

NewSet::~NewSet() = default;

QWidget* NewSet::box(const QString& name) const {
  const std::vector<RegisterField>& fields = registerFields();
  for (size_t i = 0; i < fields.size(); ++i)
    if (name == QLatin1String(fields[i].box)) return boxes_[i];
  return nullptr;
}

QString NewSet::boxText(const QString& name) const { return textOfBox(box(name)); }

void NewSet::setBoxText(const QString& name, const QString& text) {
  if (QWidget* b = box(name)) setTextOfBox(b, text);
}

void NewSet::load() {
  registerDb_ = qv::db::Database::open(
      qv::files::FileOps::resolvePath(
          qv::files::ProgramFolder::filePath(QString::fromLatin1(reg::DatabaseName)))
          .toStdString());
  registerRecords = registerDb_->openRecordset(reg::TableName);
  SyncCompanyRegister();
  registerRecords->Requery();
  if (registerRecords->RecordCount() > 0) registerRecords->MoveFirst();
  showCurrentRow();

  lastDb_ =
      qv::db::Database::open(qv::files::FileOps::resolvePath(
                                 qv::files::ProgramFolder::filePath(QStringLiteral("QvLast.MDB")))
                                 .toStdString());
  currentCompanyRecords = lastDb_->openRecordset("Select * from [Last Path]");
  if (currentCompanyRecords->RecordCount() > 0) currentCompanyRecords->MoveFirst();

  qv::forms::setMousePointer(MousePointer::Default);
  SetBrowseMode();
  helpLabel->setText(QString(helpText()).replace(CR, QLatin1Char('\n')));
}

void NewSet::onUnload() {
  if (registerRecords) registerRecords->Close();
  if (currentCompanyRecords) currentCompanyRecords->Close();
  registerRecords.reset();
  currentCompanyRecords.reset();
  registerDb_.reset();
  lastDb_.reset();
}

void NewSet::SyncCompanyRegister() {
  companyList->clear();
  const QStringList names = reg::companyNames();
  companyList->addItems(names);
  reg::sync(*registerDb_, *registerRecords, names);
  showCurrentRow();
}

void NewSet::showCurrentRow() {
  const bool hasRow = registerRecords &&
                      registerRecords->editMode() != qv::db::Recordset::EditMode::AddNew &&
                      !registerRecords->BOF() && !registerRecords->EOF();
  const std::vector<RegisterField>& fields = registerFields();
  for (size_t i = 0; i < fields.size(); ++i) {
    const QString text =
        hasRow ? QString::fromStdString(registerRecords->field(fields[i].field).toString())
               : QString();
    setTextOfBox(boxes_[i], text);
  }
}

void NewSet::SetBrowseMode() {
  for (QPushButton* b : {addButton, editButton, deleteButton, exitButton}) b->setEnabled(true);
  for (QPushButton* b : {updateButton, cancelButton}) b->setEnabled(false);
  companyList->setEnabled(true);
  for (QWidget* b : boxes_) b->setEnabled(false);
  setCaptionType(addButton, false);
  setCaptionType(editButton, false);
}

void NewSet::SetEntryMode() {
  for (QPushButton* b : {addButton, editButton, deleteButton, exitButton}) b->setEnabled(false);
  for (QPushButton* b : {updateButton, cancelButton}) b->setEnabled(true);
  companyList->setEnabled(false);
  for (QWidget* b : boxes_) b->setEnabled(true);
  companyBox->setEnabled(AddingCompany);
  setCaptionType(addButton, AddingCompany);
  setCaptionType(editButton, EditingCompany);
}

void NewSet::cAdd_Click() {
  if (AddingCompany || EditingCompany) return;
  AddingCompany = true;
  companyList->setEnabled(false);
  SetEntryMode();
  registerRecords->AddNew();
  showCurrentRow();
  companyBox->setFocus();
}

void NewSet::cEdit_Click() {
  if (AddingCompany || EditingCompany) return;
  if (registerRecords->BOF() || registerRecords->EOF()) {
    // Nothing is shown after a save or a deletion until a company is chosen.
    msgBox(QStringLiteral("You must select a Company before you can edit"));
    return;
  }
  EditingCompany = true;
  companyList->setEnabled(false);
  companyBox->setEnabled(false);
  SetEntryMode();
  registerRecords->Edit();
  box(QStringLiteral("tCompanyFederalID"))->setFocus();
}

void NewSet::cCancel_Click() {
  if (registerRecords->editMode() != qv::db::Recordset::EditMode::None)
    registerRecords->CancelUpdate();
  showCurrentRow();
  AddingCompany = false;
  EditingCompany = false;
  companyList->setEnabled(true);
  SetBrowseMode();
}

void NewSet::cHelp_Click() {
  helpFrame->show();
  helpFrame->raise();
  helpButton->hide();
}

void NewSet::cOK_Click() {
  helpFrame->hide();
  helpButton->show();
}

void NewSet::List1_Click() {
  if (AddingCompany || EditingCompany) return;
  const QList<QListWidgetItem*> selected = companyList->selectedItems();
  if (selected.isEmpty()) return;
  if (reg::findCompany(*registerRecords, selected.front()->text())) showCurrentRow();
}

void NewSet::tCompany_LostFocus() {
  if (checkingName_) return;
  checkingName_ = true;
  if (companyBox->text().contains(QLatin1Char('\''))) {
    msgBox(reg::problemMessage(reg::NameProblem::Apostrophe));
    companyBox->setFocus();
  }
  tidyCompanyBox();
  checkingName_ = false;
}

void NewSet::tidyCompanyBox() {
  // Blanks at the ends or doubled inside would make a second company that looks like the first.
  const QString typed = companyBox->text();
  const QString kept = qv::basic::cutName(qv::basic::tidyName(typed), registerFields()[0].length);
  if (kept != typed) companyBox->setText(kept);
}

QStringList NewSet::registeredNames() const {
  QStringList names;
  auto rs = registerDb_->openRecordset("Select Company From Company");
  for (; !rs->EOF(); rs->MoveNext())
    if (!rs->field("Company").isNull())
      names << QString::fromStdString(rs->field("Company").toString());
  return names;
}

void NewSet::tAddress_GotFocus() { AddressEnterCount = 0; }

bool NewSet::tAddress_Enter() {
  ++AddressEnterCount;
  return AddressEnterCount == 2;
}

void NewSet::showNotice(const QString& caption) {
  statusLabel->setText(caption);
  statusLabel->show();
  qv::forms::repaintNow(statusLabel);
}

void NewSet::hideNotice() { statusLabel->hide(); }

void NewSet::cUpdate_Click() {
  if (!AddingCompany && !EditingCompany) return;
  if (AddingCompany) tidyCompanyBox();
  const QString name = companyBox->text();

  reg::NameProblem problem = reg::NameProblem::None;
  QString existing;
  if (name.isEmpty()) {
    problem = reg::NameProblem::Empty;
  } else if (name.startsWith(QLatin1Char(' '))) {
    problem = reg::NameProblem::LeadingBlank;
  } else if (AddingCompany) {
    const QStringList registered = registeredNames();
    problem = reg::checkNewName(name, registered);
    if (problem == reg::NameProblem::SameName)
      existing = reg::existingCompanyLike(name, registered);
  }
  // An existing company is found after the notice went up, as the folder test runs then.
  const bool found = problem == reg::NameProblem::Exists || problem == reg::NameProblem::SameName;
  if (problem != reg::NameProblem::None && !found) {
    msgBox(reg::problemMessage(problem));
    return;
  }

  showNotice(QStringLiteral("Updating"));
  qv::forms::setMousePointer(MousePointer::Hourglass);
  if (AddingCompany) {
    if (found) {
      msgBox(reg::problemMessage(problem, existing));
      hideNotice();
      qv::forms::setMousePointer(MousePointer::Default);
      return;
    }
    if (!createCompany(name)) {
      hideNotice();
      qv::forms::setMousePointer(MousePointer::Default);
      return;
    }
  }

  try {
    saveRow(name);
  } catch (...) {
    // Nothing of the save is kept; the entry stays open as typed for another Update.
    hideNotice();
    qv::forms::setMousePointer(MousePointer::Default);
    throw;
  }

  AddingCompany = false;
  EditingCompany = false;
  SyncCompanyRegister();
  SetBrowseMode();
  hideNotice();
  qv::forms::setMousePointer(MousePointer::Default);
}

bool NewSet::createCompany(const QString& name) {
  QString why;
  if (reg::createCompanyFolder(name, &why)) return true;
  msgBox(QStringLiteral("Company Can Not Be Created") + CR + why);
  return false;
}

void NewSet::saveRow(const QString& name) {
  const std::vector<RegisterField>& fields = registerFields();
  for (size_t i = 1; i < fields.size(); ++i) {
    const QString stored = reg::normaliseDetail(textOfBox(boxes_[i]), fields[i].length);
    setTextOfBox(boxes_[i], stored);
  }
  registerRecords->setField("Company", qv::db::Value(name.toStdString()));
  for (size_t i = 1; i < fields.size(); ++i)
    registerRecords->setField(fields[i].field, qv::db::Value(textOfBox(boxes_[i]).toStdString()));
  CommitCompany(*registerDb_, *registerRecords, *lastDb_, *currentCompanyRecords, name,
                AddingCompany);
}

void NewSet::cDelete_Click() {
  const QString name = companyBox->text();
  if (name.isEmpty() || name == QLatin1String(" ") || registerRecords->BOF() ||
      registerRecords->EOF()) {
    msgBox(QStringLiteral("You must select a Company before you can delete"));
    return;
  }
  if (name.compare(QLatin1String(reg::SampleCompany), Qt::CaseInsensitive) == 0) {
    msgBox(QStringLiteral("The Sample Farm is part of the system.  You can not delete it"));
    return;
  }
  if (msgBox(
          QStringLiteral("Do you want to delete the Company named ") + name + QStringLiteral("?"),
          Buttons::YesNo, Icon::Critical, QString(),
          qv::forms::DefaultButton::Second) != Answer::Yes)
    return;

  bool deleteFiles = false;
  if (reg::fileCount(name) > 0) {
    if (msgBox(QStringLiteral("Files exist in this folder") + CR +
                   QStringLiteral("Do you want to delete them"),
               Buttons::YesNo, Icon::Critical, QString(),
               qv::forms::DefaultButton::Second) != Answer::Yes)
      return;
    showNotice(QStringLiteral("Updating"));
    deleteFiles = true;
  }

  QString why;
  if (reg::removeCompanyFolder(name, deleteFiles, &why) == reg::RemoveResult::Failed) {
    // The row stays as long as its folder does.
    hideNotice();
    msgBox(QStringLiteral("The Company named ") + name + QStringLiteral(" could not be deleted.") +
           CR + why);
    return;
  }

  // The register follows the folders: the company's row goes with the sync's one transaction,
  // and should that fail, with the next sync (each opening of this screen).
  qv::shell::savedOrTold([this] { SyncCompanyRegister(); },
                         QStringLiteral("The Company named ") + name +
                             QStringLiteral(" was deleted.  It leaves the company register "
                                            "the next time this screen is opened."));
  hideNotice();
}

void NewSet::currentCompanyCheck() {
  currentCompanyRecords->Requery();
  qv::db::Value lastPath;
  if (currentCompanyRecords->RecordCount() > 0) {
    currentCompanyRecords->MoveFirst();
    lastPath = currentCompanyRecords->field("LastPath");
  }
  if (!lastPath.isNull()) {
    const QString current = QString::fromStdString(lastPath.toString());
    // A folder left without its books is no company to return to.
    for (int i = 0; i < companyList->count(); ++i)
      if (companyList->item(i)->text().compare(current, Qt::CaseInsensitive) == 0 &&
          qv::shell::CompanyFolders::hasBooks(current))
        return;
  }
  msgBox(qv::shell::CompanyFolders::currentCompanyGoneMessage());
  reg::writeLastPath(*currentCompanyRecords, QString::fromLatin1(reg::SampleCompany));
}

void NewSet::cExit_Click() {
  currentCompanyCheck();
  qv::forms::setMousePointer(MousePointer::Hourglass);
  showNotice(QStringLiteral("Exiting"));
  // The menu's load shows it and reads the current company afresh.
  qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  unloadForm();
}

bool NewSet::entryInProgress() const { return AddingCompany || EditingCompany; }

void NewSet::exitByWindowBox() {
  if (AddingCompany || EditingCompany) cCancel_Click();
  cExit_Click();
}

}  // namespace qv::books
