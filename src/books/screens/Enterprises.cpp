#include "books/screens/Enterprises.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "books/EnterpriseFile.h"
#include "books/EntityChart.h"
#include "books/screens/SetupControls.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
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

using qv::db::Value;
using qv::forms::Answer;
using qv::forms::Buttons;
using qv::forms::Icon;
using qv::forms::makeControl;
using qv::forms::msgBox;

namespace {

const QChar CR(u'\r');

}  // namespace

Enterprises::Enterprises() {
  setObjectName(QStringLiteral("Enterprises"));
  setWindowTitle(QStringLiteral("Enterprises"));

  companyList = makeListBox(this, QStringLiteral("List1"), true);
  entityList = makeListBox(this, QStringLiteral("List2"), true);
  enterpriseLines = makeShowHideList(this, QStringLiteral("List3"));
  entityList->setVisible(false);
  enterpriseLines->setVisible(false);

  enterpriseNameBox = makeControl<qv::forms::TextBox>(this, QStringLiteral("tEnterpriseName"));
  // An emptied box stays empty, so that Add and Delete see that no name was typed.
  enterpriseNameBox->setBlankWhenEmptied(false);
  enterpriseNameBox->setMaxLength(30);  // the width of Enterprises.Enterprise
  keepOutOfNames(enterpriseNameBox);

  instructionLabel = makeControl<QLabel>(this, QStringLiteral("Label5"));
  instructionLabel->setWordWrap(true);
  addButton = makeControl<QPushButton>(this, QStringLiteral("cAdd"), QStringLiteral("&Add"));
  deleteButton =
      makeControl<QPushButton>(this, QStringLiteral("cDelete"), QStringLiteral("&Delete"));
  exitButton = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));

  auto* lists = new QGridLayout;
  lists->addWidget(makeControl<QLabel>(this, QStringLiteral("Label1"), QStringLiteral("Company")),
                   0, 0);
  lists->addWidget(makeControl<QLabel>(this, QStringLiteral("Label2"), QStringLiteral("Entity")), 0,
                   1);
  lists->addWidget(makeControl<QLabel>(this, QStringLiteral("Label3"),
                                       QStringLiteral("Enterprise (Show or Hide)")),
                   0, 2);
  lists->addWidget(companyList, 1, 0);
  lists->addWidget(entityList, 1, 1);
  lists->addWidget(enterpriseLines, 1, 2);

  auto* name = new QHBoxLayout;
  name->addWidget(makeControl<QLabel>(this, QStringLiteral("Label4"),
                                      QStringLiteral("Add or Delete an Enterprise Named")));
  name->addWidget(enterpriseNameBox, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(addButton);
  buttons->addWidget(deleteButton);
  buttons->addWidget(exitButton);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(name);
  layout->addWidget(instructionLabel);
  layout->addLayout(buttons);

  connect(companyList, &qv::forms::ListBox::Click, this,
          [this] { runGuarded([this] { List1_Click(); }); });
  connect(entityList, &qv::forms::ListBox::Click, this,
          [this] { runGuarded([this] { List2_Click(); }); });
  connect(enterpriseLines, &QListWidget::itemClicked, this,
          [this] { runGuarded([this] { List3_Click(); }); });
  connect(addButton, &QPushButton::clicked, this, [this] { runGuarded([this] { cAdd_Click(); }); });
  connect(deleteButton, &QPushButton::clicked, this,
          [this] { runGuarded([this] { cDelete_Click(); }); });
  connect(exitButton, &QPushButton::clicked, this, [this] { cExit_Click(); });
}

Enterprises::~Enterprises() = default;

QString Enterprises::instructionsText() {
  return QStringList{QStringLiteral("Click a Company.  Click an Entity."),
                     QStringLiteral("Click Existing Enterprises to toggle"),
                     QStringLiteral("between show and hide which will either"),
                     QStringLiteral("show the enterprise when you make entries,"),
                     QStringLiteral("or hide the enterprise."),
                     QString(),
                     QStringLiteral("To Add or Delete"),
                     QStringLiteral("Click a Company.  Click an Entity."),
                     QStringLiteral("Type the enterprise name in the box titled"),
                     QStringLiteral("Add or Delete an Enterprise Named"),
                     QStringLiteral("Click Add or Delete.")}
      .join(CR);
}

void Enterprises::load() {
  fillList(companyList, qv::shell::CompanyFolders::withBooks());
  setLabelText(instructionLabel, instructionsText());
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void Enterprises::onUnload() { choice_.books.reset(); }

void Enterprises::List1_Click() {
  if (companyList->ListIndex() < 0) return;
  choice_.chooseCompany(companyList, entityList, enterpriseLines, true);
}

void Enterprises::List2_Click() {
  if (choice_.chooseEntity(entityList, enterpriseLines)) rebuildEnterpriseList();
}

void Enterprises::rebuildEnterpriseList() {
  std::vector<ShowHideRow> rows;
  for (const EnterpriseShown& e : ReadEnterprises(*choice_.books, choice_.entity))
    rows.emplace_back(showHideLine(e.Visible, e.Name), e.Name);
  fillLines(enterpriseLines, std::move(rows), true);
}

void Enterprises::List3_Click() {
  const bool saved =
      choice_.switchClickedLine(enterpriseLines, [this](const QString& name, bool shows) {
        SetEnterpriseVisible(*choice_.books, choice_.entity, name, shows);
      });
  if (saved) rebuildEnterpriseList();
}

bool Enterprises::checksPass(const QString& emptyNameMessage) {
  if (choice_.company.isEmpty()) {
    msgBox(QStringLiteral("You must select a Company"));
    return false;
  }
  if (choice_.entity.isEmpty()) {
    msgBox(QStringLiteral("You must select an Entity"));
    return false;
  }
  // Blanks alone, or what shows nothing, are no name either.
  if (CleanEnterpriseName(enterpriseNameBox->text()).trimmed().isEmpty()) {
    msgBox(emptyNameMessage);
    return false;
  }
  return true;
}

void Enterprises::cAdd_Click() {
  if (!checksPass(QStringLiteral("You must have an Enterprise Name"))) return;
  // Asked, added and shown as it is kept.
  const QString name = CleanEnterpriseName(enterpriseNameBox->text());
  const Answer answer = msgBox(
      QStringLiteral("Do you want add Enterprise ") + name + CR + QStringLiteral(" to Entity ") +
          choice_.entity + QStringLiteral(" in Company ") + CR + choice_.company,
      Buttons::YesNo, Icon::Critical, QString(), qv::forms::DefaultButton::Second);
  if (answer == Answer::Yes) {
    AddEnterprise(*choice_.books, choice_.entity, name);
    enterpriseNameBox->setText(QString());
    rebuildEnterpriseList();
  } else {
    enterpriseNameBox->setText(QString());
  }
}

void Enterprises::cDelete_Click() {
  if (!checksPass(QStringLiteral("You must enter an Enterprise Name"))) return;
  const std::optional<QString> stored =
      StoredEnterpriseName(*choice_.books, choice_.entity, enterpriseNameBox->text());
  // Nothing to delete is told, not asked; the name stays in the box to be corrected.
  if (!stored) {
    msgBox(QStringLiteral("Entity ") + choice_.entity + QStringLiteral(" in Company ") +
           choice_.company + QStringLiteral(" has no Enterprise ") +
           CleanEnterpriseName(enterpriseNameBox->text()) + QStringLiteral(".") + CR +
           QStringLiteral("Nothing was deleted."));
    enterpriseNameBox->setFocus();
    return;
  }
  const QString name = *stored;
  if (msgBox(QStringLiteral("Do you want delete Enterprise ") + name + CR +
                 QStringLiteral(" from Entity ") + choice_.entity + QStringLiteral(" in Company ") +
                 CR + choice_.company,
             Buttons::YesNo, Icon::Critical, QString(),
             qv::forms::DefaultButton::Second) != Answer::Yes)
    return;
  DeleteEnterprise(*choice_.books, choice_.entity, name);
  enterpriseNameBox->setText(QString());
  rebuildEnterpriseList();
}

void Enterprises::cExit_Click() {
  qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  unloadForm();
}

void Enterprises::exitByWindowBox() { cExit_Click(); }

}  // namespace qv::books
