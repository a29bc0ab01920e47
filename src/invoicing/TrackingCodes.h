#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qv::db {
class Database;
}

namespace qv::invoicing {

struct TrackingCode {
  QString code;
  bool active = false;
};

// The tracking codes documents can carry; only the active ones are offered.
class TrackingCodes {
 public:
  explicit TrackingCodes(std::shared_ptr<qv::db::Database> db);

  std::vector<TrackingCode> all() const;  // in code order
  QStringList active() const;             // in code order

  enum class AddResult { Added, Nothing, Duplicate, Failed };
  // Adds a typed code (cleanedCode) as active; an answer with nothing left adds nothing, and a
  // code that reads like one kept already is a duplicate, also one kept before codes were tidied.
  AddResult add(const QString& typed);
  void setActive(const QString& code, bool active);
  void remove(const QString& code);

  // A code as typed, as it is kept and looked up: cleaned as every name is
  // (qv::shell::CleanNameText: no apostrophe, what shows nothing dropped, blanks folded, a letter
  // and its accent one character), one blank when nothing is left. Two codes that read alike
  // are then one code, on the tracking setup, on a document and in the tracking-code report.
  static QString cleanedCode(const QString& typed);
  // Whether two codes as stored are one code: the same once cleaned, letter case aside.
  static bool sameCode(const QString& a, const QString& b);

 private:
  std::shared_ptr<qv::db::Database> db_;
};

}  // namespace qv::invoicing
