#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "invoicing/Document.h"
#include "platform/db/Value.h"

namespace qv::db {
class Database;
}

namespace qv::invoicing {

// The stored documents of the invoicing database: a Details row each, with its lines in
// Records. A save or a delete lands whole or not at all.
class DocumentStore {
 public:
  explicit DocumentStore(std::shared_ptr<qv::db::Database> db);

  // Appends a new document (adding) or changes the stored one of the same number in place;
  // its lines are replaced by the document's.
  void save(const Document& doc, bool adding);
  std::optional<Document> load(long number) const;
  // Deletes the document and its lines; the number of documents deleted.
  long remove(long number);

  // Marks the one document for the document templates: every other mark is cleared.
  void markOnly(long number);

  // The rows of the document finder: every document, those of one customer (exact name), or
  // those whose tracking code begins with a text (letter case ignored, taken literally).
  struct FinderSource {
    QString sql;
    std::vector<qv::db::Value> params;
  };
  static FinderSource allDocuments();
  static FinderSource documentsOfCustomer(const QString& customer);
  static FinderSource documentsTracked(const QString& prefix);

 private:
  std::shared_ptr<qv::db::Database> db_;
};

// A Like pattern matching every text that begins with the prefix, each pattern character of
// the prefix taken as itself.
QString likePrefixPattern(const QString& prefix);

}  // namespace qv::invoicing
