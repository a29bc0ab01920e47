#pragma once

#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <functional>
#include <type_traits>

namespace qv::forms {

// The tabbed dialog: tabs numbered from 0, each a page that holds its controls. Tab is the
// current tab; a change of it, by the user or by setTab() in code, fires Click(previousTab)
// at once, after Tab has changed. Setting Tab to the tab already showing fires nothing.
//
// The keys, in the whole window: Ctrl+Tab and Ctrl+PgDn choose the next tab that can be chosen,
// Ctrl+Shift+Tab and Ctrl+PgUp the one before (round the strip). On the strip itself the arrows,
// Home and End move its focus mark without choosing the tabs passed; Enter or space chooses the
// marked tab. An access key in a caption ("&Receipts") chooses its tab.
class TabStrip : public QTabWidget {
  Q_OBJECT

 public:
  explicit TabStrip(QWidget* parent = nullptr);
  // Makes one page per caption ("&" marks the access key).
  TabStrip(QWidget* parent, const QStringList& captions);

  // Adds a page with its caption and returns it (named "<strip's name>Page<i>").
  QWidget* addPage(const QString& caption);
  QWidget* page(int tab) const { return widget(tab); }
  template <typename E>
  requires std::is_enum_v<E> QWidget* page(E tab) const { return page(static_cast<int>(tab)); }
  int Tabs() const { return count(); }

  int Tab() const { return currentIndex(); }
  void setTab(int tab);  // std::out_of_range outside the tabs

  // A strip whose tabs are an enum in strip order reads and sets its tab as that enum.
  template <typename E>
  requires std::is_enum_v<E> E currentAs()
  const { return static_cast<E>(Tab()); }
  template <typename E>
  requires std::is_enum_v<E>
  void setTab(E tab) { setTab(static_cast<int>(tab)); }

  bool TabEnabled(int tab) const { return isTabEnabled(tab); }
  using QTabWidget::setTabEnabled;
  template <typename E>
  requires std::is_enum_v<E>
  void setTabEnabled(E tab, bool enabled) { setTabEnabled(static_cast<int>(tab), enabled); }
  // (setTabEnabled and setTabVisible are QTabWidget's.)
  bool TabVisible(int tab) const { return isTabVisible(tab); }
  QString TabCaption(int tab) const { return tabText(tab); }
  // The tab the strip's focus mark stands on (the current tab until an arrow moves it).
  int markedTab() const;
  // Chooses the next tab that can be chosen (back: the one before), round the strip.
  void chooseNextTab(bool back);
  // A strip whose pages are only views of one entry: its arrows choose the tab at once.
  void setArrowsChoose(bool on);
  // The tabs the keys pass over besides the disabled and hidden ones (a page that does not open
  // for the entry shown); a click or code still sets them.
  void setKeysPassOver(std::function<bool(int tab)> passOver);
  // A tab the keys stop at: enabled, in sight and not passed over.
  bool keysStopAt(int tab) const;
  void setTabCaption(int tab, const QString& caption) { setTabText(tab, caption); }

 signals:
  void Click(int previousTab);

 private:
  void onCurrentChanged(int tab);
  int previous_ = -1;
  std::function<bool(int)> passOver_;
};

}  // namespace qv::forms
