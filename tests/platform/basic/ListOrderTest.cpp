#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

#include "platform/basic/ListOrder.h"

namespace {

using qv::basic::compareForLists;
using qv::basic::listsBefore;

std::string joined(const QStringList& names) { return names.join(" | ").toStdString(); }

TEST(ListOrder, NamesSortAsAPersonReadsThem) {
  struct Case {
    QStringList given, expected;
  };
  const Case cases[] = {
      // An accented letter stands beside its plain one, not after Z.
      {{"Zimmer", "Émile", "Emile", "Frank"}, {"Emile", "Émile", "Frank", "Zimmer"}},
      {{"Öhler", "Oakes", "Ortiz", "Pace"}, {"Oakes", "Öhler", "Ortiz", "Pace"}},
      {{"Nuñez", "Nunn", "Nuno"}, {"Nunez", "Nuñez", "Nunn", "Nuno"}},
      // Letter case does not count; of two names equal so, capitals come first.
      {{"smith", "Adams", "Smith", "brown"}, {"Adams", "brown", "Smith", "smith"}},
      // A leading blank comes before letters and digits (" Blank" heads the pick lists).
      {{"Hay", " Blank", "1st Street"}, {" Blank", "1st Street", "Hay"}},
  };
  for (const Case& c : cases) {
    QStringList sorted = c.given;
    if (c.expected.contains("Nunez")) sorted << "Nunez";
    std::sort(sorted.begin(), sorted.end(), listsBefore);
    EXPECT_EQ(joined(sorted), joined(c.expected));
  }
}

TEST(ListOrder, PlainTextsKeepTheCaseBlindOrder) {
  const QStringList texts = {
      "!Default_Databases", "a_b", "A[b", "Farm 2", "farm 10", "Z", "_x", "~", "0", "9 Lives"};
  for (const QString& a : texts)
    for (const QString& b : texts) {
      const int blind = QString::compare(a, b, Qt::CaseInsensitive);
      const int ours = compareForLists(a, b);
      if (blind != 0) {
        EXPECT_EQ(blind < 0, ours < 0) << a.toStdString() << " " << b.toStdString();
      }
      EXPECT_EQ(ours == 0, a == b);
    }
}

// The one rule every list of names is put in order by, whatever order its query gave.
TEST(ListOrder, ListsOfNamesAreSortedByTheOneRule) {
  QStringList names = {" Blank", " ADD NEW GROUP", "Zeller", "Élevage", "barn", "Eagle"};
  qv::basic::sortForLists(names, 2);  // the leading entries stay
  EXPECT_EQ(joined(names), " Blank |  ADD NEW GROUP | barn | Eagle | Élevage | Zeller");
  QStringList all = {"Zeller", " ", "Émile", "Emile", "emile"};
  qv::basic::sortForLists(all);
  EXPECT_EQ(joined(all), "  | Emile | emile | Émile | Zeller");

  // Rows by their names; rows of one name keep the order they came in.
  std::vector<std::pair<QString, int>> rows = {{"Öhler", 1}, {"Oakes", 2}, {"Öhler", 3}};
  qv::basic::sortForLists(rows, [](const auto& r) { return r.first; });
  EXPECT_EQ(rows, (std::vector<std::pair<QString, int>>{{"Oakes", 2}, {"Öhler", 1}, {"Öhler", 3}}));

  // Rows under headings: each run in name order, the runs where they were.
  std::vector<std::pair<QString, QString>> accounts = {
      {"Income", "Zinc"}, {"Income", "Élevage"}, {"Expense", "Wages"}, {"Expense", "Émondage"}};
  qv::basic::sortRunsForLists(
      accounts, [](const auto& a, const auto& b) { return a.first == b.first; },
      [](const auto& a) { return a.second; });
  EXPECT_EQ(accounts, (std::vector<std::pair<QString, QString>>{{"Income", "Élevage"},
                                                                {"Income", "Zinc"},
                                                                {"Expense", "Émondage"},
                                                                {"Expense", "Wages"}}));
}

}  // namespace
