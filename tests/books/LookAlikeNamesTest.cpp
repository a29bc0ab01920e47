// Names that read alike are one name, for every kind of name the program keeps: a company, a
// vendor, a customer, an item, a group and an entity are tidied by the one rule before they are
// compared and stored.

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <vector>

#include "books/CompanyName.h"
#include "books/EnterpriseFile.h"
#include "books/EntityChart.h"
#include "books/MarketEntry.h"
#include "books/OpeningNames.h"
#include "invoicing/CustomerFile.h"
#include "invoicing/ItemFile.h"
#include "ledger/GroupFile.h"
#include "ledger/VendorFile.h"
#include "platform/basic/Invisible.h"
#include "shell/Module1.h"

namespace qv::books {
namespace {

struct Kind {
  const char* name;
  std::function<QString(const QString&)> clean;
};

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> all{
      {"company", [](const QString& t) { return qv::basic::tidyName(t); }},
      {"vendor", [](const QString& t) { return qv::ledger::cleanVendorName(t); }},
      {"customer", [](const QString& t) { return qv::invoicing::CustomerFile::cleanedField(t); }},
      {"item", [](const QString& t) { return qv::invoicing::ItemFile::cleanedDescription(t); }},
      {"group", [](const QString& t) { return qv::ledger::cleanGroupName(t); }},
      {"typed group", [](const QString& t) { return qv::shell::CleanNameText(t); }},
      {"market group", [](const QString& t) { return MarketGroupName(t); }},
      {"opening group", [](const QString& t) { return CleanOpeningName(t); }},
      {"entity", [](const QString& t) { return cleanEntityName(t); }},
      {"enterprise", [](const QString& t) { return CleanEnterpriseName(t); }},
  };
  return all;
}

TEST(LookAlikeNames, EveryKindOfNameKeepsWhatReadsAlikeAsOneName) {
  const QString heart = QString::fromUtf16(u"\u2764\uFE0F");                        // a red heart
  const QString smiley = QString::fromUtf16(u"\U0001F600\uFE0E");                   // shown as text
  const QString rainbow = QString::fromUtf16(u"\U0001F3F3\uFE0F\u200D\U0001F308");  // a flag
  const struct {
    const char16_t* typed;
    QString kept;  // empty: nothing left, which each kind refuses or keeps as one blank
  } cases[] = {
      // Blanks of every width and kind read as one blank.
      {u"Sample\u00A0Farm", "Sample Farm"},  // no-break space
      {u"Sample\u3000Farm", "Sample Farm"},  // ideographic space
      {u"Sample\u2002Farm", "Sample Farm"},  // en space
      {u"Sample\u202FFarm", "Sample Farm"},  // narrow no-break space
      {u"Sample\tFarm", "Sample Farm"},
      {u"Sample\u2028Farm", "Sample Farm"},  // line separator
      {u"Sample\u2800Farm", "Sample Farm"},  // braille pattern blank
      {u"Sample \u00A0 Farm", "Sample Farm"},
      {u"\u3000Sample Farm\u2800", "Sample Farm"},
      {u"Sample Farm\t", "Sample Farm"},
      // What Unicode marks Default_Ignorable shows nothing, wherever it stands.
      {u"Sam\u034Fple Farm", "Sample Farm"},      // combining grapheme joiner
      {u"Sample\uFE0F Farm", "Sample Farm"},      // an emoji's variation selector after a letter
      {u"Sample Farm\uFE00", "Sample Farm"},      // a variation selector of no emoji
      {u"Sample Farm\u3164", "Sample Farm"},      // Hangul filler
      {u"\u115FSample Farm", "Sample Farm"},      // Hangul choseong filler
      {u"Sample\uFFA0 Farm", "Sample Farm"},      // halfwidth Hangul filler
      {u"Sample Farm\u180E", "Sample Farm"},      // Mongolian vowel separator
      {u"\u061CSample Farm", "Sample Farm"},      // Arabic letter mark
      {u"Sample Farm\U000E0001", "Sample Farm"},  // language tag
      {u"Sample Farm\U0001D173", "Sample Farm"},  // musical symbol begin beam
      {u"Sample\u200B Farm\u2060", "Sample Farm"},
      {u"Sample\u0007 Farm", "Sample Farm"},  // a control character
      // A name that reads blank is no name.
      {u"\u3164", {}},
      {u"\u2800\u00A0\u115F", {}},
      {u"\uFE0F", {}},
      // A letter and its accent are one character however they were typed.
      {u"Cafe\u0301 Farm", QString::fromUtf16(u"Caf\u00E9 Farm")},
      // What shows stays: letters with their marks (composed), an emoji's joiner and its
      // selector.
      {u"Caf\u00E9 Jos\u0065\u0301", QString::fromUtf16(u"Caf\u00E9 Jos\u00E9")},
      {u"\u2764\uFE0F Farm", heart + " Farm"},
      {u"\U0001F600\uFE0E Farm", smiley + " Farm"},
      {u"\U0001F3F3\uFE0F\u200D\U0001F308 Farm", rainbow + " Farm"},
      {u"\U0001F600\uFE0F Farm", QString::fromUtf16(u"\U0001F600 Farm")},  // a picture already
  };
  for (const auto& c : cases) {
    const QString typed = QString::fromUtf16(c.typed);
    for (const Kind& kind : kinds()) {
      const QString kept = kind.clean(typed);
      if (c.kept.isEmpty()) {
        EXPECT_TRUE(kept.isEmpty() || kept == QLatin1String(" "))
            << kind.name << ": " << typed.toStdString() << " -> " << kept.toStdString();
      } else {
        EXPECT_EQ(kept, c.kept) << kind.name << ": " << typed.toStdString();
      }
    }
    if (!c.kept.isEmpty()) {
      EXPECT_TRUE(CompanyName::same(typed, c.kept.toUpper())) << typed.toStdString();
    }
  }
}

// A name cut to its field ends on a whole character and leaves no blank at its end, which would
// read like the name without it.
TEST(LookAlikeNames, ANameCutToItsFieldLeavesNoBlankAtTheEnd) {
  const QString typed = QString(29, QLatin1Char('x')) + QString::fromUtf16(u"\u00A0Farm");
  const QString kept(29, QLatin1Char('x'));
  for (const Kind& kind : kinds()) {
    if (QLatin1String(kind.name) == QLatin1String("company") ||
        QLatin1String(kind.name) == QLatin1String("item") ||
        QLatin1String(kind.name) == QLatin1String("entity") ||
        QLatin1String(kind.name) == QLatin1String("typed group"))
      continue;  // no field limit of their own here
    EXPECT_EQ(kind.clean(typed), kept) << kind.name;
  }
  EXPECT_EQ(qv::basic::cutName(qv::basic::tidyName(typed), 30), kept);
}

// A name is tidied before it is cut to its field: a name of 30 characters whose last letter was
// typed with its accent apart (31 code points as typed) is kept whole, accent and all.
TEST(LookAlikeNames, ANameIsTidiedBeforeItIsCutToItsField) {
  const QString typed = QString(29, QLatin1Char('x')) + QString::fromUtf16(u"e\u0301");
  const QString kept = QString(29, QLatin1Char('x')) + QString::fromUtf16(u"\u00E9");
  for (const Kind& kind : kinds()) EXPECT_EQ(kind.clean(typed), kept) << kind.name;
}

}  // namespace
}  // namespace qv::books
