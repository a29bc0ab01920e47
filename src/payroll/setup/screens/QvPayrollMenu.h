#pragma once

#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "payroll/setup/PayrollStartUp.h"
#include "platform/forms/Form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace qv::payroll {

// The payroll menu: the hub of the payroll side. Every load brings the company's payroll
// databases up to date (PayrollStartUp) and turns PayrollMode on; every button shows its
// screen and unloads the menu, and every payroll screen returns by showing it, so the menu
// loads anew after each screen. Its two ways out turn PayrollMode off and add the tax-table
// liability groups to the books first.
class QvPayrollMenu : public qv::forms::Form {
  Q_OBJECT

 public:
  enum Frame { Setup, Messages, Reports, Everyday, Support, VersionFrame };

  // Shows a button's screen (loading any screen it needs hidden first). Returns false when
  // the screen unloaded itself while it loaded.
  using Opener = std::function<bool()>;

  struct Button {
    const char* name;
    const char* caption;
    Frame frame;
  };
  // The sixteen screen buttons; the two ways out are apart.
  static const std::vector<Button>& buttons();
  static const std::vector<QString>& frameCaptions();

  // Gives a button its screen. A button is usable only while it has one; the choice takes
  // effect when the menu is next built.
  static void setOpener(const QString& button, Opener opener);

  static QString caption(const QString& company);
  static QString versionCaption();
  static constexpr const char* VersionText = "2007.25.01";
  static constexpr const char* WaitText = "Loading Please Wait";

  QvPayrollMenu();

  QPushButton* button(const QString& name) const;

  QLabel* waitLabel;            // the wait label
  QLabel* supportLabel;         // support address
  QLabel* supportContactLabel;  // support phone and e-mail
  QGroupBox* versionFrame;
  QPushButton* accountingButton;  // back to the accounting side
  QPushButton* exitButton;        // out of the program
  QCheckBox* h2aModeBox;          // the program-wide H-2A worker support

  const PayrollPaths& paths() const { return paths_; }

  void Command10_Click();
  void Command6_Click();

 protected:
  void load() override;
  void exitByWindowBox() override;

 private:
  bool startUp();
  void runH2ASteps();
  void buttonClick(const QString& name);
  void h2aModeChanged(bool on);
  void leavePayroll();

  std::map<QString, QPushButton*> buttons_;
  PayrollPaths paths_;
};

}  // namespace qv::payroll
