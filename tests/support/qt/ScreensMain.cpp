#include <gtest/gtest.h>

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
  return RUN_ALL_TESTS();
}
