#include <gtest/gtest.h>

#include <QApplication>
#include <QtGlobal>
#include <cstdio>

#include "platform/forms/Application.h"

namespace {

// The offscreen platform reports every window request it cannot honour; that is noise here.
QtMessageHandler previousHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support"))) return;
  if (previousHandler) {
    previousHandler(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
}

}  // namespace

// Screens need the program's application object; the tests run headless on the offscreen
// platform.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  previousHandler = qInstallMessageHandler(quietHandler);
  qv::forms::Application app(argc, argv);
  // Keys typed in one go search a list as one text however slowly a loaded machine delivers
  // them; a test of the pause that begins a new search sets the interval itself.
  QApplication::setKeyboardInputInterval(600000);
  return RUN_ALL_TESTS();
}
