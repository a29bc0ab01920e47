#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <vector>

#include "platform/forms/Form.h"
#include "shell/screens/MenuStartUp.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace qv::shell {

// The main menu: the start-up form and the hub of the books. Its load is the program's
// start-up (MenuStartUp); each button shows its screen and then either hides the menu (it
// comes back as it was) or unloads it (the next show loads it anew and runs the start-up
// again, picking up a changed company, printer settings or data version).
class QvMenu : public qv::forms::Form {
  Q_OBJECT

 public:
  // What becomes of the menu once the button's screen is shown.
  enum class Afterwards {
    Hide,                // hide, then take the wait label down again
    HideLabelUntouched,  // hide; the wait label was never shown
    HideLabelVisible,    // hide; the screen shown takes the wait label down itself
    Unload,
  };
  // The wait label while the screen loads.
  enum class Wait {
    None,
    Show,           // shown with its text as it is, the menu repainted
    ShowNoRepaint,  // shown, nothing repainted
    Text,           // text set first, the menu repainted
    TextLabelOnly,  // text set first, only the label repainted
  };
  // Failure handling of the button.
  enum class Trap {
    None,        // a failure ends the program with the standard error report
    MenuError,   // "Menu Error Number ..." and the end of the program
    Reports1099  // an unloaded screen is passed over; other failures end the click quietly
  };

  // Shows a button's screen. Returns false when the screen unloaded itself while it loaded.
  using Opener = std::function<bool()>;

  // One row of the menu's button table; most buttons keep the defaults.
  struct Button {
    const char* name = nullptr;     // control name
    const char* caption = nullptr;  // design caption
    int frame = 0;                  // index into frameCaptions()
    bool pointer = true;            // arrow-with-hourglass pointer first
    Wait wait = Wait::Show;
    const char* waitText = nullptr;  // for Wait::Text and Wait::TextLabelOnly
    Afterwards afterwards = Afterwards::Unload;
    int reportMode = -1;  // ReportMode set first; -1 for none
    Trap trap = Trap::None;
    bool usableInLockDown = false;
    Opener open;  // empty while the button's screen is not part of the program
  };

  // The 23 screen buttons in frame order (Exit is apart: it opens nothing).
  static const std::vector<Button>& buttons();
  // The caption of each frame; the version frame's is set at load.
  static const std::vector<QString>& frameCaptions();

  // Stands a screen opener in for a button's own (an empty one puts the button's own back).
  // A button is usable only while it has an opener; the choice takes effect when the menu is
  // next built. Tests drive buttons whose screens are not part of the program this way.
  static void replaceOpener(const QString& button, Opener opener);

  static QString caption(const QString& companyName);
  static QString versionCaption();
  static QString menuErrorMessage(int errorNumber);

  static constexpr const char* WaitText = "Loading Please Wait";
  static constexpr const char* ReportsWaitText = "Sorting Data for Reports";
  static constexpr int UnloadedWhileLoading = 364;

  // The frames a menu is built of: one group box a caption ("Frame1", ...) on the menu, the
  // wait label in the messages frame (hidden until a screen is being opened; in waitFace at 18
  // points, the menu's own face when waitFace is empty), the two boxed support labels in the
  // support frame, and in each other frame a grid for its buttons.
  struct Frames {
    std::vector<QGroupBox*> boxes;
    std::vector<QGridLayout*> grids;  // none for the messages and the support frame
    QLabel* waitLabel = nullptr;
    QLabel* supportLabel = nullptr;
    QLabel* supportContactLabel = nullptr;
    int twoColumns = -1;      // the frame whose buttons stand in columns of three
    std::vector<int> placed;  // the controls placed in each frame so far

    // Puts a button in its frame below those placed before, at the menus' button height.
    void placeButton(QPushButton* button, int frame);
    // Puts another control in its frame below those placed before.
    void place(QWidget* control, int frame);
    // Lays the frames out on the menu in two rows of three, each row given by frame.
    void arrange(QWidget* menu, const std::array<int, 3>& top,
                 const std::array<int, 3>& bottom) const;
  };
  static Frames buildFrames(QWidget* menu, const std::vector<QString>& captions, int messages,
                            int support, const QString& waitFace);
  // The same for a menu with the members every menu has, which it sets: the version frame,
  // the wait label and the two support labels.
  template <class Menu>
  static Frames buildMenuFrames(Menu& menu, const std::vector<QString>& captions, int messages,
                                int support, int version, const QString& waitFace) {
    Frames f = buildFrames(&menu, captions, messages, support, waitFace);
    menu.versionFrame = f.boxes[static_cast<std::size_t>(version)];
    menu.waitLabel = f.waitLabel;
    menu.supportLabel = f.supportLabel;
    menu.supportContactLabel = f.supportContactLabel;
    return f;
  }

  QvMenu();

  QPushButton* button(const QString& name) const;

  QLabel* waitLabel;            // the wait label
  QLabel* supportLabel;         // support contact
  QLabel* supportContactLabel;  // support contact
  QGroupBox* versionFrame;
  QPushButton* exitButton;  // Exit

  // What the menu keeps while it is loaded.
  const MenuStartUpResult& startUp() const { return startUp_; }

  void Command6_Click();

  // The wait label, for the screens the menu opens: hidden once they are up; hidden with its
  // first text back when their opening failed.
  void hideWaitLabel();
  void resetWaitLabel();

 protected:
  void load() override;
  // The main menu's window box is its Exit: the end of the program.
  void exitByWindowBox() override;

 private:
  void buttonClick(const Button& spec);
  void lockDown();
  // The disk was full at start-up: only Exit is offered, and the user is told why.
  void closeDown();
  // Only Exit and the named buttons stay usable (those whose screens exist).
  void offerOnly(const QStringList& names);
  static Opener openerOf(const Button& spec);

  std::map<QString, QPushButton*> buttons_;
  MenuStartUpResult startUp_;
};

}  // namespace qv::shell
