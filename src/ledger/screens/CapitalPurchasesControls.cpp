/*
 * Makes the widgets of the capital purchase and sale screen, stacks them in one column and ties
 * their signals to the screen's handlers. buildControls runs the build steps in a fixed order: the
 * review panel comes before the entry panel because it sizes the button lists that both then fill.
 * connectButtons works on those filled lists, so it has to run after buildControls. The date box
 * handlers share typedDate_, dateTyped_ and DateReplaced, through which a typed text that is no
 * date is remembered after the box has been left. Figures and captions sit in vectors whose
 * positions carry meaning, with null entries where a number has no control.
 */
#include "ledger/screens/CapitalPurchases.h"

#include "ledger/screens/CapitalPurchasesText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <cmath>

#include "ledger/CapitalAssetDetails.h"
#include "ledger/CapitalPosting.h"
#include "ledger/LedgerText.h"
#include "ledger/screens/BankingScreenSupport.h"
#include "ledger/screens/Transactions.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/HandlerGuard.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/SixDigitDateEntry.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/CompanyContext.h"
#include "shell/Module1.h"
#include "shell/ProgramState.h"
#include "shell/TypedAmount.h"

// The capital screen's controls: the header, the cash frame, the review, entry and notes panels
// and the asset frame, and the buttons wired to their handlers.

namespace qv::ledger {

using qv::db::Value;
using qv::forms::makeControl;

using namespace capital_text;

namespace c = capital;

// --- building the screen ---------------------------------------------------------------

void CapitalPurchases::buildControls() {
  // Header, entry area, cash area and the frames all go into one vertical layout. A hidden widget
  // takes no room in a Qt layout, so showing one part and hiding another makes them appear in the
  // same place.
  auto* layout = new QVBoxLayout(this);
  tabStrip = makeControl<qv::forms::TabStrip>(this, QStringLiteral("SSTab1"));
  // The order of the captions is a contract: a page's position on the strip is cast straight to
  // CapitalTab below, so adding or moving a caption means changing that enum in step.
  for (const char* caption : {"Assets Purchased", "Assets Traded", "Loans Used", "Refinanced Loans",
                              "Income/Expense Items ", "Assets Sold", "Cash", "Summary and Update"})
    tabStrip->addPage(QString::fromLatin1(caption));
  // Its pages are views of one entry: the arrows change the page at once, passing over the
  // pages that do not open for the kind of entry (a sale's page during a purchase).
  tabStrip->setArrowsChoose(true);
  // The function holds the screen rather than a copy of Kind, so each call judges the tab by the
  // kind chosen at that moment and nothing has to be set again when the user switches between
  // purchase and sale.
  tabStrip->setKeysPassOver(
      [this](int tab) { return !CapitalTabOpens(static_cast<CapitalTab>(tab), Kind); });
  // A bar of tab headers only: the controls below are shown and hidden by its Click.
  tabStrip->setMaximumHeight(tabStrip->tabBar()->sizeHint().height() + 4);
  // The height is capped at what the tab bar asks for plus 4 pixels, so the strip's empty pages
  // claim no space above the header.
  layout->addWidget(tabStrip);
  layout->addWidget(buildHeader());
  tabHelpLabel = makeControl<QLabel>(this, QStringLiteral("Label2"));
  tabHelpLabel->setWordWrap(true);
  tabHelpLabel->setAlignment(Qt::AlignHCenter);
  layout->addWidget(tabHelpLabel);
  entryArea_ = buildEntryArea();
  cashArea_ = buildCashFrame();
  layout->addWidget(entryArea_);
  layout->addWidget(cashArea_);
  reviewFrame = buildReviewPanel();
  summaryFrame = buildEntryPanel();
  notesFrame = buildNotesPanel();
  // The wait frame is made here directly, with a single label for its text, and starts hidden like
  // the summary, notes and asset frames. The review frame is the one frame the build steps leave
  // unhidden.
  waitFrame = makeControl<QGroupBox>(this, QStringLiteral("Frame5"));
  auto* wait = new QVBoxLayout(waitFrame);
  waitLabel = makeControl<QLabel>(waitFrame, QStringLiteral("Label24"));
  wait->addWidget(waitLabel);
  waitFrame->setVisible(false);
  assetFrame = buildAssetFrame();
  for (QWidget* w : std::initializer_list<QWidget*>{reviewFrame, summaryFrame, notesFrame,
                                                    waitFrame, assetFrame})
    layout->addWidget(w);
  // The stretch takes up the spare height at the bottom, so the visible parts stay together at the
  // top when others are hidden.
  layout->addStretch(1);
  // This box is a holder for text rather than something to type in: it is hidden and never added
  // to the layout, so it has no place on the screen if it is ever made visible.
  transactionNumberBox = makeControl<qv::forms::TextBox>(this, QStringLiteral("TransNumber"));
  transactionNumberBox->setVisible(false);
  // Tall enough for the summary with its ten asset lines and its help text.
  resize(1000, 800);
}

// Lays out two pairs of columns, label and box: the date and check number in columns 0 and 1, the
// name and address lines in columns 2 and 3.
QWidget* CapitalPurchases::buildHeader() {
  auto* box = new QWidget(this);
  auto* grid = new QGridLayout(box);
  // The label goes in the given column and the box in the next one. With a null label that cell
  // stays empty, as for the second and third address lines, or free for a label placed by hand.
  auto field = [&](const char* name, const char* label, int row, int col) {
    auto* t = makeControl<qv::forms::TextBox>(box, QString::fromLatin1(name));
    // This screen handles no keys and keeps an emptied name or address empty.
    t->setMovesOnEnter(false);
    t->setBlankWhenEmptied(false);
    if (label)
      grid->addWidget(makeControl<QLabel>(box, QString(), QString::fromLatin1(label)), row, col);
    grid->addWidget(t, row, col + 1);
    return t;
  };
  dateBox = field("Text1", "Date", 0, 0);
  // The check number label is kept in a member, unlike the other header labels, so it is made by
  // hand. It takes cell (1, 0), and the field call with a null label then puts the box beside it
  // in (1, 1).
  checkNumberLabel =
      makeControl<QLabel>(box, QStringLiteral("Label3"), QStringLiteral("Check Number"));
  grid->addWidget(checkNumberLabel, 1, 0);
  checkNumberBox = field("Text6", nullptr, 1, 0);
  nameBox = field("Text2", "Name", 0, 2);
  address1Box = field("Text3", "Address", 1, 2);
  address2Box = field("Text4", nullptr, 2, 2);
  cityStateZipBox = field("Text5", nullptr, 3, 2);
  for (auto* t : {nameBox, address1Box, address2Box, cityStateZipBox, checkNumberBox})
    t->setMaxLength(30);
  cityStateZipBox->setSelectAllOnFocus(false);
  qv::forms::SixDigitDateEntry::attach(dateBox);
  // textEdited comes from the user's typing and not from setText, so a date filled in by code is
  // not taken for a typed one. The raw text is saved because the box may show another date by the
  // time it is left. Typing again clears an earlier replacement.
  connect(dateBox, &QLineEdit::textEdited, this, [this](const QString& typed) {
    typedDate_ = typed;
    dateTyped_ = true;
    DateReplaced = false;
  });
  connect(dateBox, &qv::forms::TextBox::lostFocus, this, [this] {
    // The text counts as replaced when neither the six digit reader nor ReadCapitalDate accepts
    // it. The saved text is tested, not the box's own, which may already hold the fallback date
    // and would then pass.
    if (dateTyped_ && !qv::forms::SixDigitDateEntry::read(typedDate_) &&
        !ReadCapitalDate(typedDate_))
      DateReplaced = true;
    // Cleared on leaving, so passing through the box again without typing does not judge the old
    // text a second time. DateReplaced itself stays set until something new is typed here or other
    // code resets it.
    dateTyped_ = false;
  });
  connect(checkNumberBox, &qv::forms::TextBox::lostFocus, this, [this] {
    // Upper case comes before the cut because it can lengthen a text: 30 characters with one "ß"
    // become 31, since that letter turns into "SS". Cutting first would let the result pass the
    // limit of 30.
    checkNumberBox->setText(qv::shell::CleanEntryText(checkNumberBox->text().toUpper().left(30)));
  });
  return box;
}

// Builds the area of the Cash tab: the choice of purchase or sale on the left, the paying account
// with its amount, the receipts and the check option on the right.
QWidget* CapitalPurchases::buildCashFrame() {
  auto* box = new QWidget(this);
  auto* layout = new QGridLayout(box);
  purchaseOrSaleFrame = makeControl<QGroupBox>(box, QStringLiteral("Frame4"),
                                               QStringLiteral("Capital Purchase or Sale"));
  auto* options = new QVBoxLayout(purchaseOrSaleFrame);
  purchaseOption = makeControl<QRadioButton>(purchaseOrSaleFrame, QStringLiteral("Option1"),
                                             QStringLiteral("Capital Purchase"));
  saleOption = makeControl<QRadioButton>(purchaseOrSaleFrame, QStringLiteral("Option2"),
                                         QStringLiteral("Capital Sale"));
  options->addWidget(purchaseOption);
  options->addWidget(saleOption);
  layout->addWidget(purchaseOrSaleFrame, 0, 0, 3, 1);
  // The null in the middle keeps each vector position equal to the number in the control's name,
  // so position 2 is Label4 number 2. A loop over this vector has to pass over the null.
  cashAccountLabels = {makeControl<QLabel>(box, qv::forms::arrayName(QStringLiteral("Label4"), 0),
                                           QStringLiteral("Cash Account Used for Payment")),
                       nullptr,
                       makeControl<QLabel>(box, qv::forms::arrayName(QStringLiteral("Label4"), 2),
                                           QStringLiteral("Receipts from Sales"))};
  cashAccountCombos = {
      makeControl<QComboBox>(box, qv::forms::arrayName(QStringLiteral("Combo1"), 0))};
  amountLabel = makeControl<QLabel>(box, QStringLiteral("Label5"), QStringLiteral("Amount"));
  amountBox = makeControl<qv::forms::TextBox>(box, QStringLiteral("Text7"));
  receiptsBox = makeControl<qv::forms::TextBox>(box, QStringLiteral("Text12"));
  printCheckCheck =
      makeControl<QCheckBox>(box, QStringLiteral("Check2"), QStringLiteral("Print Check"));
  layout->addWidget(cashAccountLabels[0], 0, 1);
  layout->addWidget(cashAccountCombos[0], 0, 2);
  layout->addWidget(amountLabel, 1, 1);
  layout->addWidget(amountBox, 1, 2);
  layout->addWidget(cashAccountLabels[2], 2, 1);
  layout->addWidget(receiptsBox, 2, 2);
  layout->addWidget(printCheckCheck, 3, 2);
  for (auto [t, name] :
       {std::pair{amountBox, "Amount"}, std::pair{receiptsBox, "Receipts from Sales"}}) {
    t->setMovesOnEnter(false);
    // What the amount rule refuses ("abc", "12abc", "1e308") is told once, and the box takes
    // back what it held; an empty box stays empty.
    const QString label = QString::fromLatin1(name);
    t->setRefusal(qv::forms::TextBox::Kind::Amount, qv::shell::AmountBoxRule(label));
    // On leaving, the text is rewritten in the screen's amount format only if it reads as an
    // amount and is also written as a figure; otherwise it stays as it stands. The label is
    // captured by value because the loop's own copy is gone when the signal comes.
    connect(t, &qv::forms::TextBox::lostFocus, this, [t, label] {
      const qv::shell::AmountReading reading = qv::shell::ReadTypedAmount(t->text(), label);
      if (reading && qv::shell::WrittenAsFigure(t->text()))
        t->setText(CapitalAmountText(*reading.figure));
    });
  }
  // The check runs as the box gains focus, so the message comes before an amount is typed. An
  // index of -1 means no account is chosen; any chosen account, the first at index 0 included,
  // lets the user go on.
  connect(amountBox, &qv::forms::TextBox::gotFocus, this, [this] {
    if (cashAccountCombos[0]->currentIndex() >= 0) return;
    qv::forms::msgBox(
        QStringLiteral("You must select a cash account before you can enter an amount"));
    cashAccountCombos[0]->setFocus();
  });
  // The two buttons share a parent, so Qt unchecks one when the other is checked and both send
  // toggled. The test of the flag lets only the newly checked one act. The other button is handed
  // over so that it can be chosen again if the user keeps the entry. Checking a button from code
  // sends toggled too.
  connect(purchaseOption, &QRadioButton::toggled, this, [this](bool on) {
    if (on && kindChangeAgreed(saleOption)) Option1_Click();
  });
  connect(saleOption, &QRadioButton::toggled, this, [this](bool on) {
    if (on && kindChangeAgreed(purchaseOption)) Option2_Click();
  });
  return box;
}

// Adds a column of the seven buttons to a panel and returns them in the order Add, Edit, Update,
// Cancel, Delete, Note, Exit. Callers hand them out by position, so a change of this order must be
// made in both panel builders as well. The item number becomes part of each button's name.
std::vector<QPushButton*> CapitalPurchases::buttonRow(QWidget* panel, int item) {
  auto* column = new QVBoxLayout;
  std::vector<QPushButton*> row;
  const std::pair<const char*, const char*> buttons[] = {
      {"cAdd", "&Add"},       {"cEdit", "&Edit"}, {"cUpdate", "&Update"}, {"cCancel", "&Cancel"},
      {"cDelete", "&Delete"}, {"cNote", "&Note"}, {"cExit", "E&xit"}};
  for (const auto& [name, caption] : buttons) {
    auto* b = makeControl<QPushButton>(panel, qv::forms::arrayName(QString::fromLatin1(name), item),
                                       QString::fromLatin1(caption));
    column->addWidget(b);
    row.push_back(b);
  }
  column->addStretch(1);
  // The cast is not checked at run time: the panel must already have a box layout, as the
  // horizontal ones of the review and entry frames are. A grid layout here would be undefined
  // behaviour.
  static_cast<QBoxLayout*>(panel->layout())->addLayout(column);
  return row;
}

QGroupBox* CapitalPurchases::buildReviewPanel() {
  auto* frame = makeControl<QGroupBox>(this, QStringLiteral("Frame1"),
                                       QStringLiteral("Review or Delete a Transaction"));
  auto* layout = new QHBoxLayout(frame);
  reviewData = new qv::forms::DataControl(this);
  reviewData->setObjectName(QStringLiteral("Data4"));
  reviewGrid = makeControl<qv::forms::DbGrid>(frame, QStringLiteral("DBGrid1"));
  layout->addWidget(reviewGrid, 1);
  const auto row = buttonRow(frame, 0);
  // Each button list gets two places, 0 for the review panel and 1 for the entry panel. Because
  // assign replaces what a list held, running this after the entry panel was built would wipe that
  // panel's buttons.
  for (auto* list : {&addButtons, &editButtons, &updateButtons, &cancelButtons, &deleteButtons,
                     &noteButtons, &exitButtons})
    list->assign(2, nullptr);
  // Deals the returned buttons out by position: row[0] goes to addButtons[0], row[1] to
  // editButtons[0], and so on to row[6] in exitButtons[0].
  for (size_t i = 0; i < row.size(); ++i)
    (*std::array{&addButtons, &editButtons, &updateButtons, &cancelButtons, &deleteButtons,
                 &noteButtons, &exitButtons}[i])[0] = row[i];
  return frame;
}

// Builds the summary as one grid beside the buttons: figures in rows 0 to 7, headings in row 8,
// asset lines from row 9, totals in row 19, the balance in row 20, help in row 21 and problems in
// row 22. The fixed rows from 19 on leave room for ten asset lines, so a larger RowCount would run
// into the totals.
QGroupBox* CapitalPurchases::buildEntryPanel() {
  auto* frame = makeControl<QGroupBox>(this, QStringLiteral("Frame2"), QStringLiteral("."));
  auto* layout = new QHBoxLayout(frame);
  auto* summary = new QGridLayout;
  layout->addLayout(summary, 1);
  auto label = [&](const QString& name, const QString& caption, int r, int col) {
    auto* l = makeControl<QLabel>(frame, name, caption);
    summary->addWidget(l, r, col);
    return l;
  };
  auto arr = [](const char* name, int i) {
    return qv::forms::arrayName(QString::fromLatin1(name), i);
  };
  // Rows 0 and 1 are followed by row 3 because row 2 is left for Net Paid, whose caption is a
  // member of its own.
  cashCaptions = {label(arr("Label8", 0), QStringLiteral("Cash Paid"), 0, 0),
                  label(arr("Label8", 1), QStringLiteral("Cash Received"), 1, 0),
                  label(arr("Label8", 2), QStringLiteral("Borrowed"), 3, 0),
                  label(arr("Label8", 3), QStringLiteral("Less Refinanced"), 4, 0),
                  label(arr("Label8", 4), QStringLiteral("+ Net Loan"), 5, 0)};
  cashPaidLabel = label(QStringLiteral("Label9"), QStringLiteral("0.00"), 0, 1);
  cashReceivedLabel = label(QStringLiteral("Label10"), QStringLiteral("0.00"), 1, 1);
  netPaidCaption = label(QStringLiteral("Label11"), QStringLiteral("Net Paid"), 2, 0);
  netPaidLabel = label(QStringLiteral("Label12"), QStringLiteral("0.00"), 2, 1);
  loanFigureLabels = {label(arr("Label13", 0), QStringLiteral("0.00"), 3, 1),
                      label(arr("Label13", 1), QStringLiteral("0.00"), 4, 1),
                      label(arr("Label13", 2), QStringLiteral("0.00"), 5, 1)};
  // Three arrays read side by side, one entry per caption. Position and place differ: number 6,
  // "Tax Basis", goes to row 7, while number 7, "Assets Traded", goes to row 6 above it. The
  // figures added below use the same rows in column 3.
  const char* captions14[] = {"Assets Sold", "Tax Basis of Sold", "+ Gain",    "Income",
                              "- Expense",   "+ Net Change",      "Tax Basis", "Assets Traded",
                              "Totals",      "To Balance"};
  const int rows14[] = {0, 1, 2, 3, 4, 5, 7, 6, 19, 20};
  const int cols14[] = {2, 2, 2, 4, 4, 4, 2, 2, 0, 0};
  for (int i = 0; i < 10; ++i)
    summaryCaptions.push_back(
        label(arr("Label14", i), QString::fromLatin1(captions14[i]), rows14[i], cols14[i]));
  saleFigureLabels = {label(arr("Label15", 0), QStringLiteral("0.00"), 0, 3),
                      label(arr("Label15", 1), QStringLiteral("0.00"), 1, 3),
                      label(arr("Label15", 2), QStringLiteral("0.00"), 2, 3)};
  incomeFigureLabels = {label(arr("Label16", 0), QStringLiteral("0.00"), 3, 5),
                        label(arr("Label16", 1), QStringLiteral("0.00"), 4, 5),
                        label(arr("Label16", 2), QStringLiteral("0.00"), 5, 5)};
  assetsTradedLabel = label(QStringLiteral("Label22"), QStringLiteral("0.00"), 6, 3);
  taxBasisLabel = label(QStringLiteral("Label17"), QStringLiteral("0.00"), 7, 3);
  assetHeadingLabels = {label(arr("Label23", 0), QStringLiteral("Assets Purchased"), 8, 0),
                        label(arr("Label23", 1), QStringLiteral("Market Value"), 8, 1),
                        label(arr("Label23", 2), QStringLiteral("Tax Value(Basis)"), 8, 2)};
  // Position 0 belongs to no asset line, so that position i is line i. Names and basis boxes hold
  // null there, while the market values use it for the total in row 19.
  assetNameLabels.push_back(nullptr);
  marketValueLabels.push_back(label(arr("Label19", 0), QStringLiteral("0.00"), 19, 1));
  taxBasisBoxes.push_back(nullptr);
  for (int i = 1; i <= c::RowCount; ++i) {
    assetNameLabels.push_back(label(arr("Label18", i), Blank, 8 + i, 0));
    marketValueLabels.push_back(label(arr("Label19", i), QStringLiteral("0.00"), 8 + i, 1));
    marketValueLabels.back()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* t = makeControl<qv::forms::TextBox>(frame, arr("Text11", i));
    t->setMovesOnEnter(false);
    t->setMaximumWidth(120);
    summary->addWidget(t, 8 + i, 2);
    // What the amount rule refuses is told once, and the box takes back what it held.
    t->setRefusal(qv::forms::TextBox::Kind::Amount, [i](const QString& text) {
      return lineCellRefusal(text, i, QStringLiteral("Tax Value(Basis)"), CellRule::Amount);
    });
    connect(t, &qv::forms::TextBox::lostFocus, this, [this] { basisLeft(); });
    taxBasisBoxes.push_back(t);
  }
  // Box 0 stands in the Totals row and box 1 in the To Balance row. Both are read-only, so their
  // text comes from code.
  basisTotalBoxes = {makeControl<qv::forms::TextBox>(frame, arr("Text13", 0)),
                     makeControl<qv::forms::TextBox>(frame, arr("Text13", 1))};
  for (auto* t : basisTotalBoxes) {
    t->setReadOnly(true);
    t->setMaximumWidth(120);
  }
  summary->addWidget(basisTotalBoxes[0], 19, 2);
  summary->addWidget(basisTotalBoxes[1], 20, 2);
  // textChanged is needed here, as textEdited stays silent when code sets the text. Setting the
  // same text again sends no signal, so the balance is not worked out anew for an unchanged total.
  connect(basisTotalBoxes[0], &QLineEdit::textChanged, this, [this] { toBalanceChanged(); });
  summaryHelpLabel = label(QStringLiteral("Label20"), QString(), 21, 0);
  // The helper has already put the label in a single cell; adding it again moves it to a span of
  // all six columns, which gives the wrapped text its width. The problems label below is treated
  // the same way.
  summary->addWidget(summaryHelpLabel, 21, 0, 1, 6);
  summaryHelpLabel->setWordWrap(true);
  // What kept the summary from being whole; the Update refuses while it shows anything.
  summaryProblemsLabel = label(QStringLiteral("SummaryProblems"), QString(), 22, 0);
  summary->addWidget(summaryProblemsLabel, 22, 0, 1, 6);
  summaryProblemsLabel->setWordWrap(true);
  summaryProblemsLabel->setStyleSheet(QStringLiteral("color: rgb(160,0,0);"));
  // Fills place 1 of the lists, which must already hold two entries; indexing an empty vector
  // would be undefined behaviour.
  const auto row = buttonRow(frame, 1);
  for (size_t i = 0; i < row.size(); ++i)
    (*std::array{&addButtons, &editButtons, &updateButtons, &cancelButtons, &deleteButtons,
                 &noteButtons, &exitButtons}[i])[1] = row[i];
  frame->setVisible(false);
  return frame;
}

QGroupBox* CapitalPurchases::buildNotesPanel() {
  auto* frame = makeControl<QGroupBox>(this, QStringLiteral("Frame3"),
                                       QStringLiteral("Attach your own notes to a transaction"));
  auto* layout = new QVBoxLayout(frame);
  notesDoneButton =
      makeControl<QPushButton>(frame, QStringLiteral("cDone"), QStringLiteral("&Done"));
  noteBox = makeControl<qv::forms::TextBox>(frame, QStringLiteral("TNoteText"));
  noteBox->setMovesOnEnter(false);
  // Typing and pasting stop at 255 characters, so a longer note is cut here and not when it is
  // stored.
  noteBox->setMaxLength(255);
  layout->addWidget(notesDoneButton, 0, Qt::AlignLeft);
  layout->addWidget(noteBox);
  frame->setVisible(false);
  return frame;
}

QGroupBox* CapitalPurchases::buildAssetFrame() {
  auto* frame = makeControl<QGroupBox>(
      this, QStringLiteral("Frame6"),
      QStringLiteral("Enter any information you want to record.  Click OK when you are done."));
  auto* layout = new QGridLayout(frame);
  // Twelve boxes are made, but only the first four are laid out, grey and read-only, across the
  // top row. The other eight are hidden and have no place in the grid; they remain reachable as
  // positions 4 to 11.
  for (int i = 0; i < 12; ++i) {
    auto* t =
        makeControl<qv::forms::TextBox>(frame, qv::forms::arrayName(QStringLiteral("Text14"), i));
    t->setMovesOnEnter(false);
    if (i < 4) {
      t->setReadOnly(true);
      t->setStyleSheet(QStringLiteral("background-color: rgb(192,192,192);"));
      layout->addWidget(t, 0, i);
    } else {
      t->setVisible(false);
    }
    assetKeyBoxes.push_back(t);
  }
  const char* labels[] = {"The In-Service Date", "Model", "Serial", "Model Year"};
  for (int i = 0; i < 4; ++i) {
    assetDetailLabels.push_back(makeControl<QLabel>(
        frame, qv::forms::arrayName(QStringLiteral("Label25"), i), QString::fromLatin1(labels[i])));
    auto* t =
        makeControl<qv::forms::TextBox>(frame, qv::forms::arrayName(QStringLiteral("Text15"), i));
    t->setMovesOnEnter(false);
    layout->addWidget(assetDetailLabels.back(), 1 + i, 0);
    layout->addWidget(t, 1 + i, 1, 1, 2);
    // Leaving any of the four detail boxes runs the date check, not just leaving the date box at
    // position 0.
    connect(t, &qv::forms::TextBox::lostFocus, this, [this] { checkAssetDate(); });
    assetDetailBoxes.push_back(t);
  }
  // An in-service date that is no date is told once and the box takes back what it held.
  assetDetailBoxes[0]->setDateRefusal([](const QString& text) {
    return ReadCapitalDate(text) || qv::forms::SixDigitDateEntry::read(text);
  });
  sameCheck = makeControl<QCheckBox>(frame, QStringLiteral("Check1"), QStringLiteral("Same"));
  sameCheck->setVisible(false);
  assetOkButton = makeControl<QPushButton>(frame, QStringLiteral("cOK"), QStringLiteral("&OK"));
  layout->addWidget(assetOkButton, 5, 3);
  frame->setVisible(false);
  return frame;
}

// Gives both panels' buttons the same handlers. The lists must be filled by then, since the
// connections are made for the buttons found in them.
void CapitalPurchases::connectButtons() {
  // The position of the clicked button is dropped, so a handler is not told which panel the click
  // came from and has to go by the screen's state.
  auto each = [this](std::vector<QPushButton*>& buttons, void (CapitalPurchases::*handler)()) {
    qv::forms::onArrayClick<QPushButton>(buttons, this,
                                         [this, handler](int) { (this->*handler)(); });
  };
  each(addButtons, &CapitalPurchases::cAdd_Click);
  each(editButtons, &CapitalPurchases::cEdit_Click);
  each(updateButtons, &CapitalPurchases::cUpdate_Click);
  each(cancelButtons, &CapitalPurchases::cCancel_Click);
  each(deleteButtons, &CapitalPurchases::cDelete_Click);
  each(noteButtons, &CapitalPurchases::cNote_Click);
  each(exitButtons, &CapitalPurchases::cExit_Click);
  connect(notesDoneButton, &QPushButton::clicked, this, [this] { cDone_Click(); });
  connect(assetOkButton, &QPushButton::clicked, this, [this] { cOK_Click(); });
  connect(tabStrip, &qv::forms::TabStrip::Click, this,
          [this](int previous) { SSTab1_Click(previous); });
  connect(reviewGrid, &qv::forms::DbGrid::RowColChange, this, [this] {
    // Another stored transaction chosen in the review list; not while an entry or the asset
    // details are open.
    if (CapitalPanelMode == 1 && !assetFrame->isVisible() && !CapitalLoading)
      LoadCapitalTransaction();
  });
}

}  // namespace qv::ledger
