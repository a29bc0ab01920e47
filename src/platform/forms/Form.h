#pragma once

#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

#include "platform/forms/HandlerGuard.h"

namespace qv::forms {

// A screen of the program. The constructor builds the controls (what the designer laid out);
// load() is the screen's load code and runs each time the screen is loaded; onUnload() runs
// when it is unloaded. Screens live in the registry (Screens::get<T>()), one instance per
// class: unloading one destroys it, so the next get<T>() builds and loads a fresh instance.
//
// A window that should open maximised calls setWindowState(Qt::WindowMaximized) in its
// constructor; showForm() keeps that state. Such a window takes the room it opens in before its
// load runs, so that what the load measures (grid columns, pick lists over them) is measured at
// the size the user sees.
//
// A window is never opened narrower than its title needs beside the title bar's buttons.
//
// While load() runs the screen is opening: a wait its statements meet for another program's hold
// on a file, and the refusal after it, speak of the screen's opening (qv::db::WaitingWork).
//
// Closing a screen by its window box does what the screen's Exit does (exitByWindowBox), so
// the way back to its menu is taken; while the user is in the middle of an entry
// (entryInProgress) the screen asks first, and No, the default, keeps the entry. A screen
// that names no Exit is unloaded (onUnload runs).
class Form : public QWidget {
  Q_OBJECT

 public:
  explicit Form(QWidget* parent = nullptr);
  ~Form() override;

  bool isLoaded() const { return state_ == State::Loaded; }
  // True once a registry screen has been unloaded: it will never load or show again
  // (Screens::get<T>() gives a new instance).
  bool isGone() const { return state_ == State::Gone; }

  // Runs load() unless the screen is loaded already.
  void loadForm();
  // Loads the screen when it is not loaded, then shows it and brings it to the front.
  // Returns false, showing nothing, when the screen unloaded itself while it loaded.
  bool showForm();
  // Hides the screen; it stays loaded and keeps its state.
  void hideForm();
  // Runs onUnload(), hides the screen and destroys it (later, when control returns to the
  // event loop, so a screen may unload itself from its own click handler; it is out of the
  // registry at once). A screen made outside the registry is only hidden and marked not
  // loaded. Does nothing while the screen is not loaded or is already unloading.
  void unloadForm();

 protected:
  // True while the user is adding or editing something the window box would throw away.
  virtual bool entryInProgress() const { return false; }
  // What the window box does, once the user agreed to leave an entry: the screen's Exit.
  virtual void exitByWindowBox() { unloadForm(); }
  // The question the window box asks during an entry.
  static QString leaveEntryQuestion();

  // The handlers a screen connects run guarded (HandlerGuard.h): an error raised in a button,
  // box, list or focus handler is told to the user in the standard form and the screen stays
  // usable. These hide QObject::connect in every screen; a member-function slot that takes
  // the signal's arguments, or a SIGNAL/SLOT text, is connected as it is.
  template <class Sender, class Signal, class Slot>
  static QMetaObject::Connection connect(Sender&& sender, Signal&& signal, Slot&& slot) {
    if constexpr (GuardableSlot<Slot>)
      return QObject::connect(sender, signal,
                              guarded(std::forward<Slot>(slot), clickSourceOf(sender, signal)));
    else
      return QObject::connect(sender, signal, std::forward<Slot>(slot));
  }
  template <class Sender, class Signal, class Receiver, class Slot>
  static QMetaObject::Connection connect(Sender&& sender, Signal&& signal, Receiver&& receiver,
                                         Slot&& slot,
                                         Qt::ConnectionType type = Qt::AutoConnection) {
    if constexpr (GuardableSlot<Slot>)
      return QObject::connect(sender, signal, receiver,
                              guarded(std::forward<Slot>(slot), clickSourceOf(sender, signal)),
                              type);
    else if constexpr (std::is_member_function_pointer_v<std::decay_t<Slot>> &&
                       std::is_invocable_v<std::decay_t<Slot>&, std::decay_t<Receiver>&>)
      return QObject::connect(
          sender, signal, receiver,
          guarded([receiver, slot] { std::invoke(slot, receiver); }, clickSourceOf(sender, signal)),
          type);
    else
      return QObject::connect(sender, signal, receiver, std::forward<Slot>(slot), type);
  }

  virtual void load() {}
  virtual void onUnload() {}
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class Screens;
  bool takeDisplayRoom();
  void forgetHiddenSizes();
  void widenForTitle();
  enum class State { NotLoaded, Loaded, Gone };
  State state_ = State::NotLoaded;
  bool inRegistry_ = false;
  bool unloading_ = false;
};

// The room a maximised window takes on the display it opens on: the display's room less the
// window's frame.
QRect displayRoom(const QWidget* window);
// Whether the window opens maximised (or is maximised).
bool opensMaximized(const QWidget* window);
// The display the screens open on, for tests that look at them as on a display of that size;
// nullopt gives the screen's own room back. What grows with the screen (ScreenScale) grows as on
// that display too.
void setDisplaySize(std::optional<QSize> size);
std::optional<QSize> displaySizeSet();

}  // namespace qv::forms
