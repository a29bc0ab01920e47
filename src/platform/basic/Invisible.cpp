#include "platform/basic/Invisible.h"

#include <QChar>
#include <QTextBoundaryFinder>

namespace qv::basic {

namespace {

constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr char32_t kBlackFlag = 0x1F3F4;

bool isTag(char32_t c) { return c >= 0xE0020 && c <= 0xE007F; }

char32_t codeAt(const QString& text, qsizetype i) {
  const QChar c = text.at(i);
  if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
    return QChar::surrogateToUcs4(c, text.at(i + 1));
  return c.unicode();
}

}  // namespace

bool showsNothing(char32_t c) { return QChar::category(c) == QChar::Other_Format; }

QString withoutInvisibles(const QString& text) {
  QTextBoundaryFinder pictures(QTextBoundaryFinder::Grapheme, text);
  QString kept;
  kept.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    const char32_t code = codeAt(text, i);
    const qsizetype width = code > 0xFFFF ? 2 : 1;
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
    }
    if (keep) kept.append(QStringView(text).mid(i, width));
    i += width;
  }
  return kept;
}

}  // namespace qv::basic
