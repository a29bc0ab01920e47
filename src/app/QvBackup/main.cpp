#include <QApplication>

#include "backup/screens/BackupLoader.h"
#include "platform/forms/Application.h"
#include "platform/forms/Prompter.h"

int main(int argc, char** argv) {
  // An error no handler dealt with is told to the user; the program goes on.
  qv::forms::Application app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("QvBackup"));
  qv::forms::Prompter::install(nullptr);
  qv::forms::setEndHandler(nullptr);
  try {
    qv::backup::startBackupUtility();
    return app.exec();
  } catch (const qv::forms::ProgramEnded& ended) {
    return ended.exitCode;
  }
}
