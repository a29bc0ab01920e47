#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QListWidget>
#include <numeric>

#include "platform/forms/TextRoom.h"

namespace {

using qv::forms::spreadColumns;

TEST(TextRoom, ColumnsTakeWhatTheyNeedAndTheStretchColumnTheRest) {
  struct Case {
    std::vector<int> needs;
    int available, stretch;
    std::vector<int> widths;
  };
  const Case cases[] = {
      {{50, 200, 80}, 500, 1, {50, 370, 80}},    // the room left goes to the stretch column
      {{50, 200, 80}, 330, 1, {50, 200, 80}},    // exactly the room
      {{50, 200, 80}, 300, 1, {50, 170, 80}},    // too little: the widest gives way first
      {{50, 200, 180}, 300, 1, {50, 125, 125}},  // then the next widest with it
      {{50, 200, 80}, 500, -1, {50, 200, 80}},   // no stretch column: the rest stays empty
  };
  for (const Case& c : cases) {
    EXPECT_EQ(spreadColumns(c.needs, c.available, c.stretch), c.widths) << c.available;
    const auto w = spreadColumns(c.needs, c.available, c.stretch);
    EXPECT_LE(std::accumulate(w.begin(), w.end(), 0), std::max(c.available, 0));
  }
}

TEST(TextRoom, AListIsWidenedForItsLongestLine) {
  QListWidget list;
  list.addItem(QStringLiteral("Short"));
  list.addItem(QStringLiteral("A much longer line of the list, whole"));
  qv::forms::widenForItems(&list);
  const QFontMetrics metrics(list.font());
  EXPECT_GE(list.minimumWidth(),
            metrics.horizontalAdvance(QStringLiteral("A much longer line of the list, whole")));
  EXPECT_GE(qv::forms::roomForCharacters(metrics, 12),
            metrics.horizontalAdvance(QStringLiteral("LARGE SQUARE")) - 2);
}

}  // namespace
