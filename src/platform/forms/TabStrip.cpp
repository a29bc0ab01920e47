#include "platform/forms/TabStrip.h"

#include <QTabBar>
#include <stdexcept>

namespace qv::forms {

TabStrip::TabStrip(QWidget* parent) : QTabWidget(parent) {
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

void TabStrip::onCurrentChanged(int tab) {
  const int previous = previous_;
  previous_ = tab;
  if (tab >= 0 && tab != previous) emit Click(previous);
}

}  // namespace qv::forms
