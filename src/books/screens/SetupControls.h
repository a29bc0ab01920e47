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
class QListWidgetItem;
class QWidget;

namespace qv::forms {
class ListBox;
}

#include "platform/db/DbError.h"

namespace qv::db {
class Database;
}  // namespace qv::db

// Controls the set-of-books screens share: sorted lists, the show/hide lines of the
// visibility lists, the "Exiting" banner and name boxes that keep out characters the books
// cannot take in a name.
namespace qv::books {

// The characters of a company, entity or enterprise name.
inline constexpr int NameCharacters = 30;
// A list box to choose from, named as designed: its Click comes for every choice, by the
// mouse or the keyboard. It is as wide as a name needs and keeps its room while hidden.
qv::forms::ListBox* makeListBox(QWidget* parent, const QString& name, bool sorted);
// A list as wide as a line of `textRoom` pixels needs, whatever it holds, that keeps its room
// while hidden.
void keepListInPlace(QListWidget* list, int textRoom);
// Fills a list box anew (in sorted order when the list is sorted).
void fillList(qv::forms::ListBox* list, const QStringList& texts);
// A show/hide list: a click of the mouse switches a line, and so do space and Enter on the
// current line (a mark switched as every mark of the program is); moving through the list
// with the arrows changes nothing. It is as wide as a whole line needs and keeps its room
// while hidden.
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

// What a show/hide screen works on: the company chosen in its company list, the entity
// chosen in its entity list and the company's open books. Choosing a company clears the
// entity and the show/hide lines of the company chosen before.
struct ShowHideChoice {
  QString company;
  QString entity;
  std::shared_ptr<qv::db::Database> books;

  // Opens the books of the company chosen in the company list and lists its entities. When
  // they do not open: nothing is chosen, the entity list is emptied (and hidden when
  // hideEntitiesWithoutBooks), "Error = ..." is shown and the answer is false.
  bool chooseCompany(qv::forms::ListBox* companies, qv::forms::ListBox* entities,
                     QListWidget* lines, bool hideEntitiesWithoutBooks);
  // Takes the entity chosen in the entity list and shows the lines; false when there is no
  // entity to choose or no books.
  bool chooseEntity(qv::forms::ListBox* entities, QListWidget* lines);
  // Switches the line clicked between "Show" and "Hide" and saves the switch: save gets the
  // stored name the line stands for and whether the line now says "Show". A save that fails
  // puts the line back as it was, so the list never shows what the books do not hold, and its
  // failure goes on to the caller. False when no line is current or no books are open.
  using SaveSwitch = std::function<void(const QString& name, bool shows)>;
  bool switchClickedLine(QListWidget* lines, const SaveSwitch& save) const;
};
// Whether a show/hide line says "Show".
bool lineShows(const QString& line);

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
