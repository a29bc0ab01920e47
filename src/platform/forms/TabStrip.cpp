#include "platform/forms/TabStrip.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTabBar>
#include <stdexcept>

namespace qv::forms {

namespace {

// The strip's tabs with a focus mark of their own: the arrows move the mark, Enter or space
// chooses the tab under it, so that passing a tab does not choose it.
class TabStripBar : public QTabBar {
 public:
  explicit TabStripBar(TabStrip* strip) : QTabBar(strip), strip_(strip) {
    connect(this, &QTabBar::currentChanged, this, [this](int tab) {
      marked_ = tab;
      update();
    });
  }

  int marked() const { return marked_ >= 0 && marked_ < count() ? marked_ : currentIndex(); }
  bool arrowsChoose = false;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) {
      QTabBar::keyPressEvent(event);
      return;
    }
    switch (event->key()) {
      case Qt::Key_Left:
      case Qt::Key_Up:
        step(marked(), -1);
        break;
      case Qt::Key_Right:
      case Qt::Key_Down:
        step(marked(), 1);
        break;
      case Qt::Key_Home:
        step(-1, 1);
        break;
      case Qt::Key_End:
        step(count(), -1);
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space:
        if (strip_->keysStopAt(marked())) setCurrentIndex(marked());
        break;
      default:
        QTabBar::keyPressEvent(event);
        return;
    }
    if (arrowsChoose && marked() != currentIndex()) setCurrentIndex(marked());
    event->accept();
  }

  void paintEvent(QPaintEvent* event) override {
    QTabBar::paintEvent(event);
    const int tab = marked();
    if (!hasFocus() || tab == currentIndex() || tab < 0) return;
    QStylePainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.rect = tabRect(tab).adjusted(3, 3, -3, -3);
    frame.backgroundColor = palette().color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
  }

  void focusInEvent(QFocusEvent* event) override {
    marked_ = currentIndex();
    QTabBar::focusInEvent(event);
  }

 private:
  // The mark moves from `from` to the next tab in that direction that can be chosen; at the end
  // of the strip it stays.
  void step(int from, int by) {
    for (int tab = from + by; tab >= 0 && tab < count(); tab += by)
      if (strip_->keysStopAt(tab)) {
        marked_ = tab;
        update();
        return;
      }
  }

  TabStrip* strip_;
  int marked_ = -1;
};

}  // namespace

TabStrip::TabStrip(QWidget* parent) : QTabWidget(parent) {
  setTabBar(new TabStripBar(this));
  const std::pair<QKeySequence, bool> keys[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_Tab), false},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), true},
      {QKeySequence(Qt::CTRL | Qt::Key_PageDown), false},
      {QKeySequence(Qt::CTRL | Qt::Key_PageUp), true}};
  for (const auto& [sequence, back] : keys) {
    auto* shortcut = new QShortcut(sequence, this);
    shortcut->setContext(Qt::WindowShortcut);
    const bool backwards = back;
    connect(shortcut, &QShortcut::activated, this, [this, backwards] { chooseNextTab(backwards); });
  }
  // Followed on the tab bar, whose signals a blocker of the strip does not stop: a tab set
  // while the strip's signals are blocked gives no Click, but the next change still knows
  // which tab it leaves.
  connect(tabBar(), &QTabBar::currentChanged, this, &TabStrip::onCurrentChanged);
}

TabStrip::TabStrip(QWidget* parent, const QStringList& captions) : TabStrip(parent) {
  for (const QString& caption : captions) addPage(caption);
}

QWidget* TabStrip::addPage(const QString& caption) {
  auto* page = new QWidget(this);
  page->setObjectName(objectName() + QStringLiteral("Page%1").arg(count()));
  // The first page becomes current without a Click: no tab was chosen before it.
  const bool first = count() == 0;
  if (first) blockSignals(true);
  addTab(page, caption);
  if (first) {
    blockSignals(false);
    previous_ = 0;
  }
  return page;
}

void TabStrip::setTab(int tab) {
  if (tab < 0 || tab >= count()) throw std::out_of_range("Invalid property value");
  setCurrentIndex(tab);
}

int TabStrip::markedTab() const { return static_cast<const TabStripBar*>(tabBar())->marked(); }

void TabStrip::chooseNextTab(bool back) {
  const int tabs = count();
  for (int i = 1; i < tabs; ++i) {
    const int tab = ((currentIndex() + (back ? -i : i)) % tabs + tabs) % tabs;
    if (keysStopAt(tab)) {
      setCurrentIndex(tab);
      return;
    }
  }
}

void TabStrip::setArrowsChoose(bool on) { static_cast<TabStripBar*>(tabBar())->arrowsChoose = on; }

void TabStrip::setKeysPassOver(std::function<bool(int tab)> passOver) {
  passOver_ = std::move(passOver);
}

bool TabStrip::keysStopAt(int tab) const {
  return tab >= 0 && tab < count() && isTabEnabled(tab) && isTabVisible(tab) &&
         !(passOver_ && passOver_(tab));
}

void TabStrip::onCurrentChanged(int tab) {
  const int previous = previous_;
  previous_ = tab;
  if (tab >= 0 && tab != previous) emit Click(previous);
}

}  // namespace qv::forms
