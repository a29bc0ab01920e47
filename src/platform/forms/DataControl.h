#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/db/Recordset.h"
#include "platform/db/Value.h"

namespace qv::db {
class Database;
}

class QWidget;

namespace qv::forms {

// The data control: a database file, a record source (a table, a saved query or a Jet
// SELECT text, with optional "?" parameters) and the recordset opened over them, with bound
// controls that show the fields of the current record.
//
// - Refresh() (re)opens the recordset on the first record. Recordset() opens it on first use
//   when it was never refreshed. DatabaseName and RecordSource take effect at the next
//   Refresh().
// - Bound controls (bind()): text fields (QLineEdit, TextBox), labels, check boxes (Yes/No
//   fields), combo boxes and plain text editors. UpdateControls() shows the current record
//   in them (empty at BOF/EOF). A bound control whose text is changed afterwards, by the user
//   or by code, is marked DataChanged.
// - UpdateRecord() writes the changed bound controls into the current record and saves it
//   (starting an Edit when no AddNew or Edit is under way); when the database refuses the
//   record (DbError) it stays as stored and the controls keep what was typed. The moves and
//   AddNew of this control first save the changed bound controls, as leaving a record does,
//   unless ReadOnly is set; a refusal stops the move. Refresh drops unsaved changes.
// - Reposition() comes after every change of the current record made through this control:
//   Refresh, the moves, the finds, AddNew. Code that moves Recordset() directly calls
//   afterMove() to show the new record and fire Reposition.
// - Moving past the last (first) record leaves the recordset at EOF (BOF): the control does
//   not move back by itself.
class DataControl : public QObject {
  Q_OBJECT

 public:
  explicit DataControl(QObject* parent = nullptr);
  ~DataControl() override;

  QString DatabaseName() const { return databaseName_; }
  void setDatabaseName(const QString& path) { databaseName_ = path; }
  QString RecordSource() const { return recordSource_; }
  void setRecordSource(const QString& source, const std::vector<db::Value>& params = {});
  bool ReadOnly() const { return readOnly_; }
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

  void Refresh();
  bool isOpen() const { return recordset_ != nullptr; }
  db::Recordset& Recordset();
  std::shared_ptr<db::Database> Database();
  // Closes the recordset (the bound controls are emptied).
  void Close();

  // Binds a control to a field of the record source; `format` (a Format text) is how a
  // number or date is shown (dates show as "m/d/yyyy" without one).
  void bind(QWidget* control, const QString& field, const QString& format = {});
  void unbind(QWidget* control);
  bool DataChanged(const QWidget* control) const;
  void setDataChanged(QWidget* control, bool changed);
  bool anyDataChanged() const;

  void UpdateControls();
  void UpdateRecord();

  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  void moveTo(long position);  // 0-based, as AbsolutePosition
  // The finds of the recordset; true when a record matched (NoMatch otherwise).
  bool FindFirst(std::string_view criterion, const std::vector<db::Value>& params = {});
  bool FindNext(std::string_view criterion, const std::vector<db::Value>& params = {});
  // Starts a new record in the edit buffer and empties the bound controls.
  void AddNew();
  // Drops an AddNew or Edit under way and shows the current record again.
  void CancelUpdate();
  void afterMove();

  // The field's value as a bound control shows it.
  static QString displayText(const db::Value& value, db::FieldType type, const QString& format);
  // A bound control's text as a value of the field; Null for an empty text in a number or
  // date field; DbError 3421 for a text that is no number or date.
  static db::Value fieldValue(const QString& text, db::FieldType type);

 signals:
  void Reposition();
  // A new recordset was opened (Refresh).
  void Refreshed();
  // A record was saved through UpdateRecord().
  void RecordWritten();

 private:
  struct Binding {
    QPointer<QWidget> control;
    QString field;
    QString format;
    bool changed = false;
  };
  Binding* binding(const QWidget* control);
  const Binding* binding(const QWidget* control) const;
  void showBinding(Binding& binding);
  void writeBinding(const Binding& binding);
  void savePending();
  template <class Move>
  void move(Move&& step);

  QString databaseName_;
  QString recordSource_;
  std::vector<db::Value> params_;
  bool readOnly_ = false;
  std::shared_ptr<db::Database> database_;
  std::unique_ptr<db::Recordset> recordset_;
  std::vector<Binding> bindings_;
  int showing_ = 0;  // bound controls being filled by the control itself
};

}  // namespace qv::forms
