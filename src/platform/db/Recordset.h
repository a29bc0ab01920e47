#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/FieldInfo.h"
#include "platform/db/Value.h"

// The C library's EOF macro would hide Recordset::EOF(); <cstdio> is included first so that it
// cannot come back after this point.
#undef EOF

namespace qv::db {

class Database;

// The rows of a table, a saved query or a SELECT text, with a current record.
// Updatable when the source is one table, or a saved query or SELECT over one table.
class Recordset {
 public:
  enum class EditMode { None, Edit, AddNew };

  ~Recordset();

  bool BOF() const;
  bool EOF() const;
  long RecordCount() const;
  void MoveFirst();
  void MoveLast();
  void MoveNext();                // past the last row gives EOF; at EOF it is 3021
  void MovePrevious();            // before the first row gives BOF; at BOF it is 3021
  long AbsolutePosition() const;  // 0-based, -1 at BOF/EOF
  void setAbsolutePosition(long position);

  // Jet criterion ("Transaction = 12", "[Entity] = 'Cash' And Account = 'Cash'").
  // Moves to the match and clears NoMatch, or keeps the position and sets NoMatch.
  void FindFirst(std::string_view criterion, const std::vector<Value>& params = {});
  void FindNext(std::string_view criterion, const std::vector<Value>& params = {});
  void FindPrevious(std::string_view criterion, const std::vector<Value>& params = {});
  void FindLast(std::string_view criterion, const std::vector<Value>& params = {});
  bool NoMatch() const;

  int fieldCount() const;
  std::string fieldName(int index) const;
  FieldInfo fieldInfo(int index) const;
  bool hasField(std::string_view name) const;  // case-blind
  // Field of the current record (or of the edit buffer while editing); 3021 at BOF/EOF,
  // 3265 for an unknown name. Names are case-blind.
  Value field(std::string_view name) const;
  Value field(int index) const;
  Value operator[](std::string_view name) const { return field(name); }
  // While editing: 3020 outside AddNew/Edit, 3163 for a text longer than its field.
  void setField(std::string_view name, const Value& value);

  bool updatable() const;
  EditMode editMode() const;
  void AddNew();  // 3326 when not updatable
  void Edit();    // 3021 without a current record
  void Update();  // writes the buffer; 3022 duplicate key, 3163 text too long, 3020 no edit
  void CancelUpdate();
  void Delete();  // the current record; afterwards MoveNext goes to the row after it
  void Requery(const std::vector<Value>& params = {});

  // Position of the row most recently added or changed (the original's LastModified bookmark).
  long LastModified() const;
  // How many rows the recordset holds in memory: those read at open or Requery, and at most
  // one of the rows added since (the others are read back from the file when visited).
  long heldRowCount() const;

  void Close();

 private:
  friend class Database;
  struct Impl;
  explicit Recordset(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace qv::db
