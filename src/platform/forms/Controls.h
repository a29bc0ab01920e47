#pragma once

#include <QAbstractButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/forms/HandlerGuard.h"

class QRadioButton;

namespace qv::forms {

// Controls are made with their design name as objectName (tests and other screens find them
// by it) and their caption. "&" in a caption marks the access key, as Qt reads it on buttons,
// check boxes, option buttons and frames ("&&" is a plain "&"). Labels show their text as
// plain text.
//
//   auto* exit = makeControl<QPushButton>(this, "cExit", "E&xit");
//   connect(exit, &QPushButton::clicked, this, [this] { cExit_Click(); });
//
// Event order other screens rely on: a button pressed by code (button->click()) runs its
// click handlers at once, before click() returns (a disabled button ignores click()); a text
// set by code (setText) fires textChanged() at once; a check box set by code (setChecked)
// fires toggled()/stateChanged() but not clicked(). A click the event loop brings while another
// handler runs (an access key's, let go by its timer inside the wait window's pumps) runs after
// that handler has returned (HandlerGuard.h).

// Sets the caption of a control: text of buttons, labels, text fields; title of frames
// (QGroupBox) and windows.
void setCaption(QWidget* control, const QString& caption);
// A text shown as it stands where Qt reads "&" as an access key (a button, a frame's title, a
// tab, the prompt of an input box): every "&" doubled. A caption or prompt built from stored
// names ("Cap Pur Machinery & Equip", "Smith & Sons") passes its names through it, so that the
// name shows its "&" and takes no key. Labels and window titles show "&" as it stands already.
QString plainCaption(const QString& text);
// Gives a new control its name and the program's defaults (labels: plain text; push buttons:
// Enter presses the focused button; option buttons: Tab into their group lands on the one
// chosen).
void prepareControl(QWidget* control, const QString& name);

template <class W>
W* makeControl(QWidget* parent, const QString& name, const QString& caption = {}) {
  auto* control = new W(parent);
  prepareControl(control, name);
  if (!caption.isEmpty()) setCaption(control, caption);
  return control;
}

// Control arrays: one name, indexed controls. Each control's objectName is "Name(i)" and its
// property "index" holds i.
QString arrayName(const QString& name, int index);
template <class W>
std::vector<W*> makeControlArray(QWidget* parent, const QString& name,
                                 const QStringList& captions) {
  std::vector<W*> controls;
  for (int i = 0; i < captions.size(); ++i) {
    W* control = makeControl<W>(parent, arrayName(name, i), captions[i]);
    control->setProperty("index", i);
    controls.push_back(control);
  }
  return controls;
}
// Connects one click handler, which takes the index, to every button of an array; it runs
// guarded (HandlerGuard.h).
template <class W>
void onArrayClick(const std::vector<W*>& buttons, QObject* context,
                  std::function<void(int index)> handler) {
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
    connectGuarded(buttons[i], &QAbstractButton::clicked, context, [handler, i] { handler(i); });
}

// A text written with carriage returns as its line breaks (as the program's texts are), with
// the line breaks a label or box shows.
QString withLineBreaks(const QString& text);

// A control that keeps its room in the layout while it is hidden, so that the controls beside
// it stay where they are whatever is shown or hidden.
void keepRoomWhenHidden(QWidget* control);

// Paints a window or control now, before long work starts.
void repaintNow(QWidget* widget);

// Gives the focus back to `control`, the control that had it before a piece of work disabled
// it (Qt passed the focus on to the next control, one the user did not choose), once it is
// shown and enabled again; nothing when it is gone.
void focusBackTo(QWidget* control);

// An option button set back without a click, so that the same option can be chosen again
// (one of a group left with none chosen).
void clearOption(QRadioButton* option);

// Sends Tab (or Shift+Tab) to a control: the focus moves on as the tab order says, as code
// that moves the user to the next field expects.
void sendTab(QWidget* from, bool backward = false);

// Runs `handler` for every event that reaches `target` before the target sees it; true from the
// handler keeps the event from the target. The hook lives as long as the target. The handler
// runs guarded: when it fails the error is told and the event goes on to the target.
void watchEvents(QObject* target, std::function<bool(QEvent*)> handler);

// A command button's second click of a double click is no second command: a double click runs
// the command once. Enter on it runs the command as space does, also on an option button (a
// report option, which prints at once), which would drop it.
void clickOnceOnDoubleClick(QWidget* button);

// Positions and sizes of the design are in twips (1440 to the inch); the layer works in
// pixels at 96 per inch and leaves high-DPI scaling to Qt.
constexpr int fromTwips(int twips) { return (twips * 96 + (twips >= 0 ? 720 : -720)) / 1440; }
// A position the design's code works out as a fraction of a measure, rounded to whole twips
// first.
inline int fromTwipsRounded(double twips) {
  return fromTwips(static_cast<int>(std::lround(twips)));
}
// Pixels back to twips, for positions the design's code computes in twips.
constexpr int toTwips(int pixels) { return pixels * 1440 / 96; }

}  // namespace qv::forms
