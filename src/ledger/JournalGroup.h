#pragma once

#include <QString>

#include "ledger/LedgerLine.h"

namespace qv::db {
class Database;
}

namespace qv::ledger {

// " ADD NEW GROUP" on a journal line.

// The question of the group name, and its title.
QString NewJournalGroupPrompt(const QString& entity, const QString& account);
inline const QString NewJournalGroupTitle =
    QStringLiteral("Click Cancel and no group will be added.");
QString JournalGroupUnitsPrompt(const QString& entity, const QString& account,
                                const QString& group);
inline const QString JournalGroupUnitsTitle =
    QStringLiteral("Enter units or this may be left blank.");

// Asks for a text (an input box); an empty text when cancelled.
using InputFn = std::function<QString(const QString& prompt, const QString& title)>;

// NewJournalGroup: adds the group (already cleaned) for the entity and account with the unit
// asked through `input`, or, when a group of that name exists in other capitals, offers to
// respell it (the group row and every Details and Records row of that entity, account and old
// spelling, in one database transaction). Returns the text the line's Group cell takes.
QString NewJournalGroup(qv::db::Database& books, const QString& entity, const QString& account,
                        const QString& group, const InputFn& input, const PromptFn& prompt);

}  // namespace qv::ledger
