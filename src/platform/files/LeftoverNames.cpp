/*
 * Makes the names of hidden copies and work folders and recognises them again by their text alone,
 * without touching the disk. Each maker has a matching test that takes the name apart from its
 * fixed-length end, so a change to one form must be made in both. Only the older copy names need a
 * look at the file's first bytes as well.
 */
#include "platform/files/LeftoverNames.h"

#include <QByteArray>
#include <QUuid>
#include <algorithm>
#include <cstring>

namespace qv::files {

namespace {

// Must equal the number of X's in copyTemplate, as the tests count back from the end by it.
constexpr qsizetype kTail = 6;     // mkstemp's XXXXXX
constexpr qsizetype kIdSize = 36;  // a unique id without braces

// ASCII only: QChar's own letter test would also accept other alphabets, which mkstemp never
// produces.
bool isLetterOrDigit(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// "." and six letters or digits at the end of the name.
bool endsInTail(const QString& name) {
  // Keeps the index of the dot from going below zero.
  if (name.size() < kTail + 1) return false;
  const qsizetype dot = name.size() - kTail - 1;
  return name[dot] == QLatin1Char('.') &&
         std::all_of(name.begin() + dot + 1, name.end(), isLetterOrDigit);
}

// A name of one entry of a folder: not empty, no "/", not "." or "..".
bool plainName(QStringView name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
         name != QLatin1String("..");
}

// A unique id as workFolder writes it: 8-4-4-4-12 lower-case hexadecimal digits.
bool isId(QStringView id) {
  if (id.size() != kIdSize) return false;
  for (qsizetype i = 0; i < id.size(); ++i) {
    const char16_t u = id[i].unicode();
    // The dashes of 8-4-4-4-12 fall at these indexes: 8, then 8+1+4 = 13, 18 and 23.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (u != u'-') return false;
    } else if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f'))) {
      return false;
    }
  }
  return true;
}

}  // namespace

QString LeftoverNames::copyTemplate(const QString& targetName) {
  return copyMark() + targetName + QStringLiteral(".XXXXXX");
}

bool LeftoverNames::isCopy(const QString& name) {
  if (!name.startsWith(copyMark()) || !endsInTail(name)) return false;
  // For ".QvCopy-A.MDB.x1Y2z3" this is 20 - 8 - 6 - 1 = 5, the length of "A.MDB"; 0 means no
  // target name, and is refused.
  const qsizetype target = name.size() - copyMark().size() - kTail - 1;
  return target > 0 && plainName(QStringView(name).mid(copyMark().size(), target));
}

bool LeftoverNames::isEarlierCopy(const QString& name) {
  if (!name.startsWith(QLatin1Char('.')) || isCopy(name) || !endsInTail(name)) return false;
  // ".A.MDB.x1Y2z3" gives 13 - 8 = 5 characters, "A.MDB". A bare ".abcdef" gives -1, which mid
  // takes as the whole rest, and the ".MDB" test then refuses it.
  const QStringView target = QStringView(name).mid(1, name.size() - kTail - 2);
  return target.size() > 4 && !target.startsWith(QLatin1Char('.')) && plainName(target) &&
         target.endsWith(QLatin1String(".MDB"), Qt::CaseInsensitive);
}

bool LeftoverNames::startsLikeDatabase(const QByteArray& head) {
  static const char kHeader[kDatabaseHead + 1] = "SQLite format 3";  // and its closing zero
  // Compares only the bytes given, so "SQLite" alone matches and so does an empty head; more than
  // 16 bytes never match, so a caller passes at most kDatabaseHead.
  return head.size() <= kDatabaseHead &&
         std::memcmp(head.constData(), kHeader, static_cast<std::size_t>(head.size())) == 0;
}

QString LeftoverNames::workFolder(const QString& prefix) {
  return prefix + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool LeftoverNames::isWorkFolder(const QString& name, const QString& prefix, bool named) {
  // The length test keeps the size of the middle part below from going negative.
  if (!name.startsWith(prefix) || name.size() < prefix.size() + kIdSize) return false;
  if (!isId(QStringView(name).right(kIdSize))) return false;
  const QStringView between =
      QStringView(name).mid(prefix.size(), name.size() - prefix.size() - kIdSize);
  if (!named) return between.isEmpty();
  // With the middle part "ACME-" the name checked is "ACME"; a lone "-" is refused because it
  // holds no name.
  return between.size() > 1 && between.endsWith(QLatin1Char('-')) && plainName(between.chopped(1));
}

bool LeftoverNames::isTemporary(const QString& name, const QString& prefix) {
  // The exact size comes first: it leaves no room for anything between prefix and tail, and no dot
  // is asked for here.
  return name.size() == prefix.size() + kTail && name.startsWith(prefix) &&
         std::all_of(name.begin() + prefix.size(), name.end(), isLetterOrDigit);
}

}  // namespace qv::files
