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

  List1 = makeListBox(this, QStringLiteral("List1"), true);
  List2 = makeListBox(this, QStringLiteral("List2"), true);
  List3 = makeShowHideList(this, QStringLiteral("List3"));
  List2->setVisible(false);
  List3->setVisible(false);

  tEnterpriseName = makeControl<qv::forms::TextBox>(this, QStringLiteral("tEnterpriseName"));
  // An emptied box stays empty, so that Add and Delete see that no name was typed.
  tEnterpriseName->setBlankWhenEmptied(false);
  tEnterpriseName->setMaxLength(30);  // the width of Enterprises.Enterprise
  keepOutOfNames(tEnterpriseName);

  Label5 = makeControl<QLabel>(this, QStringLiteral("Label5"));
  Label5->setWordWrap(true);
  cAdd = makeControl<QPushButton>(this, QStringLiteral("cAdd"), QStringLiteral("&Add"));
  cDelete = makeControl<QPushButton>(this, QStringLiteral("cDelete"), QStringLiteral("&Delete"));
  cExit = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));

  auto* lists = new QGridLayout;
  lists->addWidget(makeControl<QLabel>(this, QStringLiteral("Label1"), QStringLiteral("Company")),
                   0, 0);
  lists->addWidget(makeControl<QLabel>(this, QStringLiteral("Label2"), QStringLiteral("Entity")), 0,
                   1);
  lists->addWidget(makeControl<QLabel>(this, QStringLiteral("Label3"),
                                       QStringLiteral("Enterprise (Show or Hide)")),
                   0, 2);
  lists->addWidget(List1, 1, 0);
  lists->addWidget(List2, 1, 1);
  lists->addWidget(List3, 1, 2);

  auto* name = new QHBoxLayout;
  name->addWidget(makeControl<QLabel>(this, QStringLiteral("Label4"),
                                      QStringLiteral("Add or Delete an Enterprise Named")));
  name->addWidget(tEnterpriseName, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cAdd);
  buttons->addWidget(cDelete);
  buttons->addWidget(cExit);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(name);
  layout->addWidget(Label5);
  layout->addLayout(buttons);

  connect(List1, &qv::forms::ListBox::Click, this,
          [this] { runGuarded([this] { List1_Click(); }); });
  connect(List2, &qv::forms::ListBox::Click, this,
          [this] { runGuarded([this] { List2_Click(); }); });
  connect(List3, &QListWidget::itemClicked, this,
          [this] { runGuarded([this] { List3_Click(); }); });
  connect(cAdd, &QPushButton::clicked, this, [this] { runGuarded([this] { cAdd_Click(); }); });
  connect(cDelete, &QPushButton::clicked, this,
          [this] { runGuarded([this] { cDelete_Click(); }); });
  connect(cExit, &QPushButton::clicked, this, [this] { cExit_Click(); });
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
  fillList(List1, qv::shell::CompanyFolders::withBooks());
  setLabelText(Label5, instructionsText());
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void Enterprises::onUnload() { choice_.books.reset(); }

void Enterprises::List1_Click() {
  if (List1->ListIndex() < 0) return;
  choice_.chooseCompany(List1, List2, List3, true);
}

void Enterprises::List2_Click() {
  if (choice_.chooseEntity(List2, List3)) rebuildEnterpriseList();
}

void Enterprises::rebuildEnterpriseList() {
  std::vector<ShowHideRow> rows;
  for (const EnterpriseShown& e : ReadEnterprises(*choice_.books, choice_.entity))
    rows.emplace_back(showHideLine(e.Visible, e.Name), e.Name);
  fillLines(List3, std::move(rows), true);
}

void Enterprises::List3_Click() {
  QListWidgetItem* item = choice_.switchClickedLine(List3);
  if (!item) return;
  SetEnterpriseVisible(*choice_.books, choice_.entity, item->data(ShownName).toString(),
                       lineShows(item->text()));
  rebuildEnterpriseList();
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
  if (tEnterpriseName->text().isEmpty()) {
    msgBox(emptyNameMessage);
    return false;
  }
  return true;
}

void Enterprises::cAdd_Click() {
  if (!checksPass(QStringLiteral("You must have an Enterprise Name"))) return;
  const QString name = tEnterpriseName->text();
  const Answer answer = msgBox(
      QStringLiteral("Do you want add Enterprise ") + name + CR + QStringLiteral(" to Entity ") +
          choice_.entity + QStringLiteral(" in Company ") + CR + choice_.company,
      Buttons::YesNo, Icon::Critical, QString(), qv::forms::DefaultButton::Second);
  if (answer == Answer::Yes) {
    AddEnterprise(*choice_.books, choice_.entity, name);
    tEnterpriseName->setText(QString());
    rebuildEnterpriseList();
  } else {
    tEnterpriseName->setText(QString());
  }
}

void Enterprises::cDelete_Click() {
  if (!checksPass(QStringLiteral("You must enter an Enterprise Name"))) return;
  const QString name = tEnterpriseName->text();
  if (msgBox(QStringLiteral("Do you want delete Enterprise ") + name + CR +
                 QStringLiteral(" from Entity ") + choice_.entity + QStringLiteral(" in Company ") +
                 CR + choice_.company,
             Buttons::YesNo, Icon::Critical, QString(),
             qv::forms::DefaultButton::Second) != Answer::Yes)
    return;
  DeleteEnterprise(*choice_.books, choice_.entity, name);
  tEnterpriseName->setText(QString());
  rebuildEnterpriseList();
}

void Enterprises::cExit_Click() {
  qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  unloadForm();
}

void Enterprises::exitByWindowBox() { cExit_Click(); }

}  // namespace qv::books
