#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/db/Value.h"

namespace qv::db {

// The field types of the original engine.
enum class FieldType { Text, Memo, YesNo, Byte, Integer, Long, Single, Double, Currency, Date, Counter };

struct FieldInfo {
  std::string name;
  FieldType type = FieldType::Text;
  int size = 50;                 // characters, for Text; ignored for the other types
  bool required = false;
  bool allowZeroLength = true;
  std::optional<Value> defaultValue;
};

// A field of a name and type, the rest as a new field of the engine has them.
inline FieldInfo makeField(std::string name, FieldType type, int size = 50) {
  FieldInfo f;
  f.name = std::move(name);
  f.type = type;
  f.size = size;
  return f;
}

// The SQLite column definition for a field (declared type, collation, size check, default).
// Declared types are the engine's names ("TEXT(30)", "YESNO", "LONG", "DOUBLE", "DATETIME",
// "MEMO", ...) so that the catalog can be read back from the file alone.
std::string sqliteColumnDef(const FieldInfo& field);

// Reads a field back from a column's declared type, as PRAGMA table_info gives it.
FieldInfo fieldFromDeclaredType(const std::string& name, const std::string& declaredType,
                                bool notNull, const std::string& defaultSql);

}  // namespace qv::db
