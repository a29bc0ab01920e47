#pragma once

#include <QString>
#include <array>
#include <optional>

namespace qv::payroll {

// The employer information of a company (the one EmployerInfo row of its payroll database)
// as the employer screen's boxes hold it, with the rules the screen runs on it: loading,
// the EIN tests, and the checks and normalisation of Update with the composed mailing lines.
class EmployerInfoRecord {
 public:
  // One name-and-address block: 0 the employer, 1 who receives the annual filing
  // instructions (the N fields), 2 who receives notifications about problems (the A fields).
  struct Block {
    QString name, location, delivery, city, state, zip, zipExtension;
  };
  // The boxes of the screen.
  struct Boxes {
    int agentChoice = -1;  // -1 none, 0 " ", 1 "1 - 2678 Agent", 2 "2 - Common Pay Master"
    QString agentEIN, employerEIN, otherEIN;
    bool terminating = false;
    std::array<Block, 3> blocks;
    QString employmentCode;  // the box's text
    QString filingState;     // ComboState(3)
    QString stateEIN;
    QString submitterEIN, pin, tlcn;
    bool resubmitting = false;
    QString contactName, contactPhone, contactExtension, contactEMail, contactFax;
    QString notification, preparer;  // the boxes' texts
  };

  // Which box a refusal sends the user to.
  enum class Box { AgentEIN, OtherEIN, EmployerEIN, SubmitterEIN, PIN };
  struct Refusal {
    QString message;
    Box box;
    int page;  // the page the box is on
  };

  // The stored row; with none every text box shows one blank and nothing is chosen.
  static Boxes load(const QString& payrollDbPath);
  // Checks and normalises the boxes in place (the normalised values are what the screen then
  // shows), and writes the row in one transaction: the first row when there is one, else a new
  // row. A refusal writes nothing.
  static std::optional<Refusal> update(const QString& payrollDbPath, Boxes& boxes);

  // The 21 prefixes no EIN can start with are refused.
  static bool W2CodeCheck(const QString& firstTwo);
  // The EIN test: nine digits with an accepted prefix; the refusal message otherwise.
  static std::optional<QString> einRefusal(const QString& ein);
  // The three mailing lines of the employer's block, the city line right below the last
  // address line given, the lines left over " ".
  static std::array<QString, 3> mailingLines(const Block& employer);
  // Cuts to a width; an empty text becomes one blank.
  static QString fitted(const QString& text, int width);
  // The agent-type items.
  static const std::array<QString, 3>& agentTypes();
};

}  // namespace qv::payroll
