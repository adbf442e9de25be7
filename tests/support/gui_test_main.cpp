// main() for GoogleTest suites that drive windows: the platform's application
// object on Qt's offscreen platform unless another one is asked for.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include "application.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  tarnelo::platform::TApplication application;
  application.Initialize();
  return RUN_ALL_TESTS();
}
