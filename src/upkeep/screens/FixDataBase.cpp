#include "upkeep/screens/FixDataBase.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/forms/Controls.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "shell/screens/QvMenu.h"
#include "upkeep/DatabaseUpdate.h"
#include "upkeep/screens/VerifyForm.h"

namespace qv::upkeep {

namespace {

using qv::forms::makeControl;
using qv::forms::MousePointer;
using qv::forms::setMousePointer;

QLabel* bigLabel(QWidget* parent, const QString& name, const QString& text) {
  auto* label = makeControl<QLabel>(parent, name, text);
  QFont font = label->font();
  font.setPointSize(24);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  label->hide();
  return label;
}

}  // namespace

QString FixDataBase::advice() {
  return QStringLiteral(
      "If you do not have a current backup, first exit and do a backup before performing this "
      "operation.  This is a precaution.  Press the Update Button to Start the Updating Process.  "
      "Press the Exit Button to Exit without Updating.");
}

FixDataBase::FixDataBase() {
  setWindowTitle(
      QStringLiteral("This Proceedure Updates All Companies To The Latest Database Changes"));
  setWindowState(Qt::WindowMaximized);
  heading_ =
      makeControl<QLabel>(this, QStringLiteral("Label3"), QStringLiteral("Folders to Check"));
  heading_->setFrameShape(QFrame::Box);
  heading_->setAlignment(Qt::AlignCenter);
  folderList_ = makeControl<qv::forms::ListBox>(this, QStringLiteral("List1"));
  folderList_->setSorted(true);
  statusList_ = makeControl<qv::forms::ListBox>(this, QStringLiteral("List2"));
  updateButton_ =
      makeControl<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("&Update"));
  exitButton_ = makeControl<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("E&xit"));
  adviceLabel_ = makeControl<QLabel>(this, QStringLiteral("Label4"), advice());
  adviceLabel_->setWordWrap(true);
  adviceLabel_->setFrameShape(QFrame::Box);
  QFont font = adviceLabel_->font();
  font.setPointSize(12);
  adviceLabel_->setFont(font);
  statusLabel_ = bigLabel(this, QStringLiteral("Label1"), QStringLiteral("Waiting to Update"));
  waitLabel_ = bigLabel(this, QStringLiteral("Label2"),
                        QStringLiteral("Please Wait Until Update Is Complete"));

  auto* lists = new QHBoxLayout;
  lists->setSpacing(0);
  lists->addWidget(folderList_, 2);
  lists->addWidget(statusList_, 1);
  auto* left = new QVBoxLayout;
  left->addWidget(heading_);
  left->addLayout(lists, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(adviceLabel_);
  right->addWidget(updateButton_);
  right->addWidget(exitButton_);
  right->addStretch();
  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);
  auto* page = new QVBoxLayout(this);
  page->addLayout(columns, 1);
  page->addWidget(statusLabel_);
  page->addWidget(waitLabel_);

  connect(updateButton_, &QPushButton::clicked, this, [this] { runUpdate(); });
  connect(exitButton_, &QPushButton::clicked, this, [this] { leave(); });
}

void FixDataBase::load() {
  folderList_->Clear();
  statusList_->Clear();
  for (const QString& folder : DatabaseUpdate::folders()) {
    folderList_->AddItem(folder);
    statusList_->AddItem(DatabaseUpdate::statusText(DatabaseUpdate::Status::NotUpdated));
  }
  if (folderList_->ListCount() > 0) {
    folderList_->setListIndex(0);
    statusList_->setListIndex(0);
  }
  setMousePointer(MousePointer::Default);
}

void FixDataBase::showStatus(const QString& first, const QString& second) {
  statusLabel_->setText(first);
  waitLabel_->setText(second);
  statusLabel_->show();
  waitLabel_->show();
  qv::forms::repaintNow(statusLabel_);
  qv::forms::repaintNow(waitLabel_);
}

void FixDataBase::runUpdate() {
  if (qv::forms::msgBox(QStringLiteral("Do you need to backup before you continue ?"),
                        qv::forms::Buttons::YesNo,
                        qv::forms::Icon::Critical) == qv::forms::Answer::Yes) {
    leave();
    return;
  }
  updateButton_->setEnabled(false);
  exitButton_->setEnabled(false);
  setMousePointer(MousePointer::ArrowHourglass);
  showStatus(QStringLiteral("Updating Default Accounts"),
             QStringLiteral("Please Wait Until Update Is Complete"));
  QStringList folders;
  for (int i = 0; i < folderList_->ListCount(); ++i) folders << folderList_->List(i);
  DatabaseUpdate::Progress progress;
  progress.label = [this](const QString& text) {
    statusLabel_->setText(text);
    qv::forms::repaintNow(statusLabel_);
  };
  progress.folderDone = [this](int index, DatabaseUpdate::Status status) {
    folderList_->setListIndex(index);
    statusList_->setList(index, DatabaseUpdate::statusText(status));
    statusList_->setListIndex(index);
    qv::forms::repaintNow(statusList_);
  };
  const DatabaseUpdate::Result result = DatabaseUpdate::run(folders, progress);
  setMousePointer(MousePointer::Default);
  if (!result.versionRecorded)
    qv::forms::msgBox(DatabaseUpdate::failureMessage(result), qv::forms::Buttons::Ok,
                      qv::forms::Icon::Exclamation);
  if (!result.notes.isEmpty())
    qv::forms::msgBox(result.notes.join(QLatin1Char('\r')), qv::forms::Buttons::Ok,
                      qv::forms::Icon::Information);
  showStatus(result.versionRecorded ? QStringLiteral("Updating Completed")
                                    : QStringLiteral("Update Not Completed"),
             QStringLiteral("Please Exit"));
  updateButton_->setEnabled(true);
  exitButton_->setEnabled(true);
  leave();
}

void FixDataBase::leave() {
  setMousePointer(MousePointer::Default);
  showStatus(QStringLiteral("Exiting.  Please Wait"), QString());
  qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  unloadForm();
}

void FixDataBase::exitByWindowBox() { leave(); }

void registerUpkeepScreens() {
  qv::shell::QvMenu::replaceOpener(QStringLiteral("Command19"), [] {
    return qv::forms::Screens::get<FixDataBase>().showForm();
  });
  qv::shell::QvMenu::replaceOpener(QStringLiteral("Command16"),
                                   [] { return qv::forms::Screens::get<VerifyForm>().showForm(); });
  qv::shell::QvMenu::replaceOpener(QStringLiteral("Command17"), [] {
    return qv::forms::Screens::get<CheckDBorCR>().showForm();
  });
}

}  // namespace qv::upkeep
