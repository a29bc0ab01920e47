#include "platform/db/JetTranslator.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "platform/basic/Date.h"
#include "platform/basic/NumberText.h"
#include "platform/db/DbError.h"

// The translator's statements: Select with its From, Insert, Update, Delete and the data
// definition.

namespace qv::db::jet {

// ---- statements

std::string Translator::parseStatement() {
  if (isWord("select") || isOp("(")) return parseSelectStatement();
  if (acceptWord("insert")) return parseInsert();
  if (acceptWord("update")) return parseUpdate();
  if (acceptWord("delete")) return parseDelete();
  if (acceptWord("create")) return parseCreate();
  if (acceptWord("alter")) return parseAlter();
  if (acceptWord("drop")) return parseDrop();
  fail("Unknown statement");
}

std::string Translator::parseSelectStatement() {
  Nested guard(*this);
  std::vector<std::pair<std::string, SelectCore>> parts;  // operator before, select
  std::string intoTable;
  std::string op;
  for (;;) {
    SelectCore core = parseSelectOperand();
    if (!core.into.empty()) {
      if (!parts.empty()) fail("Into in a union");
      intoTable = core.into;
    }
    parts.emplace_back(op, std::move(core));
    if (acceptWord("union")) {
      op = acceptWord("all") ? " UNION ALL " : " UNION ";
      continue;
    }
    break;
  }
  std::string order = parseOrderBy();
  std::string out;
  if (parts.size() == 1) {
    out = withTop(parts[0].second, order);
  } else {
    for (auto& [before, core] : parts) {
      out += before;
      if (!core.top.empty()) {
        out += "SELECT * FROM (" + withTop(core, "") + ")";
      } else {
        out += core.sql;
      }
    }
    out += order;
  }
  if (!intoTable.empty()) out = "CREATE TABLE " + quoteName(intoTable) + " AS " + out;
  return out;
}

std::string Translator::withTop(const SelectCore& core, const std::string& order) {
  std::string out = core.sql + order;
  if (core.top.empty()) return out;
  if (core.topPercent) {
    return out + " LIMIT (SELECT (COUNT(*) * " + core.top + " + 99) / 100 FROM (" + core.sql + "))";
  }
  return out + " LIMIT " + core.top;
}

Translator::SelectCore Translator::parseSelectOperand() {
  if (acceptOp("(")) {
    SelectCore inner;
    inner.sql = "SELECT * FROM (" + parseSelectStatement() + ")";
    expectOp(")");
    return inner;
  }
  return parseSelectCore();
}

Translator::SelectCore Translator::parseSelectCore() {
  InValue conditions(*this, false);
  SelectCore core;
  expectWord("select");
  std::string out = "SELECT ";
  if (acceptWord("distinct") || acceptWord("distinctrow")) {
    out += "DISTINCT ";
  } else {
    acceptWord("all");
  }
  if (acceptWord("top")) {
    if (cur().kind != JetTokenKind::Number) fail("Expected a number after Top");
    core.top = toks_[p_++].text;
    core.topPercent = acceptWord("percent");
  }
  out += parseSelectList();
  if (acceptWord("into")) {
    core.into = parseName();
    if (acceptWord("in")) fail("Into another database is not supported");
  }
  if (acceptWord("from")) out += " FROM " + parseFromList();
  if (acceptWord("where")) out += " WHERE " + parseExpr().sql;
  if (isWord("group") && isWordAt(1, "by")) {
    p_ += 2;
    out += " GROUP BY " + parseSortTerms();
  }
  if (acceptWord("having")) out += " HAVING " + parseExpr().sql;
  core.sql = out;
  return core;
}

std::string Translator::parseSelectList() {
  std::string out;
  do {
    if (!out.empty()) out += ", ";
    if (acceptOp("*")) {
      out += "*";
      continue;
    }
    // Table.* and [Table].*
    if (atNameToken() && (isOpAt(1, ".") || isOpAt(1, "!")) && isOpAt(2, "*")) {
      out += quoteName(toks_[p_].text) + ".*";
      p_ += 3;
      continue;
    }
    Expr e = [&] {
      InValue column(*this);
      return parseExpr();
    }();
    out += value(e);
    if (acceptWord("as")) {
      if (cur().kind == JetTokenKind::String) {
        out += " AS " + quoteName(toks_[p_++].text);
      } else {
        out += " AS " + quoteName(parseName());
      }
    }
  } while (acceptOp(","));
  return out;
}

std::string Translator::parseOrderBy() {
  if (!(isWord("order") && isWordAt(1, "by"))) return "";
  p_ += 2;
  std::string out = " ORDER BY ";
  bool first = true;
  do {
    if (!first) out += ", ";
    first = false;
    out += sortTerm();
    if (acceptWord("asc")) {
      out += " ASC";
    } else if (acceptWord("desc")) {
      out += " DESC";
    }
  } while (acceptOp(","));
  return out;
}

std::string Translator::parseExprList() {
  InValue values(*this);
  std::string out;
  do {
    if (!out.empty()) out += ", ";
    out += value(parseExpr());
  } while (acceptOp(","));
  return out;
}

std::string Translator::sortTerm() {
  InValue term(*this);
  Expr e = parseExpr();
  if (e.kind == Expr::Other && !e.boolean) return operand(e) + " COLLATE NOCASE";
  return value(e);
}

std::string Translator::parseSortTerms() {
  std::string out;
  do {
    if (!out.empty()) out += ", ";
    out += sortTerm();
  } while (acceptOp(","));
  return out;
}

bool Translator::isClauseWord(const std::string& w) {
  static const std::set<std::string> words = {
      "where",  "inner", "left",   "right",  "full", "join",  "on",
      "group",  "order", "having", "union",  "set",  "outer", "in",
      "select", "from",  "into",   "values", "with", "cross", "natural"};
  return words.count(lower(w)) > 0;
}

std::string Translator::parseFromList() {
  std::string out;
  do {
    if (!out.empty()) out += ", ";
    out += parseJoin().sql;
  } while (acceptOp(","));
  return out;
}

Translator::FromItem Translator::parseTableRef() {
  Nested guard(*this);
  FromItem item;
  if (acceptOp("(")) {
    if (isWord("select")) {
      item.sql = "(" + parseSelectStatement() + ")";
      expectOp(")");
      item.innerOnly = false;
    } else {
      FromItem inner = parseJoin();
      expectOp(")");
      inner.sql = "(" + inner.sql + ")";
      return inner;
    }
  } else if (cur().kind == JetTokenKind::Name && lower(cur().text).rfind("select", 0) == 0) {
    // The older form of a sub-select in From: [Select ...]. As Q
    Translator inner(cur().text);
    std::string sub = inner.parseSelectStatement();
    if (inner.cur().kind != JetTokenKind::End) inner.fail("Unexpected text");
    if (inner.params_ > 0) fail("Parameters in a bracketed sub-select are not supported");
    ++p_;
    acceptOp(".");
    item.sql = "(" + sub + ")";
    item.innerOnly = false;
  } else {
    std::string name = parseName();
    // A table of another database ([Other].[Table]) is not reachable here.
    if (isOp(".") && (at(1).kind == JetTokenKind::Word || at(1).kind == JetTokenKind::Name)) {
      fail("A table of another database is not supported");
    }
    item.sql = quoteName(name);
    item.firstTableName = name;
  }
  bool as = acceptWord("as");
  if ((as || atNameToken()) && !(cur().kind == JetTokenKind::Word && isClauseWord(cur().text))) {
    item.sql += " AS " + quoteName(parseName());
  } else if (as) {
    fail("Expected an alias");
  }
  item.tables.push_back(item.sql);
  return item;
}

Translator::FromItem Translator::parseJoin() {
  FromItem left = parseTableRef();
  for (;;) {
    std::string type;
    bool inner = false;
    if (isWord("inner") && isWordAt(1, "join")) {
      p_ += 2;
      type = " INNER JOIN ";
      inner = true;
    } else if (isWord("join")) {
      ++p_;
      type = " INNER JOIN ";
      inner = true;
    } else if (isWord("left") || isWord("right")) {
      bool isLeft = isWord("left");
      size_t k = isWordAt(1, "outer") ? 2 : 1;
      if (!isWordAt(k, "join")) break;
      p_ += k + 1;
      type = isLeft ? " LEFT JOIN " : " RIGHT JOIN ";
    } else {
      break;
    }
    FromItem right = parseTableRef();
    expectWord("on");
    Expr cond = parseExpr();
    left.sql += type + right.sql + " ON " + cond.sql;
    left.innerOnly = left.innerOnly && inner && right.innerOnly;
    left.tables.insert(left.tables.end(), right.tables.begin(), right.tables.end());
    left.conditions.insert(left.conditions.end(), right.conditions.begin(), right.conditions.end());
    left.conditions.push_back(cond.sql);
  }
  return left;
}

std::string Translator::parseInsert() {
  expectWord("into");
  std::string out = "INSERT INTO " + quoteName(parseName());
  if (isOp("(") && !isWordAt(1, "select")) {
    ++p_;
    std::string cols;
    do {
      if (!cols.empty()) cols += ", ";
      cols += quoteName(parseFieldName());
    } while (acceptOp(","));
    expectOp(")");
    out += " (" + cols + ")";
  }
  if (acceptWord("values")) {
    expectOp("(");
    out += " VALUES (" + parseExprList() + ")";
    expectOp(")");
  } else if (isWord("select") || isOp("(")) {
    out += " " + parseSelectStatement();
  } else {
    fail("Expected Values or Select");
  }
  return out;
}

std::string Translator::parseFieldName() {
  std::string name = parseName();
  while (acceptOp(".") || acceptOp("!")) name = parseName();
  return name;
}

std::string Translator::parseUpdate() {
  FromItem target = parseJoin();
  expectWord("set");
  std::string sets;
  do {
    if (!sets.empty()) sets += ", ";
    sets += quoteName(parseFieldName());
    expectOp("=");
    InValue set(*this);
    sets += " = " + value(parseExpr());
  } while (acceptOp(","));
  std::string where;
  if (acceptWord("where")) where = parseExpr().sql;
  if (target.tables.size() == 1) {
    return "UPDATE " + target.sql + " SET " + sets + (where.empty() ? "" : " WHERE " + where);
  }
  if (!target.innerOnly || target.firstTableName.empty()) {
    fail("Update through this join is not supported");
  }
  // Update A Inner Join B On c Set ... becomes UPDATE A SET ... FROM B WHERE c.
  std::string out = "UPDATE " + target.tables[0] + " SET " + sets + " FROM ";
  for (size_t i = 1; i < target.tables.size(); ++i) {
    out += (i > 1 ? ", " : "") + target.tables[i];
  }
  std::string conds;
  for (const std::string& c : target.conditions)
    conds += (conds.empty() ? "" : " AND ") + ("(" + c + ")");
  if (!where.empty()) conds += " AND (" + where + ")";
  return out + " WHERE " + conds;
}

std::string Translator::parseDelete() {
  std::string named;
  if (acceptOp("*")) {
  } else if (atNameToken() && !isWord("from")) {
    named = parseName();
    if (acceptOp(".") || acceptOp("!")) expectOp("*");
  }
  expectWord("from");
  FromItem from = parseJoin();
  std::string where;
  if (acceptWord("where")) where = parseExpr().sql;
  if (from.tables.size() == 1) {
    return "DELETE FROM " + from.sql + (where.empty() ? "" : " WHERE " + where);
  }
  std::string table = named.empty() ? from.firstTableName : named;
  if (table.empty()) fail("Delete through this join is not supported");
  return "DELETE FROM " + quoteName(table) + " WHERE rowid IN (SELECT " + quoteName(table) +
         ".rowid FROM " + from.sql + (where.empty() ? "" : " WHERE " + where) + ")";
}

FieldInfo Translator::parseFieldType(const std::string& name) {
  FieldInfo f;
  f.name = name;
  std::string type = lower(parseName());
  static const std::map<std::string, FieldType> types = {{"text", FieldType::Text},
                                                         {"char", FieldType::Text},
                                                         {"varchar", FieldType::Text},
                                                         {"character", FieldType::Text},
                                                         {"string", FieldType::Text},
                                                         {"alphanumeric", FieldType::Text},
                                                         {"nchar", FieldType::Text},
                                                         {"nvarchar", FieldType::Text},
                                                         {"memo", FieldType::Memo},
                                                         {"longtext", FieldType::Memo},
                                                         {"longchar", FieldType::Memo},
                                                         {"note", FieldType::Memo},
                                                         {"ntext", FieldType::Memo},
                                                         {"yesno", FieldType::YesNo},
                                                         {"bit", FieldType::YesNo},
                                                         {"logical", FieldType::YesNo},
                                                         {"logical1", FieldType::YesNo},
                                                         {"boolean", FieldType::YesNo},
                                                         {"byte", FieldType::Byte},
                                                         {"tinyint", FieldType::Byte},
                                                         {"integer1", FieldType::Byte},
                                                         {"short", FieldType::Integer},
                                                         {"smallint", FieldType::Integer},
                                                         {"integer2", FieldType::Integer},
                                                         {"long", FieldType::Long},
                                                         {"int", FieldType::Long},
                                                         {"integer", FieldType::Long},
                                                         {"integer4", FieldType::Long},
                                                         {"single", FieldType::Single},
                                                         {"real", FieldType::Single},
                                                         {"float4", FieldType::Single},
                                                         {"ieeesingle", FieldType::Single},
                                                         {"double", FieldType::Double},
                                                         {"float", FieldType::Double},
                                                         {"float8", FieldType::Double},
                                                         {"number", FieldType::Double},
                                                         {"numeric", FieldType::Double},
                                                         {"ieeedouble", FieldType::Double},
                                                         {"decimal", FieldType::Double},
                                                         {"currency", FieldType::Currency},
                                                         {"money", FieldType::Currency},
                                                         {"datetime", FieldType::Date},
                                                         {"date", FieldType::Date},
                                                         {"time", FieldType::Date},
                                                         {"timestamp", FieldType::Date},
                                                         {"counter", FieldType::Counter},
                                                         {"autoincrement", FieldType::Counter},
                                                         {"identity", FieldType::Counter}};
  auto it = types.find(type);
  if (it == types.end()) {
    --p_;
    fail("Unknown field type");
  }
  f.type = it->second;
  f.size = 255;
  if (acceptOp("(")) {
    if (cur().kind != JetTokenKind::Number) fail("Expected a size");
    int size = std::atoi(toks_[p_++].text.c_str());
    while (acceptOp(",")) {  // Counter(seed, step), Decimal(p, s)
      if (cur().kind != JetTokenKind::Number) fail("Expected a number");
      ++p_;
    }
    expectOp(")");
    if (f.type == FieldType::Text) {
      if (size < 1 || size > 255) fail("Text size out of range");
      f.size = size;
    }
  }
  return f;
}

Value Translator::parseLiteralValue() {
  bool negative = acceptOp("-");
  const JetToken& t = cur();
  if (t.kind == JetTokenKind::Number) {
    ++p_;
    std::string s = (negative ? "-" : "") + t.text;
    if (s.find_first_of(".eE") == std::string::npos) return Value(std::stoll(s));
    if (const auto number = qv::basic::readDecimal(s)) return Value(*number);
    fail("Expected a number");
  }
  if (negative) fail("Expected a number");
  if (t.kind == JetTokenKind::String) {
    ++p_;
    return Value(t.text);
  }
  if (t.kind == JetTokenKind::Date) {
    ++p_;
    return Value(dateLiteral(t));
  }
  if (acceptWord("true") || acceptWord("yes")) return Value(-1);
  if (acceptWord("false") || acceptWord("no")) return Value(0);
  if (acceptWord("null")) return Value();
  fail("Expected a default value");
}

std::string Translator::parseColumnDef(bool inCreate) {
  std::string name = parseName();
  FieldInfo f = parseFieldType(name);
  bool primary = false, unique = false;
  for (;;) {
    if (isWord("not") && isWordAt(1, "null")) {
      p_ += 2;
      f.required = true;
    } else if (acceptWord("null")) {
    } else if (acceptWord("default")) {
      f.defaultValue = parseLiteralValue();
    } else if (acceptWord("constraint")) {
      parseName();
    } else if (isWord("primary") && isWordAt(1, "key")) {
      p_ += 2;
      primary = true;
    } else if (acceptWord("unique")) {
      unique = true;
    } else {
      break;
    }
  }
  if (!inCreate && (primary || unique || f.type == FieldType::Counter)) {
    fail("A key or counter on an added field is not supported");
  }
  std::string def = sqliteColumnDef(f);
  if (def.empty() || def[0] != '"') def = quoteName(name) + " " + def;
  if (primary && def.find("PRIMARY KEY") == std::string::npos) def += " PRIMARY KEY";
  if (unique) def += " UNIQUE";
  return def;
}

std::string Translator::parseNameList() {
  expectOp("(");
  std::string out;
  do {
    if (!out.empty()) out += ", ";
    out += quoteName(parseName());
    if (acceptWord("asc")) {
    } else if (acceptWord("desc")) {
      out += " DESC";
    }
  } while (acceptOp(","));
  expectOp(")");
  return "(" + out + ")";
}

bool Translator::parseTableConstraint(std::string& out) {
  size_t start = p_;
  if (acceptWord("constraint")) parseName();
  if (isWord("primary") && isWordAt(1, "key")) {
    p_ += 2;
    out = "PRIMARY KEY " + parseNameList();
    return true;
  }
  if (acceptWord("unique")) {
    out = "UNIQUE " + parseNameList();
    return true;
  }
  p_ = start;
  return false;
}

std::string Translator::parseCreate() {
  if (acceptWord("table")) {
    std::string out = "CREATE TABLE " + quoteName(parseName()) + " (";
    expectOp("(");
    std::vector<std::string> columns, constraints;
    do {
      std::string constraint;
      if (parseTableConstraint(constraint)) {
        constraints.push_back(constraint);
      } else {
        columns.push_back(parseColumnDef(true));
      }
    } while (acceptOp(","));
    expectOp(")");
    // A Counter is the row id and so already the key: a key constraint beside it keeps
    // its uniqueness only.
    bool counterKey = false;
    for (const std::string& c : columns) {
      if (c.find("PRIMARY KEY") != std::string::npos) counterKey = true;
    }
    std::string body;
    for (const std::string& c : columns) body += (body.empty() ? "" : ", ") + c;
    for (std::string c : constraints) {
      if (counterKey && c.rfind("PRIMARY KEY", 0) == 0) c = "UNIQUE" + c.substr(11);
      body += ", " + c;
    }
    return out + body + ")";
  }
  bool unique = acceptWord("unique");
  expectWord("index");
  std::string index = parseName();
  expectWord("on");
  std::string table = parseName();
  std::string cols = parseNameList();
  if (acceptWord("with")) {
    do {
      if (acceptWord("primary")) {
        unique = true;
      } else if (acceptWord("disallow") || acceptWord("ignore")) {
        expectWord("null");
      } else {
        fail("Expected Primary, Disallow Null or Ignore Null");
      }
    } while (isWord("primary") || isWord("disallow") || isWord("ignore"));
  }
  return std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " + quoteName(index) + " ON " +
         quoteName(table) + " " + cols;
}

std::string Translator::parseAlter() {
  expectWord("table");
  std::string table = parseName();
  if (acceptWord("add")) {
    if (isWord("constraint") || isWord("primary") || isWord("unique")) {
      std::string constraintName = isWord("constraint") ? at(1).text : "Key";
      std::string constraint;
      if (!parseTableConstraint(constraint)) fail("Expected a constraint");
      std::string cols = constraint.substr(constraint.find('('));
      return "CREATE UNIQUE INDEX " + quoteName(table + "_" + constraintName) + " ON " +
             quoteName(table) + " " + cols;
    }
    acceptWord("column");
    return "ALTER TABLE " + quoteName(table) + " ADD COLUMN " + parseColumnDef(false);
  }
  if (acceptWord("drop")) {
    if (acceptWord("constraint")) {
      return "DROP INDEX " + quoteName(table + "_" + parseName());
    }
    acceptWord("column");
    return "ALTER TABLE " + quoteName(table) + " DROP COLUMN " + quoteName(parseName());
  }
  if (isWord("alter")) fail("Changing the type of a field is not supported");
  fail("Expected Add or Drop");
}

std::string Translator::parseDrop() {
  if (acceptWord("table")) return "DROP TABLE " + quoteName(parseName());
  if (acceptWord("view") || acceptWord("procedure")) return "DROP VIEW " + quoteName(parseName());
  if (acceptWord("index")) {
    std::string index = parseName();
    if (acceptWord("on")) parseName();
    return "DROP INDEX " + quoteName(index);
  }
  fail("Expected Table or Index");
}
}  // namespace qv::db::jet
