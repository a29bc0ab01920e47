#include "ledger/JournalGroup.h"

#include "ledger/BankingValues.h"
#include "ledger/GroupFile.h"
#include "ledger/LedgerText.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/Module1.h"

namespace qv::ledger {

using banking::bound;

namespace {

// Group.Group holds 30 characters and Group.Unit 12: longer texts are cut rather than refused
// by the database half-way.
constexpr int GroupLength = 30;
constexpr int UnitLength = 12;

}  // namespace

QString NewJournalGroupPrompt(const QString& entity, const QString& account) {
  return QStringLiteral("Enter a new group for Entity") + CR + entity + CR +
         QStringLiteral("and for Account ") + CR + account;
}

QString JournalGroupUnitsPrompt(const QString& entity, const QString& account,
                                const QString& group) {
  return QStringLiteral("Enter the units for Entity") + CR + entity + CR +
         QStringLiteral("and Account ") + CR + account + CR + QStringLiteral("and Group ") + CR +
         group;
}

QString NewJournalGroup(qv::db::Database& books, const QString& entity, const QString& account,
                        const QString& typed, const InputFn& input, const PromptFn& prompt) {
  const QString group = typed.left(GroupLength);
  if (entity.isEmpty() || group.trimmed().isEmpty()) return group;
  const QString unit =
      qv::shell::CleanEntryText(
          input(JournalGroupUnitsPrompt(entity, account, group), JournalGroupUnitsTitle))
          .left(UnitLength);

  const std::optional<QString> stored = storedGroupName(books, entity, account, group);
  if (!stored) {
    books.execute("INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES (?, ?, ?, ?)",
                  {bound(entity), bound(account), bound(group), bound(unit)});
    return group;
  }
  if (*stored == group) return *stored;

  const QString question =
      QStringLiteral("The Old spelling for this group is ") + *stored +
      QStringLiteral(".  The new spelling for this group is ") + group +
      QStringLiteral(
          ".  Do you want to change the spelling from the old to the new?  Changing "
          "the spelling") +
      CR + QStringLiteral("will change the spelling in all existing transactions.");
  if (prompt(question, qv::forms::Buttons::YesNo, qv::forms::Icon::Critical,
             QStringLiteral("Do you want to change the spelling of this group?"),
             qv::forms::DefaultButton::Second) != qv::forms::Answer::Yes)
    return *stored;

  // The group row and every row that uses the old spelling change together.
  qv::db::TransactionGuard guard(books);
  const std::vector<qv::db::Value> keys{bound(group), bound(entity), bound(account),
                                        bound(*stored)};
  // The found row only (its exact spelling); the ledger rows by the engine's own compare.
  books.execute(
      "UPDATE [Group] SET [Group] = ? WHERE Entity = ? AND Account = ? AND StrComp([Group], ?, 0) "
      "= 0",
      keys);
  books.execute("UPDATE Details SET [Group] = ? WHERE Entity = ? AND Account = ? AND [Group] = ?",
                keys);
  books.execute("UPDATE Records SET [Group] = ? WHERE Entity = ? AND Account = ? AND [Group] = ?",
                keys);
  // Read before the commit: a failure of this read must not report a respelling made as not
  // made.
  const QString spelled = storedGroupName(books, entity, account, group).value_or(group);
  guard.commit();
  return spelled;
}

}  // namespace qv::ledger
