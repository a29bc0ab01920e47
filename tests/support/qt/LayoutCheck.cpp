/*
 * Measures a laid-out window for texts that do not fit and controls that collide, and gives the
 * result as lines of text a test can compare with nothing. layoutFaults() walks the visible child
 * widgets, hands each one to checkTexts(), which picks the measurement by widget type, and then
 * compares the named controls' rectangles in pairs. It reads the geometry as it stands, so
 * showOnDisplay(), or settle() after a change, has to run first. The display size is state held by
 * qv::forms, set through ScopedDisplay and read back by display(). cutTextsIn() sorts the faults
 * by their wording, so the messages and its filters have to change together.
 */
#include "support/qt/LayoutCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QWidget>
#include <algorithm>

#include "platform/forms/Form.h"

namespace qv::test {

namespace {

// Room a view gives a cell's text beside it: the delegate's margins.
constexpr int kCellPadding = 8;
// The margin a combo box keeps around its text inside the field.
constexpr int kComboMargin = 4;
// A line edit's frame and text margins.
constexpr int kBoxChrome = 10;

QString nameOf(const QWidget* w) {
  const QString name = w->objectName();
  return name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name;
}

// A carriage return counts as a line break, so widest() can split on one character. "\r\n" becomes
// two breaks, and the empty line between them adds no width.
QString plain(QString text) {
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// The width of the longest line, not of the whole text: lines of 30 and 70 px give 70. An empty
// text gives 0.
int widest(const QFontMetrics& fm, const QString& text) {
  int w = 0;
  for (const QString& line : plain(text).split(QLatin1Char('\n')))
    w = std::max(w, fm.horizontalAdvance(line));
  return w;
}

// A widget counts as part of the group when it is a member or lies at any depth inside one.
bool within(const QWidget* w, const std::vector<const QWidget*>& group) {
  for (const QWidget* g : group)
    if (g == w || g->isAncestorOf(w)) return true;
  return false;
}

// Without word wrap the size hint tells the room the whole text needs. With it the width is given
// and the height follows from it, so the two cases are measured differently.
void checkLabel(const QLabel* l, QStringList& faults) {
  if (l->text().isEmpty()) return;
  if (l->wordWrap()) {
    const int need = l->heightForWidth(l->width());
    if (need > l->height())
      faults << QStringLiteral("label %1 needs %2 px of height, has %3: \"%4\"")
                    .arg(nameOf(l))
                    .arg(need)
                    .arg(l->height())
                    .arg(l->text().left(40));
    // Wrapping cannot break a single long word, which the height check above does not see. One
    // label can give both faults.
    if (l->minimumSizeHint().width() > l->width())
      faults << QStringLiteral("label %1 has a word wider than its %2 px")
                    .arg(nameOf(l))
                    .arg(l->width());
    return;
  }
  const QSize need = l->sizeHint();
  if (need.width() > l->width() || need.height() > l->height())
    faults << QStringLiteral("label %1 needs %2 x %3 px, has %4 x %5: \"%6\"")
                  .arg(nameOf(l))
                  .arg(need.width())
                  .arg(need.height())
                  .arg(l->width())
                  .arg(l->height())
                  .arg(l->text());
}

void checkButton(const QAbstractButton* b, QStringList& faults) {
  const QSize need = b->sizeHint();
  if (need.width() > b->width() || need.height() > b->height())
    faults << QStringLiteral("button %1 needs %2 x %3 px, has %4 x %5: \"%6\"")
                  .arg(nameOf(b))
                  .arg(need.width())
                  .arg(need.height())
                  .arg(b->width())
                  .arg(b->height())
                  .arg(b->text());
}

void checkTable(const QTableView* view, QStringList& faults) {
  const QAbstractItemModel* model = view->model();
  if (!model) return;
  const QFontMetrics cellFont(view->font());
  const QFontMetrics headFont(view->horizontalHeader()->font());
  int total = 0;
  for (int c = 0; c < model->columnCount(); ++c) {
    // A column of 1 px or less is taken as hidden: it is neither measured nor added to the total.
    if (view->isColumnHidden(c) || view->columnWidth(c) <= 1) continue;
    const int room = view->columnWidth(c);
    total += room;
    auto check = [&](const QString& text, const QFontMetrics& fm, const QString& where) {
      if (text.isEmpty()) return;
      // A text 60 px wide needs 68, so a column of 68 px passes and one of 67 is a fault.
      const int need = widest(fm, text) + kCellPadding;
      if (need > room)
        faults << QStringLiteral("grid %1 column %2 is %3 px, %4 \"%5\" needs %6")
                      .arg(nameOf(view->parentWidget() ? view->parentWidget() : view))
                      .arg(c)
                      .arg(room)
                      .arg(where, text)
                      .arg(need);
    };
    if (view->horizontalHeader()->isVisible())
      check(model->headerData(c, Qt::Horizontal).toString(), headFont, QStringLiteral("heading"));
    // Goes through the model's rows, so cells scrolled out of sight are measured too.
    for (int r = 0; r < model->rowCount(); ++r)
      check(model->index(r, c).data().toString(), cellFont, QStringLiteral("cell"));
  }
  // Columns wider together than the viewport could only be seen by scrolling sideways, even if
  // each text fits its own column.
  if (total > view->viewport()->width())
    faults << QStringLiteral("grid %1: its columns take %2 px of its %3")
                  .arg(nameOf(view->parentWidget() ? view->parentWidget() : view))
                  .arg(total)
                  .arg(view->viewport()->width());
}

void checkTexts(const QWidget* w, QStringList& faults) {
  if (auto* l = qobject_cast<const QLabel*>(w)) {
    checkLabel(l, faults);
  } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
    checkButton(b, faults);
  } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
    if (!g->title().isEmpty() &&
        QFontMetrics(g->font()).horizontalAdvance(g->title()) + 20 > g->width())
      faults << QStringLiteral("frame %1 is too narrow for its title").arg(nameOf(g));
  } else if (auto* c = qobject_cast<const QComboBox*>(w)) {
    const QFontMetrics fm(c->font());
    QStyleOptionComboBox option;
    option.initFrom(c);
    option.editable = c->isEditable();
    // The style tells how much of the box is left for text beside the arrow. It may answer
    // differently for an editable box, so the option has to carry that flag.
    const int room =
        c->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c)
            .width();
    // Every entry is measured, not only the chosen one, since any of them may be shown in the
    // field later.
    for (int i = 0; i < c->count(); ++i)
      if (fm.horizontalAdvance(c->itemText(i)) + kComboMargin > room)
        faults << QStringLiteral("list box %1 (%2 px) cuts \"%3\"")
                      .arg(nameOf(c))
                      .arg(c->width())
                      .arg(c->itemText(i));
  } else if (auto* e = qobject_cast<const QLineEdit*>(w)) {
    // The line edit inside an editable combo box is left to the combo box's own branch.
    if (qobject_cast<const QComboBox*>(e->parentWidget())) return;
    if (QFontMetrics(e->font()).horizontalAdvance(e->text()) + kBoxChrome > e->width())
      faults << QStringLiteral("box %1 (%2 px) cuts \"%3\"")
                    .arg(nameOf(e))
                    .arg(e->width())
                    .arg(e->text());
  } else if (auto* list = qobject_cast<const QListWidget*>(w)) {
    const QFontMetrics fm(list->font());
    // The viewport leaves out the frame and a scroll bar that takes up room.
    const int room = list->viewport()->width();
    for (int i = 0; i < list->count(); ++i)
      if (fm.horizontalAdvance(list->item(i)->text()) + kCellPadding > room)
        faults << QStringLiteral("list %1 (%2 px) cuts \"%3\"")
                      .arg(nameOf(list))
                      .arg(room)
                      .arg(list->item(i)->text());
  } else if (auto* t = qobject_cast<const QTableView*>(w)) {
    checkTable(t, faults);
  }
}

// Qt names its own inner widgets with "qt_", such as a scroll area's viewport. These and unnamed
// widgets take no part in the place checks.
bool isControl(const QWidget* w) {
  const QString name = w->objectName();
  return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

}  // namespace

namespace {

// The display set for the screens, 1280 x 1024 without one.
QSize display() {
  return qv::forms::displaySizeSet().value_or(QSize(kDisplayWidth, kDisplayHeight));
}

}  // namespace

ScopedDisplay::ScopedDisplay(int width, int height) {
  qv::forms::setDisplaySize(QSize(width, height));
}

// Clears the size instead of bringing back an earlier one: once an inner object goes, display()
// gives 1280 x 1024 even if an outer one still lives.
ScopedDisplay::~ScopedDisplay() { qv::forms::setDisplaySize(std::nullopt); }

std::string displayName(const DisplaySize& display) {
  return std::to_string(display.width) + " x " + std::to_string(display.height);
}

QRect placeIn(const QWidget* control, const QWidget& window) {
  return {control->mapTo(&window, QPoint(0, 0)), control->size()};
}

void showOnDisplay(QWidget& window) {
  const bool maximised = qv::forms::opensMaximized(&window);
  // A window left maximised would take its size from the screen the test runs on, not from
  // display().
  window.setWindowState(window.windowState() & ~Qt::WindowMaximized);
  window.show();
  // The window takes its normal size back first; then it is given the display's.
  QApplication::processEvents();
  if (maximised) window.setGeometry(QRect(QPoint(0, 0), display()));
  settle();
}

// The second pass takes up events that came about while the first one ran.
void settle() {
  QApplication::processEvents();
  QApplication::processEvents();
}

// Places are matched by index and the controls are read again after `change`, so it must not
// delete any of them. The text is empty when nothing moved; a shift of 5 px reads "from 10,20
// 80x24 to 15,20 80x24".
std::string movedBy(const QWidget& window, const std::vector<const QWidget*>& controls,
                    const std::function<void()>& change) {
  std::vector<QRect> before;
  for (const QWidget* w : controls) before.push_back(placeIn(w, window));
  change();
  settle();
  QStringList moved;
  auto text = [](const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
  };
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const QRect after = placeIn(controls[i], window);
    if (after != before[i])
      moved << QStringLiteral("%1 from %2 to %3")
                   .arg(nameOf(controls[i]), text(before[i]), text(after));
  }
  return moved.join(QLatin1Char('\n')).toStdString();
}

QStringList layoutFaults(const QWidget& window, const std::vector<const QWidget*>& overlays) {
  QStringList faults;
  const QRect inside = window.rect();
  std::vector<std::pair<const QWidget*, QRect>> controls;
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    // Child windows such as dialogs have a place of their own on the screen and are not part of
    // this layout.
    if (!w->isVisible() || w->isWindow()) continue;
    // Runs before the name filter, so the texts of unnamed widgets are checked as well.
    checkTexts(w, faults);
    if (!isControl(w)) continue;
    const QRect r(w->mapTo(&window, QPoint(0, 0)), w->size());
    if (r.isEmpty()) continue;
    if (!inside.contains(r))
      faults << QStringLiteral("%1 reaches past the window's edge").arg(nameOf(w));
    // Overlays are left out of the overlap comparison only; the edge check above has already run
    // for them.
    if (!within(w, overlays)) controls.emplace_back(w, r);
  }
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const auto& [a, ra] = controls[i];
      const auto& [b, rb] = controls[j];
      // A container always covers what it holds, so such a pair is no overlap.
      if (a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
      // Controls that merely touch do not intersect: one at x 0 with width 50 ends at pixel 49,
      // and its neighbour may start at 50.
      if (ra.intersects(rb))
        faults << QStringLiteral("%1 and %2 overlap").arg(nameOf(a), nameOf(b));
    }
  return faults;
}

std::string cutTextsIn(const QWidget& window, const QStringList& controls) {
  QStringList cut;
  for (const QString& fault : layoutFaults(window)) {
    // Faults of place are known by how their messages end. The texts quoted in other messages are
    // closed by a quotation mark, so a caption ending in "edge" is not mistaken for one.
    if (fault.endsWith(QLatin1String(" overlap")) || fault.endsWith(QLatin1String(" edge")))
      continue;
    // Names are matched as whole words: "Name" does not match "Name2". A fault that fits several
    // names is kept once.
    for (const QString& name : controls)
      if (fault.contains(QRegularExpression(
              QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(name))))) {
        cut << fault;
        break;
      }
  }
  return cut.join(QLatin1Char('\n')).toStdString();
}

void keepPicture(QWidget& window, const QString& name) {
  // The folder is not created here and the result of save() is not looked at, so a picture that
  // cannot be written fails no test.
  const QString folder = qEnvironmentVariable("QV_SCREENSHOT_DIR");
  if (folder.isEmpty()) return;
  window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// "client list" on the 1600 px display becomes "client-list-1600". The height is not in the name,
// so displays of equal width would share one file.
void keepPicture(QWidget& window, const char* what, const DisplaySize& display) {
  QString name = QString::fromUtf8(what) + QLatin1Char('-') + QString::number(display.width);
  name.replace(QLatin1Char(' '), QLatin1Char('-'));
  keepPicture(window, name);
}

QString widestText(int length, const QString& start) {
  static const QString filler = QStringLiteral("WIDE MEADOW MOUNTAIN WHOLESALE MARKET ");
  QString text = start;
  while (text.size() < length) text += filler;
  // The filler is added whole and then cut to the exact length; a `start` longer than `length` is
  // cut as well.
  return text.left(length);
}

}  // namespace qv::test
