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
      {QString::fromUtf16(u"Sample Farm\u200B"), "Sample Farm"},   // zero-width space
      {QString::fromUtf16(u"\uFEFFSample Farm"), "Sample Farm"},   // byte-order mark
      {QString::fromUtf16(u"Sam\u200Bple Farm"), "Sample Farm"},
      {QString::fromUtf16(u"Sample\u200BFarm"), "SampleFarm"},     // reads as it shows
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

}  // namespace
}  // namespace qv::basic
