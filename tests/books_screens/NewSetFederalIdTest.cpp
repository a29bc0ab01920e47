// New Set's federal-ID boxes, typed as a user types them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <string>
#include <utility>

#include "books/screens/NewSet.h"
#include "books_screens/NewSetFixture.h"
#include "support/qt/Keys.h"

namespace qv::books {
namespace {

// New Set's fixture; the federal-ID tests keep a suite of their own.
class NewSetFederalIdTest : public qv::test::NewSetTest {};

// The federal IDs take the digits 0-9 and dashes, as a return writes them: anything else typed
// is told once as the box is left, naming the box, and the box takes back what it held; the
// ID taken last is the one saved.
TEST_F(NewSetFederalIdTest, TakesDigitsAndDashes) {
  NewSet* s = openFromMenu();
  ASSERT_NE(s, nullptr);
  qv::test::pressKey(Qt::Key_A, Qt::AltModifier);
  qv::test::typeKeys("Green Acres");
  struct Case {
    QString typed;
    bool taken;
  };
  const QChar fullWidthTwo(0xFF12);
  const Case cases[] = {
      {"12-3456789", true},      {"123-45-6789", true},
      {"12-34S6789", false},     {"123-45-6789", true},
      {"EIN 12-3456789", false}, {"O1-2345678", false},
      {" 987654321 ", true},     {QString("1") + fullWidthTwo, false},
  };
  const std::pair<const char*, const char*> boxes[] = {{"tCompanyFederalID", "Company Federal ID"},
                                                       {"tTaxpayerID", "Taxpayer Federal ID"},
                                                       {"tSpouseID", "Spouse Federal ID"}};
  for (const auto& [name, label] : boxes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + " " + c.typed.toStdString());
      s->box(QString::fromLatin1(name))->setFocus();
      ASSERT_EQ(QApplication::focusWidget(), s->box(QString::fromLatin1(name)));
      const QString held = s->boxText(QString::fromLatin1(name));
      prompter_.clear();
      for (QChar ch : c.typed) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(QApplication::focusWidget(), &press);
      }
      qv::test::pressKey(Qt::Key_Return);  // on to the next box
      if (c.taken) {
        EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
        EXPECT_EQ(s->boxText(QString::fromLatin1(name)), c.typed);
      } else {
        ASSERT_EQ(messages().size(), 1) << messages().join("|").toStdString();
        EXPECT_TRUE(messages()[0].startsWith(QString::fromLatin1(label) + ": \"" +
                                             c.typed.trimmed() + "\" is not a federal ID."))
            << messages()[0].toStdString();
        EXPECT_EQ(s->boxText(QString::fromLatin1(name)), held);
      }
    }
  }
  prompter_.clear();
  qv::test::pressKey(Qt::Key_U, Qt::AltModifier);
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  EXPECT_EQ(registerField("Green Acres", "CompanyFederalID").toString(), " 987654321 ");
  EXPECT_EQ(registerField("Green Acres", "SpouseID").toString(), " 987654321 ");
}

}  // namespace
}  // namespace qv::books
