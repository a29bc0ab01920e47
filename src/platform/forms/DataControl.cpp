#include "platform/forms/DataControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cmath>

#include "platform/basic/Date.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/forms/ComboBox.h"

namespace qv::forms {

namespace {

constexpr int DataTypeConversionError = 3421;

std::string utf8(const QString& text) { return text.toStdString(); }
QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

int fieldIndex(const db::Recordset& recordset, const QString& field) {
  const std::string name = utf8(field);
  for (int i = 0; i < recordset.fieldCount(); ++i) {
    if (basic::StrComp(recordset.fieldName(i), name, true) == 0) return i;
  }
  throw db::DbError(db::err::ItemNotFound, "Item not found in this collection.");
}

bool isWholeNumber(db::FieldType type) {
  using db::FieldType;
  return type == FieldType::Byte || type == FieldType::Integer || type == FieldType::Long ||
         type == FieldType::Counter;
}

bool isNumber(db::FieldType type) {
  using db::FieldType;
  return isWholeNumber(type) || type == FieldType::Single || type == FieldType::Double ||
         type == FieldType::Currency;
}

// The number a text stands for; thousands commas and a dollar sign are allowed as typed.
double numberOf(const QString& text) {
  QString plain = text;
  plain.remove(QLatin1Char(',')).remove(QLatin1Char('$'));
  return basic::Val(utf8(plain));
}

QString controlText(const QWidget* control) {
  if (auto* box = qobject_cast<const ComboBox*>(control)) return box->Text();
  if (auto* field = qobject_cast<const QLineEdit*>(control)) return field->text();
  if (auto* box = qobject_cast<const QComboBox*>(control)) return box->currentText();
  if (auto* editor = qobject_cast<const QPlainTextEdit*>(control)) return editor->toPlainText();
  if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  return {};
}

}  // namespace

DataControl::DataControl(QObject* parent) : QObject(parent) {}

DataControl::~DataControl() = default;

void DataControl::setRecordSource(const QString& source, const std::vector<db::Value>& params) {
  recordSource_ = source;
  params_ = params;
}

void DataControl::Refresh() {
  if (recordset_ && recordset_->editMode() != db::Recordset::EditMode::None) {
    recordset_->CancelUpdate();
  }
  recordset_.reset();
  database_ = db::Database::open(utf8(databaseName_));
  recordset_ = database_->openRecordset(utf8(recordSource_), params_);
  if (recordset_->RecordCount() > 0) recordset_->MoveFirst();
  UpdateControls();
  emit Refreshed();
  emit Reposition();
}

db::Recordset& DataControl::Recordset() {
  if (!recordset_) Refresh();
  return *recordset_;
}

std::shared_ptr<db::Database> DataControl::Database() {
  if (!database_) database_ = db::Database::open(utf8(databaseName_));
  return database_;
}

void DataControl::Close() {
  recordset_.reset();
  UpdateControls();
}

void DataControl::bind(QWidget* control, const QString& field, const QString& format) {
  if (!control) return;
  unbind(control);
  bindings_.push_back(Binding{control, field, format, false});
  auto mark = [this, control] {
    if (showing_ > 0) return;
    if (Binding* b = binding(control)) b->changed = true;
  };
  if (auto* box = qobject_cast<ComboBox*>(control)) {
    connect(box, &ComboBox::Change, this, mark);
    connect(box, &ComboBox::Click, this, mark);
  } else if (auto* text = qobject_cast<QLineEdit*>(control)) {
    connect(text, &QLineEdit::textChanged, this, mark);
  } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
    connect(check, &QCheckBox::toggled, this, mark);
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    connect(combo, &QComboBox::currentTextChanged, this, mark);
  } else if (auto* editor = qobject_cast<QPlainTextEdit*>(control)) {
    connect(editor, &QPlainTextEdit::textChanged, this, mark);
  }
  connect(control, &QObject::destroyed, this, [this, control] { unbind(control); });
  if (recordset_) showBinding(bindings_.back());
}

void DataControl::unbind(QWidget* control) {
  for (auto it = bindings_.begin(); it != bindings_.end(); ++it) {
    if (it->control == control || it->control.isNull()) {
      if (!it->control.isNull()) it->control->disconnect(this);
      bindings_.erase(it);
      return;
    }
  }
}

DataControl::Binding* DataControl::binding(const QWidget* control) {
  for (Binding& b : bindings_) {
    if (b.control == control) return &b;
  }
  return nullptr;
}

const DataControl::Binding* DataControl::binding(const QWidget* control) const {
  for (const Binding& b : bindings_) {
    if (b.control == control) return &b;
  }
  return nullptr;
}

bool DataControl::DataChanged(const QWidget* control) const {
  const Binding* b = binding(control);
  return b && b->changed;
}

void DataControl::setDataChanged(QWidget* control, bool changed) {
  if (Binding* b = binding(control)) b->changed = changed;
}

bool DataControl::anyDataChanged() const {
  for (const Binding& b : bindings_) {
    if (b.changed && !b.control.isNull()) return true;
  }
  return false;
}

QString DataControl::displayText(const db::Value& value, db::FieldType type,
                                 const QString& format) {
  if (value.isNull()) return {};
  const std::string fmt = utf8(format);
  if (type == db::FieldType::Date && value.isText()) {
    if (auto date = basic::parseDate(value.text())) {
      return fromUtf8(basic::Format(*date, fmt.empty() ? std::string("m/d/yyyy") : fmt));
    }
    return fromUtf8(value.text());
  }
  if (type == db::FieldType::YesNo)
    return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  if (value.isNumber()) {
    if (!fmt.empty()) return fromUtf8(basic::Format(value.toDouble(), fmt));
    if (value.isInt()) return QString::number(value.toInt());
    return fromUtf8(basic::CStr(value.toDouble()));
  }
  if (!fmt.empty()) return fromUtf8(basic::FormatText(value.text(), fmt));
  return fromUtf8(value.toString());
}

db::Value DataControl::fieldValue(const QString& text, db::FieldType type) {
  const bool empty = text.trimmed().isEmpty();
  if (type == db::FieldType::Date) {
    if (empty) return {};
    if (auto date = basic::parseDate(utf8(text.trimmed()))) return db::Value(date->isoText());
    throw db::DbError(DataTypeConversionError, "Data type conversion error.");
  }
  if (type == db::FieldType::YesNo) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return db::Value(true);
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || empty)
      return db::Value(false);
    return db::Value(numberOf(t) != 0);
  }
  if (isNumber(type)) {
    if (empty) return {};
    QString plain = text;
    plain.remove(QLatin1Char(',')).remove(QLatin1Char('$'));
    if (!basic::IsNumeric(utf8(plain))) {
      throw db::DbError(DataTypeConversionError, "Data type conversion error.");
    }
    const double number = numberOf(text);
    if (isWholeNumber(type)) return db::Value(static_cast<long long>(basic::RoundBankers(number)));
    return db::Value(number);
  }
  return db::Value(utf8(text));
}

void DataControl::showBinding(Binding& b) {
  if (b.control.isNull()) return;
  QWidget* control = b.control;
  QString text;
  bool checked = false;
  if (recordset_ && !recordset_->BOF() && !recordset_->EOF()) {
    const int index = fieldIndex(*recordset_, b.field);
    const db::Value value = recordset_->field(index);
    const db::FieldType type = recordset_->fieldInfo(index).type;
    text = displayText(value, type, b.format);
    checked = value.toBool();
  } else if (recordset_ && recordset_->editMode() == db::Recordset::EditMode::AddNew) {
    fieldIndex(*recordset_, b.field);  // an unknown field is an error in a new record too
  }
  ++showing_;
  if (auto* box = qobject_cast<ComboBox*>(control)) {
    box->setText(text);  // its Change runs, as for a text box
  } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
    field->setText(text);
  } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
    check->setChecked(checked);
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    if (combo->isEditable()) {
      combo->setEditText(text);
    } else {
      combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString));
    }
  } else if (auto* editor = qobject_cast<QPlainTextEdit*>(control)) {
    editor->setPlainText(text);
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(text);
  }
  --showing_;
  b.changed = false;
}

void DataControl::UpdateControls() {
  for (Binding& b : bindings_) showBinding(b);
}

void DataControl::writeBinding(const Binding& b) {
  if (b.control.isNull() || qobject_cast<QLabel*>(b.control.data())) return;
  const int index = fieldIndex(*recordset_, b.field);
  const db::FieldInfo info = recordset_->fieldInfo(index);
  if (info.type == db::FieldType::Counter) return;
  db::Value value;
  if (auto* check = qobject_cast<QCheckBox*>(b.control.data())) {
    value = db::Value(check->isChecked());
  } else {
    value = fieldValue(controlText(b.control), info.type);
  }
  recordset_->setField(info.name.empty() ? utf8(b.field) : info.name, value);
}

void DataControl::UpdateRecord() {
  db::Recordset& records = Recordset();
  if (readOnly_) throw db::DbError(db::err::ReadOnly, "Database or object is read-only.");
  if (records.editMode() == db::Recordset::EditMode::None) records.Edit();
  try {
    for (const Binding& b : bindings_) {
      if (b.changed) writeBinding(b);
    }
    records.Update();
  } catch (...) {
    // Nothing half-written: the record stays as stored, the controls keep what was typed.
    records.CancelUpdate();
    throw;
  }
  for (Binding& b : bindings_) b.changed = false;
  emit RecordWritten();
}

void DataControl::savePending() {
  if (readOnly_ || !recordset_ || !anyDataChanged()) return;
  const bool editing = recordset_->editMode() != db::Recordset::EditMode::None;
  if (!editing && (recordset_->BOF() || recordset_->EOF())) return;
  UpdateRecord();
}

template <class Move>
void DataControl::move(Move&& step) {
  db::Recordset& records = Recordset();
  savePending();
  if (records.editMode() != db::Recordset::EditMode::None) records.CancelUpdate();
  step(records);
  afterMove();
}

void DataControl::afterMove() {
  UpdateControls();
  emit Reposition();
}

void DataControl::MoveFirst() {
  move([](db::Recordset& r) { r.MoveFirst(); });
}

void DataControl::MoveLast() {
  move([](db::Recordset& r) { r.MoveLast(); });
}

void DataControl::MoveNext() {
  move([](db::Recordset& r) { r.MoveNext(); });
}

void DataControl::MovePrevious() {
  move([](db::Recordset& r) { r.MovePrevious(); });
}

void DataControl::moveTo(long position) {
  move([position](db::Recordset& r) { r.setAbsolutePosition(position); });
}

bool DataControl::FindFirst(std::string_view criterion, const std::vector<db::Value>& params) {
  bool found = false;
  move([&](db::Recordset& r) {
    r.FindFirst(criterion, params);
    found = !r.NoMatch();
  });
  return found;
}

bool DataControl::FindNext(std::string_view criterion, const std::vector<db::Value>& params) {
  bool found = false;
  move([&](db::Recordset& r) {
    r.FindNext(criterion, params);
    found = !r.NoMatch();
  });
  return found;
}

void DataControl::AddNew() {
  db::Recordset& records = Recordset();
  savePending();
  if (records.editMode() != db::Recordset::EditMode::None) records.CancelUpdate();
  records.AddNew();
  UpdateControls();
  emit Reposition();
}

void DataControl::CancelUpdate() {
  if (recordset_ && recordset_->editMode() != db::Recordset::EditMode::None) {
    recordset_->CancelUpdate();
  }
  UpdateControls();
}

}  // namespace qv::forms
