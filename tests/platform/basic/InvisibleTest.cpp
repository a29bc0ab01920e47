// The characters that show nothing: dropped from a name, except where they make an emoji.

#include "platform/basic/Invisible.h"

#include <gtest/gtest.h>

namespace qv::basic {
namespace {

TEST(Invisible, TheFormatCharactersGoAndEveryOtherCharacterStays) {
  const QString farmer = QString::fromUtf16(u"\U0001F9D1\u200D\U0001F33E");  // one picture
  const QString family = QString::fromUtf16(u"\U0001F468\u200D\U0001F469\u200D\U0001F467");
  const QString wales =
      QString::fromUtf16(u"\U0001F3F4\U000E0067\U000E0062\U000E0077\U000E006C\U000E0073\U000E007F");
  const struct {
    QString text, kept;
  } cases[] = {
      {QString::fromUtf16(u"Sample Farm\u200B"), "Sample Farm"},  // zero-width space
      {QString::fromUtf16(u"\uFEFFSample Farm"), "Sample Farm"},  // byte-order mark
      {QString::fromUtf16(u"Sam\u200Bple Farm"), "Sample Farm"},
      {QString::fromUtf16(u"Sample\u200BFarm"), "SampleFarm"},                // reads as it shows
      {QString::fromUtf16(u"\u200ESample\u200F Farm\u2060"), "Sample Farm"},  // marks, joiner
      {QString::fromUtf16(u"Sam\u200Cple\u200D Fa\u00ADrm"), "Sample Farm"},  // joiners, hyphen
      {QString::fromUtf16(u"\u202ESample Farm\u202C\u2066\u2069"), "Sample Farm"},  // direction
      {QString::fromUtf16(u"Farm\U000E0041"), "Farm"},  // a tag outside a flag
      {QString::fromUtf16(u"\u200D"), ""},
      {farmer + " Farm", farmer + " Farm"},
      {family, family},
      {wales + QString::fromUtf16(u" Farm\u200B"), wales + " Farm"},
      {QString::fromUtf16(u"Caf\u00E9 e\u0301 \u00A0Farm\t"),  // letters, marks and blanks
       QString::fromUtf16(u"Caf\u00E9 e\u0301 \u00A0Farm\t")},
      {QString::fromUtf16(u"\U0001F600\u200B"), QString::fromUtf16(u"\U0001F600")},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(withoutInvisibles(c.text), c.kept) << c.text.toStdString();
  }
  for (const char32_t c : {0x200B, 0x200C, 0x200D, 0x200E, 0x200F, 0x2060, 0xFEFF, 0x00AD})
    EXPECT_TRUE(showsNothing(c)) << std::hex << static_cast<unsigned>(c);
  for (const char32_t c : {0x20, 0xA0, 0x41, 0x301, 0x1F600}) EXPECT_FALSE(showsNothing(c));
}

// What shows nothing is what Unicode marks Default_Ignorable, wherever the code point lies (the
// fillers and selectors among letters and marks too), and the control characters; the braille
// blank and the marks that show (an Arabic number sign) are no such character. What reads as a
// blank is Unicode's white space and the braille blank.
TEST(Invisible, WhatShowsNothingAndWhatReadsBlankAreUnicodesProperties) {
  for (const char32_t c : {0x034F, 0x115F, 0x1160, 0x3164, 0xFFA0, 0xFE00, 0xFE0F, 0x180E, 0x061C,
                           0x17B4, 0xE0001, 0xE0100, 0x1D173, 0x0007, 0x007F})
    EXPECT_TRUE(showsNothing(c)) << std::hex << static_cast<unsigned>(c);
  for (const char32_t c : {0x2800, 0x0600, 0x0009, 0x3000, 0x1F3F4}) EXPECT_FALSE(showsNothing(c));
  for (const char32_t c : {0x20, 0x09, 0x0A, 0xA0, 0x2002, 0x202F, 0x3000, 0x2028, 0x2029, 0x2800})
    EXPECT_TRUE(readsBlank(c)) << std::hex << static_cast<unsigned>(c);
  for (const char32_t c : {0x3164, 0x115F, 0x200B, 0x41, 0x5F}) EXPECT_FALSE(readsBlank(c));
}

// A name is tidied once its invisibles are gone: blanks folded, and cut between whole characters.
TEST(Invisible, ANameIsTidiedAndCutBetweenWholeCharacters) {
  EXPECT_EQ(tidyName(QString::fromUtf16(u"  Sample⠀ㅤ 	Farm ")), "Sample Farm");
  EXPECT_EQ(tidyName(QString::fromUtf16(u"​ㅤ")), "");
  const QString accented = QString::fromUtf16(u"José");  // five code points
  EXPECT_EQ(cutName(accented, 4), "Jos");
  EXPECT_EQ(cutName(QString::fromUtf16(u"ab 😀"), 3), "ab");
  EXPECT_EQ(cutName(" ", 30), " ");  // within the limit: as it stands
}

// A letter and its accent are one name however they were typed or pasted: as one character, or
// as the letter followed by a combining mark (in either order of two marks). The name is kept in
// the composed form, so that a compare by text, in C++ or in SQL, sees one name.
TEST(Invisible, ALetterAndItsAccentAreOneNameHoweverTheyAreWritten) {
  const struct {
    const char16_t* typed;
    const char16_t* kept;
  } cases[] = {
      {u"Cafe\u0301", u"Caf\u00E9"},                    // e, combining acute
      {u"Caf\u00E9", u"Caf\u00E9"},                     // already composed
      {u"e\u0301", u"\u00E9"},                          // the letter alone
      {u"E\u0301mile", u"\u00C9mile"},                  // a capital
      {u"Cafe\u034F\u0301", u"Caf\u00E9"},              // a joiner between them shows nothing
      {u"Cafe\u200B\u0301", u"Caf\u00E9"},              // nor does a zero-width space
      {u" Cafe\u0301\u00A0 Farm ", u"Caf\u00E9 Farm"},  // and the blanks fold as ever
      {u"Nin\u0303o", u"Ni\u00F1o"},                    // n, combining tilde
      {u"a\u0323\u0302", u"\u1EAD"},                    // dot below, then circumflex
      {u"a\u0302\u0323", u"\u1EAD"},                    // the same two marks the other way
      {u"\u212Bngstr\u00F6m", u"\u00C5ngstr\u00F6m"},   // the angstrom sign reads as A-ring
      {u"q\u0301", u"q\u0301"},                         // no composed letter: kept as it is
  };
  for (const auto& c : cases) {
    const QString typed = QString::fromUtf16(c.typed);
    EXPECT_EQ(tidyName(typed), QString::fromUtf16(c.kept)) << typed.toStdString();
  }
  // Tidying what was tidied changes nothing.
  for (const auto& c : cases) {
    const QString once = tidyName(QString::fromUtf16(c.typed));
    EXPECT_EQ(tidyName(once), once);
  }
}

}  // namespace
}  // namespace qv::basic
