#pragma once

#include <QString>

namespace qv::shell {

class CompanyContext;

// The company context of the program, for a screen that cannot work without a company: when
// QvLast.MDB records none, shows "You will have to set up a company before" and the screen's
// own second line, and ends the program (qv::forms::ProgramEnded is thrown). A failure to
// read QvLast.MDB is thrown as qv::db::DbError.
CompanyContext& CurrentCompanyOrEnd(
    const QString& secondLine = QStringLiteral("you can enter any transactions"));

// The first line of that message with its second line.
QString NoCompanyMessage(const QString& secondLine);

}  // namespace qv::shell
