#pragma once

#include <QString>

namespace qv::files {

// The names the programs give the hidden copies and work folders they make, and the one rule
// that tells them again. A tidy removes only what carries such a name (and nobody holds): a
// user's own hidden file or folder beside them is never taken for one.
class LeftoverNames {
 public:
  // The mark a copy's hidden file begins with.
  static QString copyMark() { return QStringLiteral(".QvCopy-"); }
  // The template (for mkstemp) of the hidden file a copy to `targetName` is written in:
  // ".QvCopy-<target>.XXXXXX".
  static QString copyTemplate(const QString& targetName);
  // Whether the name is one copyTemplate makes: the mark, a plain name, "." and six letters or
  // digits.
  static bool isCopy(const QString& name);
  // Whether the name is one the copies of earlier versions were written under (".<target>."
  // and six letters or digits), of a database (".MDB"): such a name is told only by a pattern,
  // so the tidy takes it only when what it holds is the start of a database
  // (startsLikeDatabase).
  static bool isEarlierCopy(const QString& name);
  // Whether the first bytes of a file are those a database begins with (all of them, or as many
  // as a copy cut off wrote).
  static bool startsLikeDatabase(const QByteArray& head);
  static constexpr int kDatabaseHead = 16;

  // A work folder's name: the prefix and a new unique id.
  static QString workFolder(const QString& prefix);
  // Whether the name is one workFolder(prefix) makes; `named`: a prefix to which the work
  // folder adds a name of its own and "-" (prefix + name + "-" + id).
  static bool isWorkFolder(const QString& name, const QString& prefix, bool named = false);
  // Whether the name is the prefix and six letters or digits (mkstemp's and mkdtemp's tail).
  static bool isTemporary(const QString& name, const QString& prefix);
};

}  // namespace qv::files
