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
  // Adds a typed code (cleaned of apostrophes and leading blanks) as active; an answer with
  // nothing left adds nothing.
  AddResult add(const QString& typed);
  void setActive(const QString& code, bool active);
  void remove(const QString& code);

 private:
  std::shared_ptr<qv::db::Database> db_;
};

}  // namespace qv::invoicing
