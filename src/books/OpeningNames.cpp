#include "books/OpeningNames.h"

#include <array>
#include <optional>

#include "books/EnterpriseFile.h"
#include "platform/basic/Invisible.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/Module1.h"

namespace qv::books {

namespace {

using qv::db::Value;
using qv::forms::Answer;
using qv::forms::Buttons;
using qv::forms::DefaultButton;
using qv::forms::Icon;
using qv::ledger::GroupRow;

const QChar CR(u'\r');

Value v(const QString& text) { return Value(text.toStdString()); }

bool blank(const QString& text) { return text.trimmed().isEmpty(); }

bool asks(const qv::ledger::PromptFn& ask, const QString& question) {
  return ask(question, Buttons::YesNo, Icon::Critical, QString(), DefaultButton::Second) ==
         Answer::Yes;
}

using Rule = std::array<QString, 4>;

std::vector<Rule> readRules(qv::db::Database& books) {
  std::vector<Rule> rules;
  auto rs = books.openRecordset("Adjustments");
  for (; !rs->EOF(); rs->MoveNext()) {
    Rule r;
    int c = 0;
    for (const char* column : {"AccountUsed", "AccountAdjusted", "AccountYes", "AccountNo"})
      r[c++] = QString::fromStdString(rs->field(column).toString());
    rules.push_back(std::move(r));
  }
  return rules;
}

}  // namespace

QString CleanOpeningName(const QString& typed) {
  QString name = typed;
  name.remove(QLatin1Char('#'));
  return qv::basic::cutName(qv::shell::CleanNameText(name), 30);
}

QString NewEnterpriseQuestion(const QString& entity, const QString& enterprise) {
  return QStringLiteral("Do you want add the Enterprise") + CR + enterprise +
         QStringLiteral(" to ") + entity;
}

QString NewGroupQuestion(const QString& entity, const QString& account, const QString& group) {
  return QStringLiteral("Do you want add the Group") + CR + group + QStringLiteral(" to ") + CR +
         entity + CR + account;
}

NameResult ConfirmNewEnterprise(qv::db::Database& books, const QString& entity,
                                const QString& enterprise, const qv::ledger::PromptFn& ask) {
  NameResult result;
  result.Name = CleanEnterpriseName(enterprise);
  if (blank(result.Name)) return result;
  if (auto stored = StoredEnterpriseName(books, entity, result.Name)) {
    result.Name = *stored;
    return result;
  }
  if (!asks(ask, NewEnterpriseQuestion(entity, result.Name))) {
    result.Stopped = true;
    return result;
  }
  qv::db::TransactionGuard guard(books);
  books.execute("INSERT INTO Enterprises (Entity, Enterprise, Visible) VALUES (?, ?, True)",
                {v(entity), v(result.Name)});
  guard.commit();
  result.Added = true;
  return result;
}

std::vector<GroupRow> PropagateOpeningGroup(qv::db::Database& books, const GroupRow& group) {
  std::vector<GroupRow> added;
  const std::vector<Rule> rules = readRules(books);
  for (int column = 0; column < 4; ++column) {
    for (const Rule& rule : rules) {
      if (QString::compare(rule[column], group.Account, Qt::CaseInsensitive) != 0) continue;
      for (const QString& account : rule) {
        // A rule column left blank names no account.
        if (blank(account)) continue;
        const GroupRow copy{group.Entity, account, group.Group, group.Unit};
        if (qv::ledger::groupExists(books, copy.Entity, copy.Account, copy.Group)) continue;
        qv::ledger::insertGroup(books, copy);
        added.push_back(copy);
      }
    }
  }
  return added;
}

GroupResult ConfirmNewGroup(qv::db::Database& books, const QString& entity, const QString& account,
                            const QString& group, const QString& unit,
                            const qv::ledger::PromptFn& ask) {
  GroupResult result;
  result.Name = CleanOpeningName(group);
  if (blank(result.Name)) return result;
  const std::optional<QString> stored =
      qv::ledger::storedGroupName(books, entity, account, result.Name);
  if (stored) result.Name = *stored;
  const bool exists = stored.has_value();
  const GroupRow row{entity, account, result.Name, qv::ledger::cleanGroupUnit(unit)};
  if (!exists && !asks(ask, NewGroupQuestion(entity, account, result.Name))) {
    result.Stopped = true;
    return result;
  }
  qv::db::TransactionGuard guard(books);
  if (!exists) qv::ledger::insertGroup(books, row);
  result.Copies = PropagateOpeningGroup(books, row);
  guard.commit();
  result.Added = !exists;
  return result;
}

}  // namespace qv::books
