#include <QPushButton>

#include "ledger/Transactions.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/NumericFieldFormat.h"
#include "platform/forms/SixDigitDateEntry.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/Module1.h"
#include "shell/ProgramState.h"

namespace qv::ledger {

namespace {

// Text boxes of the header: an emptied box keeps one blank, at most 30 characters, and no
// apostrophe or leading blank reaches the books.
void cleanTextBox(qv::forms::TextBox* box) {
  QString text = box->text();
  if (text.isEmpty()) text = QStringLiteral(" ");
  if (text.size() > 30) text = text.left(30);
  qv::shell::CleanEntryText(text);
  box->setText(qv::shell::state().CleanedText);
}

}  // namespace

void Transactions::buildHeaderFields() {
  qv::forms::SixDigitDateSettings date;
  date.fallback = [this] { return LastEntryDate; };
  qv::forms::SixDigitDateEntry::attach(Text1, date);

  qv::forms::NumericFieldSettings amount;
  amount.round = [](const QString& text) { return qv::shell::RoundCents(text); };
  amount.format = QStringLiteral("#0.00 ");
  amount.then = [this] { ShowToBalance(); };
  qv::forms::NumericFieldFormat::attach(TextpAmount, amount);

  for (qv::forms::TextBox* box :
       {Text7, TextpName, TextpAddress1, TextpAddress2, TextpCSZ, TextpMemo}) {
    box->setSelectAllOnFocus(true);
    connect(box, &qv::forms::TextBox::lostFocus, this, [box] {
      if (box->isEnabled()) cleanTextBox(box);
    });
  }
  // The check number is proposed each time the reference is entered during a Purchases Add.
  connect(Text7, &qv::forms::TextBox::gotFocus, this, [this] {
    if (SSTab1->Tab() == tabs::Purchases && qv::shell::state().TransactionAddMode) {
      Text7->setText(QString::number(LastCheckNumber + 1));
      Text7->selectAll();
    }
  });
  connect(tNote, &qv::forms::TextBox::lostFocus, this, [this] {
    if (cOk->isVisible()) cOk_Click();
  });
}

}  // namespace qv::ledger
