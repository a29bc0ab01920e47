#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QTest>
#include <QWidget>

#include "platform/forms/Controls.h"
#include "platform/forms/ReadOnlyTextBox.h"
#include "support/qt/Wait.h"

using namespace qv::forms;

namespace {

const QString kLong = QStringLiteral(
    "Clear - Marks every item of the list as cleared on the statement, so that only the items "
    "still outstanding need a click of their own before the balance is checked.");

TEST(ReadOnlyTextBox, ANarrowerBoxNeedsMoreHeightAndLineBreaksStartLines) {
  ReadOnlyTextBox box;
  box.setText(kLong);
  EXPECT_EQ(box.text(), kLong);
  EXPECT_GT(box.heightForWidth(120), box.heightForWidth(600));
  EXPECT_GE(box.heightForWidth(120), box.minimumSizeHint().height());

  ReadOnlyTextBox oneLine, twoLines, crLf;
  oneLine.setText(QStringLiteral("New"));
  twoLines.setText(QStringLiteral("New\nOld"));
  crLf.setText(QStringLiteral("New\r\nOld"));
  EXPECT_GT(twoLines.heightForWidth(400), oneLine.heightForWidth(400));
  EXPECT_EQ(crLf.heightForWidth(400), twoLines.heightForWidth(400));
}

// Beside a box of a short text, in a window with room, the box of a long text gets the height
// its text needs at its width (no last line cut), and the text is painted inside the frame.
TEST(ReadOnlyTextBox, ALayoutGivesTheBoxTheHeightItsTextNeeds) {
  QWidget window;
  auto* grid = new QGridLayout(&window);
  auto* box = makeControl<ReadOnlyTextBox>(&window, "Text6");
  box->setText(kLong);
  QPalette grey = box->palette();
  grey.setColor(QPalette::Base, QColor(192, 192, 192));
  box->setPalette(grey);
  grid->addWidget(box, 0, 0);
  auto* shortBox = makeControl<ReadOnlyTextBox>(&window, "Text7");
  shortBox->setText(QStringLiteral("Exit"));
  grid->addWidget(shortBox, 1, 0);
  window.resize(160, 420);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, qv::test::kWaitLimitMs));
  EXPECT_GE(box->height(), box->heightForWidth(box->width()));
  EXPECT_GT(box->height(), shortBox->heightForWidth(shortBox->width()));

  const QImage shot = box->grab().toImage();
  bool inked = false;
  for (int y = 0; y < shot.height() && !inked; ++y)
    for (int x = 0; x < shot.width() && !inked; ++x) {
      const QColor c = shot.pixelColor(x, y);
      inked = c.red() < 100 && c.green() < 100 && c.blue() < 100;
    }
  EXPECT_TRUE(inked);  // the text is drawn
  EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() - 4), QColor(192, 192, 192));
}

}  // namespace
