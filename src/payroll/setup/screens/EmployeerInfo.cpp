/*
 * Shows and edits one company's employer and submitter details on a two-page form. The constructor
 * builds the controls and their leaving rules; load() then finds the company's files, fills the
 * lists and shows the record. Values travel as one Record::Boxes: showBoxes writes it to the
 * controls, readBoxes takes it back, and Record::update checks and stores it. shown_ keeps what
 * readBoxes gave after the last load or save, and the question on leaving rests on comparing with
 * it. In the arrays, index 0 is the employer and 1 and 2 are the submitter page's addresses;
 * stateBoxes[3] is the filing state.
 */
#include "payroll/setup/screens/EmployeerInfo.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "ledger/screens/BankingScreenSupport.h"
#include "payroll/setup/PayrollFiles.h"
#include "payroll/setup/screens/PayrollKeys.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "shell/ProgramState.h"

namespace qv::payroll {

using qv::forms::ComboBox;
using qv::forms::makeControl;
using qv::forms::TextBox;
using qv::shell::state;
using Record = EmployerInfoRecord;

namespace {

const QString kBlank = QStringLiteral(" ");

// readBoxes hands the full row text to the record, not a row number, so rewording a row here
// changes the value that Record::update receives. The same holds for the two lists below.
const QStringList kEmploymentCodes = {
    QStringLiteral("A - Agricultural"), QStringLiteral("H - Household"),
    QStringLiteral("M - Military"),     QStringLiteral("Q - Medicare Qualified Gov Employment"),
    QStringLiteral("X - Railroad"),     QStringLiteral("R - Regular (All Others)")};
const QStringList kNotifications = {QStringLiteral("1 E Mail / Internet"), QStringLiteral("2 FAX"),
                                    QStringLiteral("3 Postal Service"),
                                    QStringLiteral("4 OWRS (If Registered)")};
const QStringList kPreparers = {QStringLiteral("A Accounting Firm"),
                                QStringLiteral("L Self-Prepared"),
                                QStringLiteral("S Service Bureau"),
                                QStringLiteral("P Parent Company"), QStringLiteral("O Other")};

TextBox* textBox(QWidget* parent, const QString& name) {
  auto* box = makeControl<TextBox>(parent, name);
  // Emptied boxes are given their blank by the screen's own rules when left.
  box->setBlankWhenEmptied(false);
  return box;
}

ComboBox* comboBox(QWidget* parent, const QString& name) {
  auto* box = makeControl<ComboBox>(parent, name);
  box->setMovesOnArrows(true);
  return box;
}

// The pattern also matches an empty text, so a box can be emptied while typing; a dash, a blank or
// a letter is refused as it is typed. The box owns the validator.
void digitsOnly(TextBox* box) {
  box->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
}

// What a box does when it is left: an emptied box becomes one blank, a longer text is cut to
// the width (0: not cut), and, for names and addresses, the text is upper-cased.
void onLeaving(TextBox* box, int width, bool upperCase) {
  // The steps run in this order on a copy of the text, and the box is written only if something
  // changed. With a width of 5, "123456" becomes "12345"; an empty box becomes one blank, which
  // fits every width used here.
  QObject::connect(box, &TextBox::lostFocus, box, [box, width, upperCase] {
    QString text = box->text();
    if (text.isEmpty()) text = kBlank;
    if (width > 0 && text.size() > width) text = text.left(width);
    if (upperCase) text = text.toUpper();
    if (text != box->text()) box->setText(text);
  });
}

}  // namespace

QString EmployeerInfo::caption(const QString& company) {
  return QStringLiteral("Employeer Information for ") + company;
}

// Builds both pages without reading any data; the lists and the record come with load(). The order
// of the steps matters in places: the address boxes are made before their frames, and the tab
// order is set once all the boxes are in place.
EmployeerInfo::EmployeerInfo() {
  setObjectName(QStringLiteral("EmployeerInfo"));
  setWindowState(Qt::WindowMaximized);
  setWindowTitle(QStringLiteral("Employeer Info"));

  pages = makeControl<qv::forms::TabStrip>(this, QStringLiteral("SSTab2"));
  // The order in which the pages are added settles their numbers, which the tab handler compares
  // with EmployerPage and Update compares with the page of a refusal.
  QWidget* page0 = pages->addPage(QStringLiteral("Employer Information"));
  QWidget* page1 =
      pages->addPage(QStringLiteral("Submitter Information (Only for Magnetic Reporting)"));

  // Page 0: the employer.
  auto* frame0 = makeControl<QGroupBox>(page0, QStringLiteral("Frame2"),
                                        QStringLiteral("Employeer Information "));
  auto* form0 = new QFormLayout(frame0);
  agentTypeBox = comboBox(frame0, QStringLiteral("ComboAgentType"));
  agentEinLabel = makeControl<QLabel>(frame0, qv::forms::arrayName(QStringLiteral("Label47"), 1),
                                      QStringLiteral("Agent EIN"));
  employerEinLabel = makeControl<QLabel>(frame0, qv::forms::arrayName(QStringLiteral("Label47"), 2),
                                         QStringLiteral("Employer EIN"));
  agentEinBox = textBox(frame0, QStringLiteral("tAgentEIN"));
  employerEinBox = textBox(frame0, QStringLiteral("tEmployerEIN"));
  otherEinBox = textBox(frame0, QStringLiteral("tOtherEIN"));
  terminatingBox = makeControl<QCheckBox>(frame0, QStringLiteral("CheckTerminating"),
                                          QStringLiteral("Terminating Business"));

  // Each round makes one address block. Block 0 goes straight into the employer frame; blocks 1
  // and 2 are parked on the second page until addressFrame moves them into frames that do not
  // exist yet.
  for (int i = 0; i < 3; ++i) {
    auto arr = [i](const char* n) { return qv::forms::arrayName(QString::fromLatin1(n), i); };
    QWidget* owner = i == 0 ? static_cast<QWidget*>(frame0) : page1;
    nameBoxes[i] = textBox(owner, arr("tEmployerName"));
    locationBoxes[i] = textBox(owner, arr("tLocationAddress"));
    deliveryBoxes[i] = textBox(owner, arr("tDeliveryAddress"));
    cityBoxes[i] = textBox(owner, arr("tCity"));
    zipBoxes[i] = textBox(owner, arr("tZIP"));
    zipExtensionBoxes[i] = textBox(owner, arr("tZIPCodeExtension"));
    // The widths 57, 22, 5 and 4 are repeated in the row labels of both pages, so a changed width
    // must be changed there as well.
    onLeaving(nameBoxes[i], 57, true);
    for (TextBox* box : {locationBoxes[i], deliveryBoxes[i], cityBoxes[i]})
      onLeaving(box, 22, true);
    onLeaving(zipBoxes[i], 5, true);
    onLeaving(zipExtensionBoxes[i], 4, true);
    digitsOnly(zipBoxes[i]);
    digitsOnly(zipExtensionBoxes[i]);
  }
  // Four boxes for three addresses: 0 and 3 stand in the employer frame, the first for the address
  // and the last for the state where taxes are filed.
  for (int i = 0; i < 4; ++i)
    stateBoxes[i] = comboBox(i == 0 || i == 3 ? static_cast<QWidget*>(frame0) : page1,
                             qv::forms::arrayName(QStringLiteral("ComboState"), i));
  // Width 0 means that these numbers are not cut: one with too many digits stays visible as typed,
  // and only an empty box is altered, to one blank.
  for (TextBox* box : {agentEinBox, employerEinBox, otherEinBox}) onLeaving(box, 0, false);
  employmentCodeBox = comboBox(frame0, QStringLiteral("ComboEmploymentCode"));
  stateEinBox = textBox(frame0, QStringLiteral("tStateEIN"));

  form0->addRow(QStringLiteral("Agent Type"), agentTypeBox);
  // These two labels are kept as members because showEmployerEin rewords the first and hides the
  // second along with its box.
  form0->addRow(agentEinLabel, agentEinBox);
  form0->addRow(employerEinLabel, employerEinBox);
  form0->addRow(QStringLiteral("Other EIN"), otherEinBox);
  form0->addRow(QString(), terminatingBox);
  form0->addRow(QStringLiteral("Employer Name (57)"), nameBoxes[0]);
  form0->addRow(QStringLiteral("Location Address(22)"), locationBoxes[0]);
  form0->addRow(QStringLiteral("Delivery Address (22)"), deliveryBoxes[0]);
  form0->addRow(QStringLiteral("City (22)"), cityBoxes[0]);
  form0->addRow(QStringLiteral("State (From List)"), stateBoxes[0]);
  form0->addRow(QStringLiteral("ZIP Code(5)"), zipBoxes[0]);
  form0->addRow(QStringLiteral("ZIP Code Extension (Optional) (4)"), zipExtensionBoxes[0]);
  form0->addRow(QStringLiteral("Employment Code"), employmentCodeBox);
  form0->addRow(QStringLiteral("State (From List) Where Employeer Files Taxes"), stateBoxes[3]);
  form0->addRow(QStringLiteral("State EIN (20)"), stateEinBox);

  // Wrapped, framed text for the help column; the name is given so that each label can be found by
  // it.
  auto helpLabel = [](QWidget* parent, const QString& name, const QString& text) {
    auto* label = makeControl<QLabel>(parent, name, text);
    label->setWordWrap(true);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setMargin(4);
    return label;
  };
  auto* help0 = new QVBoxLayout;
  help0->addWidget(helpLabel(page0, QStringLiteral("LabelAgentHelp"),
                             QStringLiteral("The agent type is paymaster, 2678, or blank.  If you "
                                            "are doing your own payroll, the agent type is left "
                                            "blank.")));
  help0->addWidget(helpLabel(page0, QStringLiteral("LabelEINHelp"),
                             QStringLiteral("All EIN's are 9 digits with no punctuation.")));
  help0->addWidget(helpLabel(page0, QStringLiteral("LabelTerminatingHelp"),
                             QStringLiteral("Check Terminating Business only if this is the last "
                                            "W-2 filing this business will ever file.")));
  help0->addWidget(helpLabel(
      page0, QStringLiteral("LabelAddressHelp"),
      QStringLiteral("This screen follows the requirements for filing W-2 information "
                     "magnetically.  The number in parentheses is the most characters a field "
                     "takes.  Postal scanners read an address from the bottom up.  When you have "
                     "a street address and a post office box, either may go into the location "
                     "or the delivery line; mail goes to the delivery address when both are "
                     "given, and to the one given otherwise.")));
  help0->addWidget(helpLabel(page0, QStringLiteral("LabelCodeHelp"),
                             QStringLiteral("The Employment Code Must be chosen from the "
                                            "dropdown.")));
  help0->addStretch();
  updateButton =
      makeControl<QPushButton>(page0, QStringLiteral("cEINUpdate"), QStringLiteral("&Update"));
  cancelButton =
      makeControl<QPushButton>(page0, QStringLiteral("cEINCancel"), QStringLiteral("&Cancel"));
  exitButton = makeControl<QPushButton>(page0, QStringLiteral("cEINExit"), QStringLiteral("E&xit"));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {updateButton, cancelButton, exitButton}) buttons->addWidget(b);
  help0->addLayout(buttons);
  auto* layout0 = new QHBoxLayout(page0);
  // The stretch factors share the width 3 to 2 between the boxes and the help column.
  layout0->addWidget(frame0, 3);
  layout0->addLayout(help0, 2);

  // Page 1: the submitter.
  auto* frame1 = makeControl<QGroupBox>(page1, QStringLiteral("Frame3"),
                                        QStringLiteral("Submitter Information"));
  auto* grid1 = new QGridLayout(frame1);
  submitterEinBox = textBox(frame1, QStringLiteral("tSubmitterEIN"));
  pinBox = textBox(frame1, QStringLiteral("tPIN"));
  // Only the display is masked. text() still returns the real characters, so readBoxes, the save
  // and the comparison with shown_ work as for the other boxes.
  pinBox->setEchoMode(QLineEdit::Password);
  resubmittingBox = makeControl<QCheckBox>(frame1, QStringLiteral("CheckResubmitting"),
                                           QStringLiteral("Select If You Are Resubmitting Data"));
  tlcnBox = textBox(frame1, QStringLiteral("tTLCN"));
  grid1->addWidget(new QLabel(QStringLiteral("Submitter EIN-9")), 0, 0);
  grid1->addWidget(submitterEinBox, 0, 1);
  grid1->addWidget(new QLabel(QStringLiteral("Submitter PIN-17")), 0, 2);
  grid1->addWidget(pinBox, 0, 3);
  grid1->addWidget(resubmittingBox, 1, 1);
  grid1->addWidget(new QLabel(QStringLiteral("TLCN On Notice from SSA - 6")), 1, 2);
  grid1->addWidget(tlcnBox, 1, 3);

  // These labels are matched by position with the boxes array in addressFrame; a row added or
  // moved in one must be added or moved in the other, and the loop's count of 7 must follow.
  const QStringList rowLabels = {QStringLiteral("Employer Name-57"),
                                 QStringLiteral("Location Address-22"),
                                 QStringLiteral("Delivery Address-22"),
                                 QStringLiteral("City-22"),
                                 QStringLiteral("State-From List"),
                                 QStringLiteral("ZIP Code-5"),
                                 QStringLiteral("ZIP Code Extension (Optional - 4)")};
  // Makes one of the submitter page's address frames from block i: moves the seven boxes into it,
  // lays them out under their labels and ends with the button that copies the employer's address.
  // It must run after the loops that make the boxes.
  auto addressFrame = [&](int i, const QString& name, const QString& title) {
    auto* frame = makeControl<QGroupBox>(page1, name, title);
    auto* form = new QFormLayout(frame);
    QWidget* boxes[] = {nameBoxes[i],  locationBoxes[i], deliveryBoxes[i],    cityBoxes[i],
                        stateBoxes[i], zipBoxes[i],      zipExtensionBoxes[i]};
    for (int r = 0; r < 7; ++r) {
      boxes[r]->setParent(frame);
      form->addRow(rowLabels[r], boxes[r]);
    }
    fillButtons[i] =
        makeControl<QPushButton>(frame, qv::forms::arrayName(QStringLiteral("Command1"), i),
                                 QStringLiteral("&Fill With Employeer Information"));
    form->addRow(QString(), fillButtons[i]);
    return frame;
  };
  // Block 2 is the address for filing problems and block 1 the one for annual instructions. The
  // numbers are the only link between a block of the record and its title, so they must not be
  // swapped.
  QGroupBox* problems = addressFrame(
      2, QStringLiteral("Frame5"), QStringLiteral("Receives Notifications About Filing Problems"));
  QGroupBox* instructions = addressFrame(1, QStringLiteral("Frame4"),
                                         QStringLiteral("Receives Annual Filing Instructions"));
  // The employer block has no button, because it is the source of the copy. Code that walks this
  // array has to allow for the null at index 0.
  fillButtons[0] = nullptr;

  auto* contact = makeControl<QGroupBox>(page1, QStringLiteral("Frame6"),
                                         QStringLiteral("Contact Information"));
  auto* contactForm = new QFormLayout(contact);
  contactNameBox = textBox(contact, QStringLiteral("tContactName"));
  contactPhoneBox = textBox(contact, QStringLiteral("tContactPhone"));
  contactExtensionBox = textBox(contact, QStringLiteral("tContactExtension"));
  contactEMailBox = textBox(contact, QStringLiteral("tContactEMail"));
  contactFaxBox = textBox(contact, QStringLiteral("tContactFAX"));
  notificationBox = comboBox(contact, QStringLiteral("ComboNotification"));
  preparerBox = comboBox(contact, QStringLiteral("ComboPreparer"));
  for (TextBox* box : {contactPhoneBox, contactExtensionBox, contactFaxBox}) digitsOnly(box);
  // These limits act while typing, unlike the names and addresses, which are cut when the box is
  // left. They match the numbers in the row labels below.
  contactNameBox->setMaxLength(27);
  contactPhoneBox->setMaxLength(15);
  contactExtensionBox->setMaxLength(5);
  contactEMailBox->setMaxLength(40);
  contactFaxBox->setMaxLength(15);
  contactForm->addRow(QStringLiteral("Name-27"), contactNameBox);
  contactForm->addRow(QStringLiteral("Phone-15"), contactPhoneBox);
  contactForm->addRow(QStringLiteral("Phone Extension-5"), contactExtensionBox);
  contactForm->addRow(QStringLiteral("Email-40"), contactEMailBox);
  contactForm->addRow(QStringLiteral("FAX-15"), contactFaxBox);
  contactForm->addRow(QStringLiteral("Notification Method"), notificationBox);
  contactForm->addRow(QStringLiteral("Preparer Code"), preparerBox);

  // The left column holds the problem address above the contact, the right one the instruction
  // address above the help text; order1 below follows the same path.
  auto* left = new QVBoxLayout;
  left->addWidget(problems);
  left->addWidget(contact);
  auto* right = new QVBoxLayout;
  right->addWidget(instructions);
  right->addWidget(helpLabel(
      page1, QStringLiteral("LabelSubmitterHelp"),
      QStringLiteral("The information on this screen is used if you create a diskette to "
                     "magnetically report information.  The number of characters allowed in "
                     "typed fields is indicated behind the dash.  Clicking the Get Employer "
                     "Information Box copies Name and Address information from the Employee "
                     "Information fields.")));
  right->addStretch();
  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  auto* layout1 = new QVBoxLayout(page1);
  layout1->addWidget(frame1);
  layout1->addLayout(columns);

  auto* main = new QVBoxLayout(this);
  main->addWidget(pages);

  // The field order of both pages, and the places where it wraps.
  QWidget* order0[] = {agentTypeBox,      agentEinBox,   employerEinBox,   otherEinBox,
                       terminatingBox,    nameBoxes[0],  locationBoxes[0], deliveryBoxes[0],
                       cityBoxes[0],      stateBoxes[0], zipBoxes[0],      zipExtensionBoxes[0],
                       employmentCodeBox, stateBoxes[3], stateEinBox};
  // Each call links one box to the next, so the array order is the Tab order. Qt needs both
  // widgets of a pair in the same window, which holds here because the pages already belong to the
  // form.
  for (std::size_t i = 1; i < std::size(order0); ++i) setTabOrder(order0[i - 1], order0[i]);
  QWidget* order1[] = {submitterEinBox,      pinBox,
                       resubmittingBox,      tlcnBox,
                       nameBoxes[2],         locationBoxes[2],
                       deliveryBoxes[2],     cityBoxes[2],
                       stateBoxes[2],        zipBoxes[2],
                       zipExtensionBoxes[2], contactNameBox,
                       contactPhoneBox,      contactExtensionBox,
                       contactEMailBox,      contactFaxBox,
                       notificationBox,      preparerBox,
                       nameBoxes[1],         locationBoxes[1],
                       deliveryBoxes[1],     cityBoxes[1],
                       stateBoxes[1],        zipBoxes[1],
                       zipExtensionBoxes[1]};
  // The walk goes down the left column, through block 2 and the contact, and only then to block 1
  // on the right, so the block numbers do not run in order.
  for (std::size_t i = 1; i < std::size(order1); ++i) setTabOrder(order1[i - 1], order1[i]);
  // The boxes at the wrapping points give up their own move on Enter, so that the key rings below
  // alone decide where the focus goes.
  for (TextBox* box : {stateEinBox, zipExtensionBoxes[1], submitterEinBox})
    box->setMovesOnEnter(false);
  agentTypeBox->setMovesOnArrows(false);
  // Enter in the last box of the employer page leads to the first, and Up in the first leads back
  // to the last.
  keyRing(stateEinBox, agentTypeBox, nullptr);
  keyRing(agentTypeBox, nullptr, stateEinBox);
  keyRing(zipExtensionBoxes[1], submitterEinBox, nullptr);
  // The first submitter box needs both directions: on to the PIN, and back to the last ZIP
  // extension on the page.
  keyRing(submitterEinBox, pinBox, zipExtensionBoxes[1]);
  keyRing(terminatingBox, nullptr, nullptr);
  keyRing(resubmittingBox, nullptr, nullptr);

  connect(agentTypeBox, &ComboBox::Click, this, [this] { ComboAgentType_Click(); });
  connect(updateButton, &QPushButton::clicked, this, [this] { cEINUpdate_Click(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cEINCancel_Click(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { cEINExit_Click(); });
  connect(fillButtons[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });
  connect(fillButtons[2], &QPushButton::clicked, this, [this] { Command1_Click(2); });
  // Turning a page puts the focus in its first box. Code that turns the page for another box must
  // therefore set its own focus afterwards, as Update does.
  connect(pages, &qv::forms::TabStrip::Click, this, [this] {
    if (pages->Tab() == EmployerPage)
      agentTypeBox->setFocus();
    else
      submitterEinBox->setFocus();
  });
}

// Settles the company first, since every path is built from it, then fills the lists and only then
// shows the record: the agent type is restored by row number, which needs the rows to be there.
// The paths also go into the program state shared with other screens.
void EmployeerInfo::load() {
  const QString company = qv::ledger::banking::ReadCurrentCompany();
  state().PayrollCompany = company;
  qv::forms::setCaption(this, caption(company));
  const auto file = [&](const char* name) {
    return PayrollFiles::companyFile(company, QString::fromLatin1(name));
  };
  state().CompanyWork = file("CompanyDefault.MDB");
  // The payroll path is kept in the form as well, so later loads and saves use the same file even
  // if the shared state changes.
  state().PayrollDatabasePath = payrollDb_ = file(PayrollFiles::CompanyPayroll);
  state().CompanyCaption = file("CompanyDefault2.MDB");
  FillStateLists();
  agentTypeBox->Clear();
  for (const QString& item : Record::agentTypes()) agentTypeBox->AddItem(item);
  for (auto [box, items] : {std::pair{employmentCodeBox, &kEmploymentCodes},
                            {notificationBox, &kNotifications},
                            {preparerBox, &kPreparers}}) {
    // Clearing first keeps a repeated load from listing the rows twice.
    box->Clear();
    for (const QString& item : *items) box->AddItem(item);
  }
  LoadEmployerInfo();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

// Reads the states once from the tax database and gives the same rows to all four boxes. A row
// joins code and description in capitals, so OH with Ohio becomes "OH - OHIO".
void EmployeerInfo::FillStateLists() {
  auto tax = qv::db::Database::open(PayrollFiles::taxDatabase().toStdString());
  auto rs = tax->openRecordset("Select * from StateAbr Where Type = 'S' Order By State");
  // The first row is two blanks, as wide as a state code, and lets the user choose no state.
  QStringList items = {QStringLiteral("  ")};
  for (; !rs->EOF(); rs->MoveNext())
    items << QString::fromStdString(rs->field("State").toString() + " - " +
                                    rs->field("Description").toString())
                 .toUpper();
  for (ComboBox* box : stateBoxes) {
    box->Clear();
    for (const QString& item : items) box->AddItem(item);
  }
}

// With no separate agent there is one number to give, so the employer box is hidden and the agent
// box is relabelled "Employer EIN". In that case the employer's number is read and saved through
// agentEIN, not employerEIN.
void EmployeerInfo::showEmployerEin(bool shown) {
  employerEinBox->setVisible(shown);
  employerEinLabel->setVisible(shown);
  agentEinLabel->setText(shown ? QStringLiteral("Agent EIN") : QStringLiteral("Employer EIN"));
}

// Both load() and Cancel come through here. The snapshot is read back from the controls rather
// than copied from the record, so that a control which changes what it is given does not look like
// typing.
void EmployeerInfo::LoadEmployerInfo() {
  showBoxes(Record::load(payrollDb_));
  shown_ = readBoxes();
}

// The counterpart of readBoxes: a field added to the record has to be added to both, and to
// entryInProgress, or it is lost on save or its change goes unnoticed.
void EmployeerInfo::showBoxes(const Record::Boxes& b) {
  if (b.agentChoice >= 0) agentTypeBox->setListIndex(b.agentChoice);
  // Row 0 of the agent types stands for no agent, so any other row, or none chosen, shows both
  // numbers.
  showEmployerEin(agentTypeBox->ListIndex() != 0);
  agentEinBox->setText(b.agentEIN);
  // Written after the agent type, whose Click handler can put a blank into this box; in the other
  // order that handler could wipe the stored number.
  employerEinBox->setText(b.employerEIN);
  otherEinBox->setText(b.otherEIN);
  terminatingBox->setChecked(b.terminating);
  for (int i = 0; i < 3; ++i) {
    nameBoxes[i]->setText(b.blocks[i].name);
    locationBoxes[i]->setText(b.blocks[i].location);
    deliveryBoxes[i]->setText(b.blocks[i].delivery);
    cityBoxes[i]->setText(b.blocks[i].city);
    stateBoxes[i]->setText(b.blocks[i].state);
    zipBoxes[i]->setText(b.blocks[i].zip);
    zipExtensionBoxes[i]->setText(b.blocks[i].zipExtension);
  }
  employmentCodeBox->setText(b.employmentCode);
  stateBoxes[3]->setText(b.filingState);
  stateEinBox->setText(b.stateEIN);
  submitterEinBox->setText(b.submitterEIN);
  pinBox->setText(b.pin);
  resubmittingBox->setChecked(b.resubmitting);
  tlcnBox->setText(b.tlcn);
  contactNameBox->setText(b.contactName);
  contactPhoneBox->setText(b.contactPhone);
  contactExtensionBox->setText(b.contactExtension);
  contactEMailBox->setText(b.contactEMail);
  contactFaxBox->setText(b.contactFax);
  notificationBox->setText(b.notification);
  preparerBox->setText(b.preparer);
}

Record::Boxes EmployeerInfo::readBoxes() const {
  Record::Boxes b;
  // A text typed into the agent-type box instead of a choice leaves no choice.
  const int choice = agentTypeBox->ListIndex();
  // The list can still report the old row after its text has been typed over. If row 1 was chosen
  // and the text no longer equals row 1, the choice is given as -1.
  b.agentChoice = choice >= 0 && agentTypeBox->Text() == agentTypeBox->List(choice) ? choice : -1;
  b.agentEIN = agentEinBox->text();
  b.employerEIN = employerEinBox->text();
  b.otherEIN = otherEinBox->text();
  b.terminating = terminatingBox->isChecked();
  for (int i = 0; i < 3; ++i)
    b.blocks[i] = {nameBoxes[i]->text(),        locationBoxes[i]->text(), deliveryBoxes[i]->text(),
                   cityBoxes[i]->text(),        stateBoxes[i]->Text(),    zipBoxes[i]->text(),
                   zipExtensionBoxes[i]->text()};
  b.employmentCode = employmentCodeBox->Text();
  b.filingState = stateBoxes[3]->Text();
  b.stateEIN = stateEinBox->text();
  b.submitterEIN = submitterEinBox->text();
  b.pin = pinBox->text();
  b.resubmitting = resubmittingBox->isChecked();
  b.tlcn = tlcnBox->text();
  b.contactName = contactNameBox->text();
  b.contactPhone = contactPhoneBox->text();
  b.contactExtension = contactExtensionBox->text();
  b.contactEMail = contactEMailBox->text();
  b.contactFax = contactFaxBox->text();
  b.notification = notificationBox->Text();
  b.preparer = preparerBox->Text();
  return b;
}

// A row that starts with a blank means no agent. The hidden employer number is blanked too, so an
// old value that the user can no longer see is not saved.
void EmployeerInfo::ComboAgentType_Click() {
  if (agentTypeBox->Text().startsWith(u' ')) {
    showEmployerEin(false);
    employerEinBox->setText(kBlank);
  } else {
    showEmployerEin(true);
  }
}

// Passes a copy of the boxes to the record, which checks it and stores it or names the box it
// refuses. After a refusal shown_ stays as it was, so the entry still counts as unsaved.
void EmployeerInfo::cEINUpdate_Click() {
  Record::Boxes boxes = readBoxes();
  const auto refusal = Record::update(payrollDb_, boxes);
  if (refusal) {
    // The boxes show what the checks made of them so far (cut texts, two-letter states, the
    // submitter EIN of nobody), as after a save.
    showBoxes(boxes);
    qv::forms::msgBox(refusal->message);
    // The page is turned before the focus is set, because the tab handler moves the focus to the
    // page's first box and would otherwise take it from the refused one.
    if (pages->Tab() != refusal->page) pages->setTab(refusal->page);
    switch (refusal->box) {
      case Record::Box::AgentEIN:
        agentEinBox->setFocus();
        break;
      case Record::Box::OtherEIN:
        otherEinBox->setFocus();
        break;
      case Record::Box::EmployerEIN:
        // This box may be hidden by the agent type; it is shown first so that the user can see and
        // fill it.
        showEmployerEin(true);
        employerEinBox->setFocus();
        break;
      case Record::Box::SubmitterEIN:
        submitterEinBox->setFocus();
        break;
      case Record::Box::PIN:
        pinBox->setFocus();
        break;
    }
    return;
  }
  // The checks may have changed the texts, so the boxes are shown again before the snapshot is
  // taken; from here on nothing counts as typed.
  showBoxes(boxes);
  shown_ = readBoxes();
}

// Reads the record again and drops what was typed without asking; the form stays open.
void EmployeerInfo::cEINCancel_Click() { LoadEmployerInfo(); }

// Compares the controls with the snapshot by value, so a change that is typed and then undone does
// not count. Every field read by readBoxes takes part; the three address blocks are compared
// first.
bool EmployeerInfo::entryInProgress() const {
  const Record::Boxes now = readBoxes();
  const Record::Boxes& was = shown_;
  auto blocksEqual = [](const Record::Block& a, const Record::Block& b) {
    return a.name == b.name && a.location == b.location && a.delivery == b.delivery &&
           a.city == b.city && a.state == b.state && a.zip == b.zip &&
           a.zipExtension == b.zipExtension;
  };
  for (int i = 0; i < 3; ++i)
    if (!blocksEqual(now.blocks[i], was.blocks[i])) return true;
  return now.agentChoice != was.agentChoice || now.agentEIN != was.agentEIN ||
         now.employerEIN != was.employerEIN || now.otherEIN != was.otherEIN ||
         now.terminating != was.terminating || now.employmentCode != was.employmentCode ||
         now.filingState != was.filingState || now.stateEIN != was.stateEIN ||
         now.submitterEIN != was.submitterEIN || now.pin != was.pin ||
         now.resubmitting != was.resubmitting || now.tlcn != was.tlcn ||
         now.contactName != was.contactName || now.contactPhone != was.contactPhone ||
         now.contactExtension != was.contactExtension || now.contactEMail != was.contactEMail ||
         now.contactFax != was.contactFax || now.notification != was.notification ||
         now.preparer != was.preparer;
}

// Copies the employer's address as it stands on the screen, saved or not, over block 1 or 2.
// Nothing is stored until Update, and Cancel brings the former address back.
void EmployeerInfo::Command1_Click(int index) {
  nameBoxes[index]->setText(nameBoxes[0]->text());
  locationBoxes[index]->setText(locationBoxes[0]->text());
  deliveryBoxes[index]->setText(deliveryBoxes[0]->text());
  cityBoxes[index]->setText(cityBoxes[0]->text());
  stateBoxes[index]->setText(stateBoxes[0]->Text());
  zipBoxes[index]->setText(zipBoxes[0]->text());
  zipExtensionBoxes[index]->setText(zipExtensionBoxes[0]->text());
}

// The menu is shown before this form is unloaded, so the user is not left without a window in
// between. It asks nothing; callers settle unsaved work first.
void EmployeerInfo::leave() {
  qv::forms::Screens::get<QvPayrollMenu>().showForm();
  unloadForm();
}

void EmployeerInfo::cEINExit_Click() {
  // The question comes up only when something differs from the snapshot. No is the default button,
  // so pressing Enter keeps the form and its entries.
  if (entryInProgress() &&
      qv::forms::msgBox(leaveEntryQuestion(), qv::forms::Buttons::YesNo, qv::forms::Icon::Question,
                        {}, qv::forms::DefaultButton::Second) != qv::forms::Answer::Yes)
    return;
  leave();
}

// The window box has asked already when something was typed.
void EmployeerInfo::exitByWindowBox() { leave(); }

}  // namespace qv::payroll
