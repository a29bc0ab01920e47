#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

namespace qv::forms {
class ListBox;
}

namespace qv::db {
class Database;
class DbError;
}  // namespace qv::db

// Controls the set-of-books screens share: sorted lists, the show/hide lines of the
// visibility lists, the "Exiting" banner and name boxes that keep out characters the books
// cannot take in a name.
namespace qv::books {

// A list box to choose from, named as designed: its Click comes for every choice, by the
// mouse or the keyboard.
qv::forms::ListBox* makeListBox(QWidget* parent, const QString& name, bool sorted);
// Fills a list box anew (in sorted order when the list is sorted).
void fillList(qv::forms::ListBox* list, const QStringList& texts);
// A show/hide list: only a click of the mouse switches a line, so moving through the list
// with the keyboard changes nothing.
QListWidget* makeShowHideList(QWidget* parent, const QString& name);

// A line of a show/hide list: "Show" or "Hide", a blank, at most 30 characters of the name,
// blanks to 35 characters.
QString showHideLine(bool shown, const QString& name);
// The line with its first four characters switched between "Show" and "Hide".
QString switchedLine(const QString& line);
// Fills a show/hide list: each line carries the stored name it stands for (ShownName), so a
// switch finds its row even when the line shows the name cut or blank.
inline constexpr int ShownName = 0x0100;          // Qt::UserRole
using ShowHideRow = std::pair<QString, QString>;  // line, stored name
void fillLines(QListWidget* list, std::vector<ShowHideRow> rows, bool sorted);
// The name read back from a line: from character 6 to its last non-blank character.
QString nameOfLine(const QString& line);

// The books of a company folder (its CompanyDefault.MDB, found case-blind); DbError when the
// folder holds none.
std::shared_ptr<qv::db::Database> openCompanyBooks(const QString& company);
// "Error = " + number + " - " + description.
QString errorText(const qv::db::DbError& error);

// Runs a screen's handler; a failure of the books shows "Error = ..." and leaves the screen as
// it is instead of ending the program (every write of these screens lands whole or not).
void runGuarded(const std::function<void()>& handler);

// Carriage returns end the lines of a label's text; labels break lines on "\n".
void setLabelText(QLabel* label, const QString& text);
// The red "Exiting" banner, hidden until the screen closes.
QLabel* makeExitingBanner(QWidget* parent, const QString& name);
// An apostrophe or "#" typed into the box does not stay in it.
void keepOutOfNames(QLineEdit* box);

}  // namespace qv::books
