/*
 * Builds the list boxes, show/hide lists and banner that the set-of-books screens place, and
 * carries a show/hide screen from choice to saved switch. ShowHideChoice holds the state:
 * chooseCompany opens the books and fills the entity list, chooseEntity needs those books and
 * reveals the lines, and switchClickedLine flips one line and hands the outcome to the caller's
 * save. A line is plain text whose first word is its state, while the stored name travels beside
 * it as item data. Books that do not open are reported by chooseCompany itself; a failed save
 * passes to the caller, where runGuarded can turn it into a message.
 */
#include "books/screens/SetupControls.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <algorithm>

#include "books/EntityChart.h"
#include "platform/basic/ListOrder.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/TextRoom.h"
#include "shell/screens/ErrorEquals.h"

namespace qv::books {

qv::forms::ListBox* makeListBox(QWidget* parent, const QString& name, bool sorted) {
  auto* list = qv::forms::makeControl<qv::forms::ListBox>(parent, name);
  list->setSorted(sorted);
  // A company or entity framed while none is chosen would look chosen.
  list->setFramesOnlyTheChoice(true);
  // The width is measured once, in the font the list has now; a font set later would not widen it.
  keepListInPlace(list, qv::forms::roomForCharacters(QFontMetrics(list->font()), NameCharacters));
  return list;
}

void keepListInPlace(QListWidget* list, int textRoom) {
  // As wide as a whole line needs beside the scroll bar, whatever the list holds, and keeping its
  // room while it is hidden: the lists beside it neither shrink nor move when it is shown.
  list->setFixedWidth(textRoom + qv::forms::kCellMargins + 2 * list->frameWidth() +
                      list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list));
  qv::forms::keepRoomWhenHidden(list);
}

void fillList(qv::forms::ListBox* list, const QStringList& texts) {
  list->Clear();
  for (const QString& text : texts) list->AddItem(text);
}

QListWidget* makeShowHideList(QWidget* parent, const QString& name) {
  auto* list = qv::forms::makeControl<QListWidget>(parent, name);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // A fixed pitch lines the names up in a column. The style hint lets Qt pick another typewriter
  // font where no family of this name is installed.
  QFont fixed(QStringLiteral("Monospace"));
  fixed.setStyleHint(QFont::TypeWriter);
  list->setFont(fixed);
  // A whole line ("Hide ", a name of 30 and its blanks) is seen without being cut.
  keepListInPlace(list, QFontMetrics(fixed).horizontalAdvance(QString(36, QLatin1Char('W'))));
  // Every line begins "Show " or "Hide ": typed letters find the name after it.
  qv::forms::searchTypedLetters(list, [list](int row) {
    // A row outside the list has no item and gives an empty text.
    const QListWidgetItem* line = list->item(row);
    return line ? line->data(ShownName).toString() : QString();
  });
  qv::forms::watchEvents(list, [list](QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(e);
    if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
    if (key->key() != Qt::Key_Space && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
      return false;
    // Without a current line the key switches nothing, yet is still answered with true.
    if (QListWidgetItem* item = list->currentItem()) {
      list->setCurrentItem(item);  // the line switched is the one marked, as a click leaves it
      // The key takes the same path as the mouse, so a screen has only itemClicked to connect.
      emit list->itemClicked(item);
    }
    return true;
  });
  return list;
}

void fillLines(QListWidget* list, std::vector<ShowHideRow> rows, bool sorted) {
  // The sort key is the line as shown, not the stored name; where lines begin with "Show" or
  // "Hide", the state weighs before the name.
  if (sorted) qv::basic::sortForLists(rows, [](const ShowHideRow& r) { return r.first; });
  list->clear();
  for (const ShowHideRow& row : rows) {
    // Passing the list to the constructor appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(row.first, list);
    item->setData(ShownName, row.second);
  }
}

std::shared_ptr<qv::db::Database> openCompanyBooks(const QString& company) {
  const QString path = qv::files::FileOps::resolvePath(
      qv::files::ProgramFolder::companyFilePath(company, QStringLiteral("CompanyDefault.MDB")));
  return qv::db::Database::open(path.toStdString());
}

bool ShowHideChoice::chooseCompany(qv::forms::ListBox* companies, qv::forms::ListBox* entities,
                                   QListWidget* lines, bool hideEntitiesWithoutBooks) {
  const QString chosen = companies->Text();
  // Cleared before the books are opened, so that a failure cannot leave the former company's
  // entity or lines on the screen.
  entity.clear();
  lines->clear();
  lines->setVisible(false);
  try {
    books = openCompanyBooks(chosen);
    // Set only once the open has succeeded, so the name and the open books belong together.
    company = chosen;
  } catch (const qv::db::DbError& error) {
    // The open threw before the assignment, so books still holds the former company's database
    // until it is reset here.
    books.reset();
    company.clear();
    entities->Clear();
    if (hideEntitiesWithoutBooks) entities->setVisible(false);
    qv::forms::msgBox(errorText(error));
    return false;
  }
  if (hideEntitiesWithoutBooks) entities->setVisible(true);
  fillList(entities, entityNames(*books));
  return true;
}

// Only reveals the lines; filling them for the chosen entity is left to the caller.
bool ShowHideChoice::chooseEntity(qv::forms::ListBox* entities, QListWidget* lines) {
  if (entities->ListIndex() < 0 || !books) return false;
  entity = entities->Text();
  lines->setVisible(true);
  return true;
}

bool ShowHideChoice::switchClickedLine(QListWidget* lines, const SaveSwitch& save) const {
  QListWidgetItem* item = lines->currentItem();
  if (!item || !books) return false;
  const QString before = item->text();
  // The text changes before the save because save is told the state read from the new text: "Show
  // Main" becomes "Hide Main" and save gets false.
  item->setText(switchedLine(before));
  try {
    save(item->data(ShownName).toString(), lineShows(item->text()));
  } catch (...) {
    // Catches failures of whatever type, not just DbError, so the old text returns before the
    // exception travels on.
    item->setText(before);
    throw;
  }
  return true;
}

// Only the first letter counts: a line that does not begin with a capital H, even an empty one, is
// taken as shown.
bool lineShows(const QString& line) { return !line.startsWith(QLatin1Char('H')); }

QString errorText(const qv::db::DbError& error) { return qv::shell::errorEqualsText(error); }

void runGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const qv::db::DbError& error) {
    qv::forms::msgBox(errorText(error));
  }
}

// A shown "Main" gives "Show Main", 9 characters, and 26 blanks to reach 35. A name of 30 or more
// fills the line exactly: 4 + 1 + 30.
QString showHideLine(bool shown, const QString& name) {
  const QString line =
      (shown ? QStringLiteral("Show") : QStringLiteral("Hide")) + QLatin1Char(' ') + name.left(30);
  return line.leftJustified(35, QLatin1Char(' '));
}

// Both words have four letters, so the rest of the line keeps its columns. A line that begins with
// neither comes back unchanged.
QString switchedLine(const QString& line) {
  const QString head = line.left(4);
  if (head == QLatin1String("Show")) return QStringLiteral("Hide") + line.mid(4);
  if (head == QLatin1String("Hide")) return QStringLiteral("Show") + line.mid(4);
  return line;
}

// Position 5, counted from 0, is the first after the word and its blank. The padding goes, and
// with it blanks that ended the name itself; a name of blanks only comes back empty.
QString nameOfLine(const QString& line) {
  QString name = line.mid(5, 30);
  qsizetype end = name.size();
  while (end > 0 && name[end - 1] == QLatin1Char(' ')) --end;
  return name.left(end);
}

void setLabelText(QLabel* label, const QString& text) {
  QString shown = text;
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  label->setText(shown);
}

QLabel* makeExitingBanner(QWidget* parent, const QString& name) {
  auto* label = qv::forms::makeControl<QLabel>(parent, name, QStringLiteral("Exiting"));
  label->setAlignment(Qt::AlignCenter);
  // A label does not paint its own background by default; without this the red would not show.
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, Qt::red);
  label->setPalette(palette);
  QFont font = label->font();
  font.setPointSize(24);
  font.setBold(true);
  label->setFont(font);
  label->setVisible(false);
  return label;
}

void keepOutOfNames(QLineEdit* box) {
  // textEdited comes for the user's edits only, so the setText below does not call this handler
  // again, and text set by the program is not filtered.
  QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
    if (!text.contains(QLatin1Char('\'')) && !text.contains(QLatin1Char('#'))) return;
    int cursor = box->cursorPosition();
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (text[i] == QLatin1Char('\'') || text[i] == QLatin1Char('#')) {
        if (i < cursor) --cursor;
      } else {
        kept += text[i];
      }
    }
    box->setText(kept);
    box->setCursorPosition(cursor);
  });
}

}  // namespace qv::books
