#include "platform/basic/Invisible.h"

#include <unicode/uchar.h>

#include <QChar>
#include <QTextBoundaryFinder>

namespace qv::basic {

namespace {

constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr char32_t kBlackFlag = 0x1F3F4;
constexpr char32_t kTextStyle = 0xFE0E;
constexpr char32_t kPictureStyle = 0xFE0F;
constexpr char32_t kBrailleBlank = 0x2800;

bool isTag(char32_t c) { return c >= 0xE0020 && c <= 0xE007F; }

bool has(char32_t c, UProperty property) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), property) != 0;
}

char32_t codeAt(const QString& text, qsizetype i) {
  const QChar c = text.at(i);
  if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
    return QChar::surrogateToUcs4(c, text.at(i + 1));
  return c.unicode();
}

// The code point that ends before `i`.
char32_t codeBefore(const QString& text, qsizetype i) {
  if (i >= 2 && text.at(i - 1).isLowSurrogate() && text.at(i - 2).isHighSurrogate())
    return QChar::surrogateToUcs4(text.at(i - 2), text.at(i - 1));
  return i >= 1 ? text.at(i - 1).unicode() : 0;
}

qsizetype widthOf(char32_t code) { return code > 0xFFFF ? 2 : 1; }

// Whether a variation selector changes how the emoji before it shows: U+FE0F makes a picture
// of an emoji shown as text by default (a heart, a white flag), U+FE0E text of one shown as a
// picture. After a letter, a digit or an emoji it leaves as it was, it shows nothing.
bool turnsTheEmojiBefore(char32_t selector, char32_t before) {
  if (before < 0x80 || !has(before, UCHAR_EMOJI)) return false;
  const bool picture = has(before, UCHAR_EMOJI_PRESENTATION);
  return selector == kPictureStyle ? !picture : selector == kTextStyle && picture;
}

}  // namespace

bool showsNothing(char32_t c) {
  if (has(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) return true;
  return u_charType(static_cast<UChar32>(c)) == U_CONTROL_CHAR && !has(c, UCHAR_WHITE_SPACE);
}

bool readsBlank(char32_t c) { return c == kBrailleBlank || has(c, UCHAR_WHITE_SPACE); }

QString withoutInvisibles(const QString& text) {
  QTextBoundaryFinder pictures(QTextBoundaryFinder::Grapheme, text);
  QString kept;
  kept.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    const char32_t code = codeAt(text, i);
    const qsizetype width = widthOf(code);
    bool keep = !showsNothing(code);
    if (!keep && code == kZeroWidthJoiner && i + width < text.size()) {
      // Within one picture the joiner shows (it makes two emoji one); elsewhere it shows nothing.
      pictures.setPosition(i + width);
      keep = !pictures.isAtBoundary();
    } else if (!keep && isTag(code)) {
      // The tags of a flag (England, Scotland, Wales) follow the black flag in its picture.
      pictures.setPosition(i);
      const qsizetype start = pictures.isAtBoundary() ? i : pictures.toPreviousBoundary();
      keep = start >= 0 && start < i && codeAt(text, start) == kBlackFlag;
    } else if (!keep && (code == kPictureStyle || code == kTextStyle)) {
      keep = turnsTheEmojiBefore(code, codeBefore(text, i));
    }
    if (keep) kept.append(QStringView(text).mid(i, width));
    i += width;
  }
  return kept;
}

QString tidyName(const QString& typed) {
  const QString visible = withoutInvisibles(typed);
  QString tidied;
  tidied.reserve(visible.size());
  bool blank = false;
  for (qsizetype i = 0; i < visible.size();) {
    const char32_t code = codeAt(visible, i);
    const qsizetype width = widthOf(code);
    if (readsBlank(code)) {
      blank = true;
    } else {
      if (blank && !tidied.isEmpty()) tidied += QLatin1Char(' ');
      blank = false;
      tidied.append(QStringView(visible).mid(i, width));
    }
    i += width;
  }
  // Composed after the invisibles are gone: a joiner left between a letter and its mark would
  // have kept the two apart.
  return tidied.normalized(QString::NormalizationForm_C);
}

QString cutName(const QString& name, int characters) {
  qsizetype codePoints = 0;
  for (qsizetype i = 0; i < name.size(); ++i)
    if (!name.at(i).isLowSurrogate()) ++codePoints;
  if (codePoints <= characters) return name;

  // The longest run of whole characters (grapheme clusters) within the limit.
  QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, name);
  qsizetype end = 0;
  qsizetype counted = 0;
  for (qsizetype at = boundaries.toNextBoundary(); at > 0; at = boundaries.toNextBoundary()) {
    for (qsizetype i = end; i < at; ++i)
      if (!name.at(i).isLowSurrogate()) ++counted;
    if (counted > characters) break;
    end = at;
  }
  QString kept = name.left(end);
  while (!kept.isEmpty() && readsBlank(codeBefore(kept, kept.size())))
    kept.chop(widthOf(codeBefore(kept, kept.size())));
  return kept;
}

}  // namespace qv::basic
