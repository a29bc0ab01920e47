#include <gtest/gtest.h>

#include <QtGlobal>

#include "platform/forms/Application.h"
#include "print_cups/PrivateCups.h"

// The printing tests on a real CUPS queue: the program's own scheduler is laid out and named
// to the printing library before the application asks for any printer, and started once the
// application runs; it stops when the tests are done.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qv::test::PrivateCups& cups = qv::test::PrivateCups::instance();
  cups.prepare();
  qv::forms::Application app(argc, argv);
  cups.start();
  const int result = RUN_ALL_TESTS();
  cups.stop();
  return result;
}
