#pragma once

#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "ledger/TabPresentation.h"
#include "platform/basic/MsgBox.h"

// The shapes the ledger rules share with the transaction screen: its tabs, one line of its
// distribution grid, the snapshot the balance check takes, and the way a rule asks the user.
namespace qv::ledger {

// Line break inside a message: a carriage return alone.
inline const QString CR = QStringLiteral("\r");

// One row of the distribution grid Grid1 (grid row r is element r - 1 of a DistributionLines;
// the heading row is not kept). The cells are texts as the grid holds them, read as numbers by
// the text-to-number rule where a rule needs a number.
struct DistributionLine {
  QString Entity;      // column 0
  QString Account;     // column 1
  QString Enterprise;  // column 2
  QString Group;       // column 3
  QString Units;       // column 4
  QString Weights;     // column 5
  QString Amount;      // column 6
  QString Percent;     // column 7 "% or Flat"
  QString Balance;     // column 8: "Yes" on the line that takes what is left
  QString Side;        // column 9: normal side of the line account, filled when written
  QString Comment;     // column 10

  // The cell of a grid column 0 to 10 (std::out_of_range otherwise), for the screen's mapping.
  QString& cell(int column);
  const QString& cell(int column) const;

  friend bool operator==(const DistributionLine&, const DistributionLine&) = default;
};
using DistributionLines = std::vector<DistributionLine>;

// Columns 0 to 6 of one line as the balance check found it.
using SnapshotRow = std::array<QString, 7>;
// One row per line, in grid order (grid row r is element r - 1).
using LineSnapshot = std::vector<SnapshotRow>;

// Asks or tells the user; the screen passes qv::forms::msgBox, tests a recorder.
using PromptFn = std::function<qv::forms::Answer(const QString& text, qv::forms::Buttons buttons,
                                                 qv::forms::Icon icon, const QString& title,
                                                 qv::forms::DefaultButton defaultButton)>;

}  // namespace qv::ledger
