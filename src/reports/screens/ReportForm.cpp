#include "reports/screens/ReportForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/SixDigitDateEntry.h"
#include "platform/forms/TextBox.h"
#include "reports/DateWindowQueries.h"
#include "reports/FaceSheet.h"
#include "reports/ReportPeriod.h"
#include "reports/ReportQueries.h"
#include "reports/TaxYearTables.h"
#include "reports/TransactionListing.h"
#include "reports/screens/MarketValuesHook.h"
#include "reports/screens/TrialBalance.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"
#include "shell/screens/CurrentCompany.h"
#include "shell/screens/ErrorEquals.h"
#include "shell/screens/QvMenu.h"

namespace qv::reports {

namespace {

using qv::basic::Date;
using qv::forms::ComboBox;
using qv::forms::makeControl;
using qv::forms::TextBox;

const QString kBlank = QStringLiteral(" ");

enum class Range { Period, EndDate, Blank };

struct StatementOption {
  int option;
  const char* templateName;
  const char* source;
  const char* title;
  Range range;
};

const StatementOption kStatements[] = {
    {2, "GeneralIncomeStatement.rpt", "GeneralIncomeStatement", "General Income Statement for ",
     Range::Period},
    {1, "DetailedIncomeStatement.rpt", "DetailedIncomeStatement", "Detailed Income Statement for ",
     Range::Period},
    {3, "AbreviatedNetWorth.rpt", "GeneralNetWorthAfter", "Abreviated NetWorth Statement for ",
     Range::EndDate},
    {4, "DetailedNetWorthStatement.rpt", "DetailedNetWorthAfter",
     "Detailed NetWorth Statement for ", Range::EndDate},
    {7, "GeneralTaxStatement.rpt", "GeneralTaxStatement", "General Tax Statement for ",
     Range::Period},
    {8, "DetailedTaxStatement.rpt", "DetailedTaxStatement", "Detailed Tax Statement for ",
     Range::Period},
    {10, "GeneralAccountTotals.rpt", "Accounts2", "General Account Number Listing for ",
     Range::Period},
    {11, "DetailedAccountTotals.rpt", "Accounts2", "Detailed Account Number Listing for ",
     Range::Period},
    {12, "AccountDetails.rpt", "Accounts2", "Account Details for ", Range::Period},
    {13, "Entities.rpt", "Entities", "Entities for ", Range::Period},
    {14, "Groups.rpt", "Group", "Group Listing for ", Range::Period},
    {18, "VendorLabels.rpt", "VendorLabels", "Vendor Name, Address, and Phone Number for ",
     Range::Blank},
    {17, "ModelsandSerials.rpt", "AssetStuff", "Model and Serial Numbers for ", Range::Blank},
};

const char* const kOptionCaptions[21] = {nullptr,
                                         "Detailed",
                                         "General",
                                         "Abreviated",
                                         "Detailed",
                                         "Transaction Listing",
                                         "Beginning Balances",
                                         "General ",
                                         "Detailed",
                                         "Face Sheet",
                                         "General",
                                         "Detailed",
                                         "Definitions",
                                         "Entities",
                                         "Groups",
                                         "Trial Balance",
                                         "Transactions Sorted By Account",
                                         "Model / Serial Numbers",
                                         "Vendor Name, Address,Phone",
                                         "Income Statement by Enterprise",
                                         "Market Value"};

const char* const kCheckCaptions[15] = {"Select All Transaction Types",
                                        "Receipt Transactions",
                                        "Purchase transactions",
                                        "Credit On Account",
                                        "Charge It",
                                        "Banking",
                                        "DB/CR Transactions",
                                        "Inventory Adjustments",
                                        "Depreciation",
                                        "Capital Purchases",
                                        "Capital Sales",
                                        "Barter",
                                        "Payroll",
                                        "POS Transactions",
                                        "Clear All Selections"};

const char* const kFilterLabels[8] = {
    "Limit to One Vendor or All Will Be Listed.",  "Limit to One Entity or All Will Be Listed.",
    "Limit to One Account or All Will Be Listed.", "Limit to One Enterprise or All Will Be Listed.",
    "Limit to One Group or All Will Be Listed.",   "Limit to One Reference or All Will Be Listed.",
    "Limit to One Type or All Will Be Listed.",    "Limit to One Comment or All Will Be Listed."};

QString blankIfEmpty(const QString& s) { return s.isEmpty() ? kBlank : s; }

void setGrey(QWidget* w, bool grey) {
  w->setStyleSheet(grey ? QStringLiteral("background-color: #C0C0C0; color: black;") : QString());
}

// The report's data source opens before the template runs, as the bound data control opens
// it: a missing table or saved query, or a query that cannot be read, stops the report with
// the engine's message. Its statement is only prepared here: the report reads the rows once.
void openSource(qv::db::Database& books, const std::string& source) {
  if (books.hasTable(source)) return;
  if (!books.hasQuery(source)) {
    books.openRecordset(source);  // fails with the engine's message, before any row is read
    return;
  }
  books.readRows("SELECT * FROM [" + source + "]");
}

}  // namespace

std::optional<Date> readTypedReportDate(const QString& typed) {
  QString t = typed;
  if (t.size() == 6 && !ReadDateText(t)) t = qv::forms::SixDigitDateEntry::split(t);
  return ReadDateText(t);
}

QString ReportForm::noCompanyMessage() {
  return qv::shell::NoCompanyMessage(QStringLiteral("you can enter any transactions"));
}

ReportForm::ReportForm() {
  setWindowState(Qt::WindowMaximized);
  buildControls();
}

ReportForm::~ReportForm() = default;

void ReportForm::buildControls() {
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  beginDateLabel =
      makeControl<QLabel>(this, QStringLiteral("Label1"), QStringLiteral("Beginning Date"));
  beginDateBox = makeControl<TextBox>(this, QStringLiteral("Text1"));
  endDateLabel = makeControl<QLabel>(this, QStringLiteral("Label2"), QStringLiteral("Ending Date"));
  endDateBox = makeControl<TextBox>(this, QStringLiteral("Text2"));
  taxYearLabel = makeControl<QLabel>(this, QStringLiteral("Label3"),
                                     QStringLiteral("Tax Reports on Forms for Tax Year"));
  taxYearCombo = new ComboBox(this, ComboBox::Style::DropDownList);
  qv::forms::prepareControl(taxYearCombo, QStringLiteral("Combo1"));
  changeDatesButton =
      makeControl<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("C&hange Dates"));
  saveDatesButton = makeControl<QPushButton>(this, QStringLiteral("Command3"),
                                             QStringLiteral("&Save Date Change"));
  exitButton = makeControl<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("E&xit"));
  for (QWidget* w : std::initializer_list<QWidget*>{beginDateLabel, beginDateBox, endDateLabel,
                                                    endDateBox, taxYearLabel, taxYearCombo,
                                                    changeDatesButton, saveDatesButton, exitButton})
    top->addWidget(w);
  layout->addLayout(top);
  for (TextBox* box : {beginDateBox, endDateBox}) {
    box->setBlankWhenEmptied(false);
    box->setMovesOnEnter(false);
    // A text that is no date is told once and the box takes back the date it held.
    box->setDateRefusal([](const QString& text) { return readTypedReportDate(text).has_value(); },
                        QString::fromLatin1(InvalidDateMessage));
    connect(box, &TextBox::lostFocus, this, [this, box] { DateBox_LostFocus(box); });
  }

  QFont big = font();
  big.setPointSize(18);
  big.setBold(true);
  changingDatesLabel =
      makeControl<QLabel>(this, QStringLiteral("Label7"), QStringLiteral("Changing Dates"));
  creatingLabel =
      makeControl<QLabel>(this, QStringLiteral("Label5"), QStringLiteral("Creating Report"));
  changingDatesLabel->setStyleSheet(QStringLiteral("background-color: #FF0000;"));
  creatingLabel->setStyleSheet(QStringLiteral("color: #FF0000;"));
  for (QLabel* l : {changingDatesLabel, creatingLabel}) {
    l->setFont(big);
    l->setAlignment(Qt::AlignCenter);
    // The banners keep their room while hidden: the report options below them do not move
    // when one is shown.
    qv::forms::keepRoomWhenHidden(l);
    l->hide();
    layout->addWidget(l);
  }

  const QStringList frameCaptions = {
      QStringLiteral("Transaction Reports"),
      QStringLiteral("Income Statement Reports"),
      QStringLiteral("Net Worth Reports"),
      QStringLiteral("Tax Statement Reports"),
      QStringLiteral("Account Number Listings"),
      QStringLiteral("Vendor Reports"),
      QStringLiteral("Miscellaneous Reports"),
      QStringLiteral("Select Options for Income statement by Enterprise")};
  reportFrames =
      qv::forms::makeControlArray<QGroupBox>(this, QStringLiteral("Frame1"), frameCaptions);
  for (int i = 1; i <= 20; ++i) {
    reportOptions[static_cast<size_t>(i)] = makeControl<QRadioButton>(
        this, QStringLiteral("Option%1").arg(i), QString::fromLatin1(kOptionCaptions[i]));
    // One-shot commands: each clears itself, so none excludes another.
    reportOptions[static_cast<size_t>(i)]->setAutoExclusive(false);
    connect(reportOptions[static_cast<size_t>(i)], &QRadioButton::clicked, this,
            [this, i] { Option_Click(i); });
    // Each option prints a report: a double click opens one preview, not two.
    qv::forms::clickOnceOnDoubleClick(reportOptions[static_cast<size_t>(i)]);
  }
  const std::vector<std::vector<int>> frameOptions = {
      {5, 6, 16}, {2, 1, 19}, {9, 4, 3, 20}, {7, 8}, {10, 11, 12, 13, 14, 15}, {18}, {17}};
  auto* frames = new QGridLayout;
  for (size_t f = 0; f < frameOptions.size(); ++f) {
    auto* v = new QVBoxLayout(reportFrames[f]);
    for (int o : frameOptions[f]) v->addWidget(reportOptions[static_cast<size_t>(o)]);
    v->addStretch();
  }
  frames->addWidget(reportFrames[0], 0, 0);
  for (int f = 1; f <= 6; ++f)
    frames->addWidget(reportFrames[static_cast<size_t>(f)], (f - 1) / 3, (f - 1) % 3);
  layout->addLayout(frames);
  // Tab goes frame by frame as they read, left to right and down, each frame's options from
  // the top; each frame is one stop (its options are reached by the arrows).
  std::vector<QWidget*> tabOrder;
  for (const std::vector<int>& options : frameOptions)
    for (int o : options) tabOrder.push_back(reportOptions[static_cast<size_t>(o)]);
  for (size_t i = 1; i < tabOrder.size(); ++i) QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
  // The market value screen is offered once it is part of the program.
  reportOptions[20]->setEnabled(hasMarketValuesScreen());

  // Income statement by enterprise.
  auto* ep = new QGridLayout(reportFrames[7]);
  incomeLabels = qv::forms::makeControlArray<QLabel>(
      this, QStringLiteral("Label6"), {QStringLiteral("Entity"), QStringLiteral("Enterprise")});
  incomeEntityCombo = new ComboBox(this);
  qv::forms::prepareControl(incomeEntityCombo, QStringLiteral("Combo3"));
  incomeEnterpriseCombo = new ComboBox(this);
  qv::forms::prepareControl(incomeEnterpriseCombo, QStringLiteral("Combo4"));
  incomeCancelButton =
      makeControl<QPushButton>(this, QStringLiteral("Command4"), QStringLiteral("&Cancel"));
  incomeCreateButton =
      makeControl<QPushButton>(this, QStringLiteral("Command5"), QStringLiteral("C&reate"));
  ep->addWidget(incomeLabels[0], 0, 0);
  ep->addWidget(incomeEntityCombo, 0, 1);
  ep->addWidget(incomeLabels[1], 1, 0);
  ep->addWidget(incomeEnterpriseCombo, 1, 1);
  ep->addWidget(incomeCreateButton, 0, 2);
  ep->addWidget(incomeCancelButton, 1, 2);
  reportFrames[7]->hide();
  layout->addWidget(reportFrames[7]);
  connect(incomeEntityCombo, &ComboBox::Click, this, [this] { Combo3_Click(); });
  connect(incomeCancelButton, &QPushButton::clicked, this, [this] { Command4_Click(); });
  connect(incomeCreateButton, &QPushButton::clicked, this, [this] { Command5_Click(); });

  layout->addStretch();

  connect(exitButton, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(changeDatesButton, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(saveDatesButton, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

void ReportForm::buildTransactionPanels() {
  if (listingFrame) return;
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  // Transaction listing.
  listingFrame = makeControl<QGroupBox>(
      this, QStringLiteral("Frame3"),
      QStringLiteral("Choose the Type of Transactions for the Report.  Select Other Options to "
                     "Limit the Report to the Transactions to be included."));
  auto* lp = new QGridLayout(listingFrame);
  const char* limitLabels[] = {"Entity", "Account", "Enterprise", "Group"};
  std::array<ComboBox**, 7> combos = {
      &listingEntityCombo, &listingAccountCombo, &listingEnterpriseCombo,
      &listingGroupCombo,  &vendorCombo,         &referenceCombo,
      &commentCombo};
  for (int i = 0; i < 7; ++i) {
    *combos[static_cast<size_t>(i)] = new ComboBox(this);
    qv::forms::prepareControl(*combos[static_cast<size_t>(i)],
                              QStringLiteral("Combo%1").arg(5 + i));
  }
  for (int i = 0; i < 4; ++i) {
    lp->addWidget(new QLabel(QString::fromLatin1(limitLabels[i]), listingFrame), 0, i);
    lp->addWidget(*combos[static_cast<size_t>(i)], 1, i);
  }
  lp->addWidget(new QLabel(QStringLiteral("Either Select from List"), listingFrame), 2, 1);
  lp->addWidget(new QLabel(QStringLiteral("Or Type in the Box"), listingFrame), 2, 2);
  const char* lookFor[] = {"Look for a Vendor ----->", "Look for a Reference ----->",
                           "Look for a Comment ----->"};
  std::array<TextBox**, 3> texts = {&vendorBox, &referenceBox, &commentBox};
  for (int i = 0; i < 3; ++i) {
    *texts[static_cast<size_t>(i)] =
        makeControl<TextBox>(this, QStringLiteral("Text%1").arg(3 + i));
    lp->addWidget(new QLabel(QString::fromLatin1(lookFor[i]), listingFrame), 3 + i, 0);
    lp->addWidget(*combos[static_cast<size_t>(4 + i)], 3 + i, 1);
    lp->addWidget(*texts[static_cast<size_t>(i)], 3 + i, 2);
    TextBox* box = *texts[static_cast<size_t>(i)];
    connect(*combos[static_cast<size_t>(4 + i)], &ComboBox::Click, this, [this, box, i] {
      box->setText(blankIfEmpty((i == 0   ? vendorCombo
                                 : i == 1 ? referenceCombo
                                          : commentCombo)
                                    ->Text()));
    });
  }
  QStringList checkCaptions;
  for (const char* c : kCheckCaptions) checkCaptions << QString::fromLatin1(c);
  typeChecks =
      qv::forms::makeControlArray<QCheckBox>(this, QStringLiteral("Check1"), checkCaptions);
  for (int i = 0; i < 15; ++i) {
    lp->addWidget(typeChecks[static_cast<size_t>(i)], 6 + i / 3, i % 3);
    connect(typeChecks[static_cast<size_t>(i)], &QCheckBox::clicked, this,
            [this, i] { Check1_Click(i); });
  }
  journalButton =
      makeControl<QPushButton>(this, QStringLiteral("cTrJournal"), QStringLiteral("&Journal"));
  listingReportButton =
      makeControl<QPushButton>(this, QStringLiteral("cTrReport"), QStringLiteral("&Report"));
  listingCancelButton =
      makeControl<QPushButton>(this, QStringLiteral("cTrCancel"), QStringLiteral("&Cancel"));
  lp->addWidget(journalButton, 0, 4);
  lp->addWidget(listingReportButton, 1, 4);
  lp->addWidget(listingCancelButton, 2, 4);
  listingFrame->hide();
  layout->insertWidget(layout->count() - 1, listingFrame);
  connect(listingEntityCombo, &ComboBox::Click, this, [this] { Combo5_Click(); });
  connect(listingAccountCombo, &ComboBox::Click, this, [this] { Combo6_Click(); });
  connect(journalButton, &QPushButton::clicked, this, [this] { cTrPrint(true); });
  connect(listingReportButton, &QPushButton::clicked, this, [this] { cTrPrint(false); });
  connect(listingCancelButton, &QPushButton::clicked, this, [this] { cTrCancel_Click(); });

  // Transactions sorted by account.
  byAccountFrame = makeControl<QGroupBox>(
      this, QStringLiteral("Frame2"),
      QStringLiteral("Use these options to limit the records returned in your report."));
  auto* fp = new QGridLayout(byAccountFrame);
  QStringList filterLabels;
  for (const char* l : kFilterLabels) filterLabels << QString::fromLatin1(l);
  filterCaptions =
      qv::forms::makeControlArray<QLabel>(this, QStringLiteral("Label4"), filterLabels);
  for (int i = 0; i < 8; ++i) {
    const bool listOnly = i == 1 || i == 2;
    auto* box = new ComboBox(
        this, listOnly ? ComboBox::Style::DropDownList : ComboBox::Style::DropDownCombo);
    qv::forms::prepareControl(box, qv::forms::arrayName(QStringLiteral("Combo2"), i));
    box->setProperty("index", i);
    box->setSorted(listOnly);
    filterCombos.push_back(box);
    fp->addWidget(filterCaptions[static_cast<size_t>(i)], i, 0);
    fp->addWidget(box, i, 1);
    connect(box, &ComboBox::Click, this, [this, i] { Combo2_Click(i); });
  }
  byAccountCreateButton =
      makeControl<QPushButton>(this, QStringLiteral("cCreate"), QStringLiteral("C&reate"));
  byAccountCancelButton =
      makeControl<QPushButton>(this, QStringLiteral("cCancel"), QStringLiteral("&Cancel"));
  fp->addWidget(byAccountCreateButton, 0, 2);
  fp->addWidget(byAccountCancelButton, 1, 2);
  byAccountFrame->hide();
  layout->insertWidget(layout->count() - 1, byAccountFrame);
  connect(byAccountCreateButton, &QPushButton::clicked, this, [this] { cCreate_Click(); });
  connect(byAccountCancelButton, &QPushButton::clicked, this, [this] { cCancel_Click(); });
  blankListingLimits();
}

void ReportForm::blankListingLimits() {
  // As an opening leaves them.
  for (ComboBox* box : {listingAccountCombo, listingEnterpriseCombo, listingGroupCombo})
    fillBlankRow(box, {});
}

void ReportForm::load() {
  auto& st = qv::shell::state();
  defaults_ = qv::db::Database::open(
      qv::files::FileOps::resolvePath(qv::files::ProgramFolder::filePath("QvDefault.MDB"))
          .toStdString());
  // The transaction reports' panels are made for the screen that shows them (their many
  // boxes cost more to make than the rest of the screen); the statements never do.
  if (listingFrame)
    blankListingLimits();
  else if (st.ReportMode != 0)
    buildTransactionPanels();

  taxYearCombo->Clear();
  for (const QString& year : TaxYearList(*defaults_)) taxYearCombo->AddItem(year);
  if (taxYearCombo->ListCount() > 0) taxYearCombo->setListIndex(taxYearCombo->ListCount() - 1);

  auto& company = qv::shell::CurrentCompanyOrEnd();
  company_ = company.company();
  company.requireSafeFolder();
  qv::forms::setCaption(this, company_ + QStringLiteral(" - ") + QStringLiteral("Reports"));
  booksPath_ = company.booksPath();
  books_ = qv::db::Database::open(booksPath_.toStdString());

  // What the opening writes (the period, its stamp, the blank enterprises, the tax year and
  // the date windows) lands together, with one commit.
  qv::db::TransactionGuard opening(*books_);
  ReportPeriod period = ReadReportPeriod(*books_);
  if (IsTemplatePeriod(period)) {
    // A company that never set its report period starts at its business year.
    if (const auto year = businessYear()) {
      period = BusinessYearPeriod(year->first, year->second, TaxYearList(*defaults_));
      SaveReportPeriod(*books_, period, Date::now());
    }
  }
  begin_ = period.begin;
  end_ = period.end;
  taxYear_ = period.taxYear;
  StampReportPeriod(*books_, company_, Date::now());
  beginDateBox->setText(ShortDateText(begin_));
  endDateBox->setText(ShortDateText(end_));
  taxYearCombo->setText(taxYear_);

  NormaliseBlankEnterprises(*books_);

  for (QWidget* w : std::initializer_list<QWidget*>{beginDateBox, endDateBox, taxYearCombo}) {
    w->setEnabled(false);
    setGrey(w, true);
  }
  saveDatesButton->setEnabled(false);
  // The tax year is chosen with the dates (Change Dates, Save Date Change); the transaction
  // reports have none.
  taxYearLabel->setVisible(st.ReportMode == 0);
  taxYearCombo->setVisible(st.ReportMode == 0);

  if (st.ReportMode == 0) {
    setUpReportPeriod(taxYear_);
  } else {
    ensureDates();
    ByAccountQueries(*books_, *ReadDateText(beginDateBox->text()),
                     *ReadDateText(endDateBox->text()));
  }
  opening.commit();

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const auto place =
        qv::report::windowPlacementFor(screen->geometry().width(), screen->geometry().height());
    reportControl.setWindow(place.left, place.top, place.width, place.height);
  }
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);

  if (st.ReportMode == 0) {
    reportFrames[0]->hide();
    incomeEntityCombo->Clear();
    incomeEntityCombo->AddItem(kBlank);
    for (const QString& e : IncomeEntityList(*books_)) incomeEntityCombo->AddItem(e);
  } else {
    changeDatesButton->hide();
    saveDatesButton->hide();
    beginDateBox->setEnabled(true);
    endDateBox->setEnabled(true);
    for (int f = 1; f <= 6; ++f) reportFrames[static_cast<size_t>(f)]->hide();
    reportFrames[0]->show();
    typeChecks[13]->setVisible(HasPosAccounts(*books_));
    const QStringList names = PayeeNames(*books_);
    fillBlankRow(filterCombos[0], names);
    fillBlankRow(vendorCombo, names);
    const QStringList comments = LineComments(*books_);
    fillBlankRow(commentCombo, comments);
    fillBlankRow(filterCombos[7], comments);
    const QStringList entities = ListEntities(*books_);
    fillBlankRow(filterCombos[1], entities);
    fillBlankRow(listingEntityCombo, entities);
    const QStringList references = References(*books_);
    fillBlankRow(filterCombos[5], references);
    fillBlankRow(referenceCombo, references);
    fillBlankRow(filterCombos[6], TransactionTypes(*books_));
    for (int i : {2, 3, 4}) {
      filterCombos[static_cast<size_t>(i)]->hide();
      filterCaptions[static_cast<size_t>(i)]->hide();
    }
  }
  incomeEnterpriseCombo->Clear();
}

std::optional<std::pair<Date, Date>> ReportForm::businessYear() const {
  try {
    auto settings = qv::db::Database::open(
        qv::files::FileOps::resolvePath(qv::files::ProgramFolder::companyFilePath(
                                            company_, QStringLiteral("CompanyDefault2.MDB")))
            .toStdString());
    auto rs = settings->openRecordset("BusinessYear");
    if (rs->EOF()) return std::nullopt;
    const auto begin = qv::basic::parseDate(rs->field("BeginDate").toString());
    const auto end = qv::basic::parseDate(rs->field("EndDate").toString());
    if (!begin || !end) return std::nullopt;
    return std::make_pair(begin->dateOnly(), end->dateOnly());
  } catch (const qv::db::DbError&) {
    // Without its settings file the company keeps the period its books hold.
    return std::nullopt;
  }
}

void ReportForm::onUnload() {
  books_.reset();
  defaults_.reset();
}

void ReportForm::exitByWindowBox() { Command1_Click(); }

void ReportForm::fillBlankRow(ComboBox* box, const QStringList& values) {
  box->Clear();
  box->AddItem(kBlank);
  for (const QString& v : values) box->AddItem(v);
}

void ReportForm::showFailure(const std::exception& e) {
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  creatingLabel->hide();
  changingDatesLabel->hide();
  qv::shell::showErrorEquals(e);
}

void ReportForm::ensureDates() {
  for (TextBox* box : {beginDateBox, endDateBox}) {
    if (!ReadDateText(box->text())) box->setText(ShortDateText(Date::today()));
  }
}

std::pair<Date, Date> ReportForm::takeDates() {
  ensureDates();
  Date b = *ReadDateText(beginDateBox->text());
  Date e = *ReadDateText(endDateBox->text());
  if (e < b) {
    e = b;
    endDateBox->setText(ShortDateText(e));
  }
  return {b, e};
}

void ReportForm::setUpReportPeriod(const QString& taxYear) {
  ensureDates();
  const QString thisYear = QString::number(Date::today().year);
  if (taxYearCombo->Text().isEmpty()) taxYearCombo->setText(thisYear);
  const ReportPeriod period{*ReadDateText(beginDateBox->text()), *ReadDateText(endDateBox->text()),
                            taxYear.isEmpty() ? thisYear : taxYear};
  SetUpReportPeriod(*books_, *defaults_, period);
  headings_ = ReportHeadingFormulas(begin_, end_, StampMoment());
}

void ReportForm::DateBox_LostFocus(TextBox* box) {
  if (const auto d = readTypedReportDate(box->text())) box->setText(ShortDateText(*d));
}

void ReportForm::Command1_Click() {
  qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  unloadForm();
}

void ReportForm::Command2_Click() {
  setFramesEnabled(false);
  for (int f = 1; f <= 6; ++f) reportFrames[static_cast<size_t>(f)]->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{beginDateBox, endDateBox, taxYearCombo}) {
    w->setEnabled(true);
    setGrey(w, false);
  }
  exitButton->setEnabled(false);
  changeDatesButton->setEnabled(false);
  saveDatesButton->setEnabled(true);
}

void ReportForm::Command3_Click() {
  changingDatesLabel->show();
  qv::forms::repaintNow(changingDatesLabel);
  const auto [b, e] = takeDates();
  qv::forms::setMousePointer(qv::forms::MousePointer::ArrowHourglass);
  saveDatesButton->setEnabled(false);
  for (QWidget* w : std::initializer_list<QWidget*>{beginDateBox, endDateBox, taxYearCombo}) {
    w->setEnabled(false);
    setGrey(w, true);
  }
  try {
    // The tax year just saved is the one the tables are copied for.
    const ReportPeriod saved = ChangeReportPeriod(
        *books_, *defaults_, ReportPeriod{b, e, taxYearCombo->Text()}, Date::now());
    begin_ = saved.begin;
    end_ = saved.end;
    taxYear_ = saved.taxYear;
    if (taxYearCombo->Text().isEmpty()) taxYearCombo->setText(QString::number(Date::today().year));
    headings_ = ReportHeadingFormulas(begin_, end_, StampMoment());
  } catch (const std::exception& ex) {
    showFailure(ex);
  }
  exitButton->setEnabled(true);
  changeDatesButton->setEnabled(true);
  for (int i = 1; i <= 18; ++i) setOption(i, false);
  for (int f = 1; f <= 6; ++f) reportFrames[static_cast<size_t>(f)]->show();
  setFramesEnabled(true);
  changingDatesLabel->hide();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void ReportForm::TrialBalanceClosed() { setOption(15, false); }

void ReportForm::setOption(int index, bool on) {
  QRadioButton* o = reportOptions[static_cast<size_t>(index)];
  const bool blocked = o->blockSignals(true);
  o->setChecked(on);
  o->blockSignals(blocked);
}

void ReportForm::setFramesEnabled(bool on) {
  for (int f = 1; f <= 6; ++f) reportFrames[static_cast<size_t>(f)]->setEnabled(on);
}

bool ReportForm::runReport(const QString& templateName, const QString& source, const QString& title,
                           const QString& range, const QString& selection) {
  reportControl.setReportFileName(qv::files::ProgramFolder::path() + QLatin1Char('/') +
                                  templateName);
  reportControl.setRecordSource(source);
  reportControl.setDataFiles(0, booksPath_);
  reportControl.setFormulas(0, TitleFormula(title, company_));
  reportControl.setFormulas(1, range);
  // Stamped as it is printed, not as the screen opened or the period was set.
  reportControl.setFormulas(2, TimeStampFormula(StampMoment()));
  reportControl.setSelectionFormula(selection);
  bool printed = true;
  try {
    const ReportRead read(*books_, source);
    openSource(*books_, source.toStdString());
    reportControl.PrintReport();
  } catch (const std::exception& e) {
    showFailure(e);
    printed = false;
  }
  reportControl.setSelectionFormula(QString());
  return printed;
}

void ReportForm::statementReport(int index) {
  for (const StatementOption& s : kStatements) {
    if (s.option != index) continue;
    creatingLabel->show();
    qv::forms::repaintNow(this);
    const QString range = s.range == Range::Period    ? headings_.periodRange
                          : s.range == Range::EndDate ? headings_.endDateRange
                                                      : headings_.blankRange;
    runReport(QString::fromLatin1(s.templateName), QString::fromLatin1(s.source),
              QString::fromLatin1(s.title), range);
    creatingLabel->hide();
    setOption(index, false);
    return;
  }
}

void ReportForm::faceSheet() {
  creatingLabel->show();
  qv::forms::repaintNow(this);
  try {
    const auto formulas = [&] {
      // The books read ahead for the figures' read (and again for the report's own).
      const ReportRead read(*books_, QStringLiteral("NetFace1"));
      return FaceSheetFormulas(ReadNetFace1(*books_));
    }();
    for (const auto& [slot, text] : formulas) reportControl.setFormulas(slot, text);
    runReport(QStringLiteral("FaceSheet.rpt"), QStringLiteral("NetFace1"),
              QStringLiteral("NetWorth Statement for "), headings_.endDateRange);
  } catch (const std::exception& e) {
    showFailure(e);
  }
  for (int slot = 3; slot <= 66; ++slot) reportControl.setFormulas(slot, QString());
  creatingLabel->hide();
  setOption(9, false);
}

void ReportForm::beginningBalances() {
  creatingLabel->show();
  qv::forms::repaintNow(this);
  const auto [b, e] = takeDates();
  begin_ = b;
  end_ = e;
  headings_ = ReportHeadingFormulas(begin_, end_, StampMoment());
  runReport(QStringLiteral("TransactionsBeginning.rpt"), QStringLiteral("Details"),
            QStringLiteral("Beginning Balances for "), headings_.blankRange,
            QStringLiteral("{Details.Type} = 'Beginning'"));
  creatingLabel->hide();
  setOption(6, false);
}

void ReportForm::Option_Click(int index) {
  if (!reportOptions[static_cast<size_t>(index)]->isChecked() && index != 16 && index != 19) return;
  switch (index) {
    case 5:
      buildTransactionPanels();
      byAccountFrame->hide();
      listingFrame->show();
      setOption(5, false);
      return;
    case 6:
      beginningBalances();
      return;
    case 9:
      faceSheet();
      return;
    case 15:
      // The option stays set until the trial balance is done.
      qv::forms::Screens::get<TrialBalance>().showForm();
      hideForm();
      return;
    case 16:
      buildTransactionPanels();
      setOption(16, true);
      listingFrame->hide();
      byAccountFrame->show();
      return;
    case 19:
      setOption(19, true);
      reportFrames[7]->show();
      setFramesEnabled(false);
      incomeEntityCombo->setListIndex(-1);
      incomeEntityCombo->setText(QString());
      incomeEnterpriseCombo->Clear();
      return;
    case 20:
      // This screen stays loaded and hidden while the market values are open; they show it
      // again as it was left.
      qv::forms::setMousePointer(qv::forms::MousePointer::ArrowHourglass);
      if (showMarketValuesScreen()) hideForm();
      qv::forms::setMousePointer(qv::forms::MousePointer::Default);
      setOption(20, false);
      return;
    default:
      statementReport(index);
  }
}

void ReportForm::Check1_Click(int index) {
  auto set = [this](int i, bool on) { typeChecks[static_cast<size_t>(i)]->setChecked(on); };
  if (index == 0) {
    for (int i = 1; i <= 13; ++i) set(i, true);
    set(0, false);
    set(14, false);
  } else if (index == 14) {
    for (int i = 0; i <= 14; ++i) set(i, false);
  }
}

void ReportForm::Combo5_Click() {
  fillBlankRow(listingGroupCombo, {});
  if (listingEntityCombo->ListIndex() <= 0) {
    fillBlankRow(listingAccountCombo, {});
    fillBlankRow(listingEnterpriseCombo, {});
    return;
  }
  const QString entity = listingEntityCombo->Text();
  fillBlankRow(listingAccountCombo, AccountsOf(*books_, entity, true));
  fillBlankRow(listingEnterpriseCombo, EnterprisesOf(*books_, entity, true));
}

void ReportForm::Combo6_Click() {
  fillBlankRow(listingGroupCombo, {});
  if (listingAccountCombo->ListIndex() <= 0) return;
  fillBlankRow(listingGroupCombo,
               GroupsOf(*books_, listingEntityCombo->Text(), listingAccountCombo->Text(), true));
}

void ReportForm::cTrPrint(bool journal) {
  creatingLabel->show();
  qv::forms::repaintNow(this);
  qv::forms::setMousePointer(qv::forms::MousePointer::ArrowHourglass);
  for (ComboBox* box :
       {listingEntityCombo, listingAccountCombo, listingEnterpriseCombo, listingGroupCombo}) {
    if (box->Text().isEmpty()) box->setText(kBlank);
  }
  for (TextBox* box : {vendorBox, referenceBox, commentBox}) {
    if (box->text().isEmpty()) box->setText(kBlank);
  }
  ListingChoice choice;
  for (int i = 1; i <= 13; ++i)
    choice.ticked[static_cast<size_t>(i)] = typeChecks[static_cast<size_t>(i)]->isChecked();
  choice.entity = listingEntityCombo->Text();
  choice.account = listingAccountCombo->Text();
  choice.enterprise = listingEnterpriseCombo->Text();
  choice.group = listingGroupCombo->Text();
  choice.vendor = vendorBox->text();
  choice.reference = referenceBox->text();
  choice.comment = commentBox->text();
  try {
    {
      // Every header and line is marked: the books read ahead for the marking (and again for
      // the report's own read).
      const ReportRead read(*books_, QStringLiteral("Details"));
      MarkListingSelection(*books_, choice);
    }
    if (journal) CreateJournalLines(*books_);
    for (int i = 1; i <= 12; ++i)
      typeChecks[static_cast<size_t>(i)]->setChecked(choice.ticked[static_cast<size_t>(i)]);
    const auto [b, e] = takeDates();
    begin_ = b;
    end_ = e;
    headings_ = ReportHeadingFormulas(begin_, end_, StampMoment());
    runReport(
        journal ? QStringLiteral("GeneralJournal.rpt") : QStringLiteral("TransactionsNoNotes.rpt"),
        journal ? QStringLiteral("JournalLines") : QStringLiteral("Details"),
        journal ? QStringLiteral("Journal Entries for ")
                : QStringLiteral("Transaction Listing for "),
        headings_.periodRange, ListingSelectionFormula(begin_, end_));
  } catch (const std::exception& ex) {
    showFailure(ex);
  }
  creatingLabel->hide();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  setOption(5, false);
  reportControl.setSelectionFormula(QString());
}

void ReportForm::cTrCancel_Click() { listingFrame->hide(); }

void ReportForm::Combo2_Click(int index) {
  auto show = [this](int i, bool on) {
    filterCombos[static_cast<size_t>(i)]->setVisible(on);
    filterCaptions[static_cast<size_t>(i)]->setVisible(on);
  };
  if (index == 1) {
    const QString entity = filterCombos[1]->Text();
    if (!entity.isEmpty() && entity != kBlank) {
      filterCaptions[2]->show();
      filterCaptions[3]->show();
      filterCaptions[4]->hide();
      fillBlankRow(filterCombos[3], EnterprisesOf(*books_, entity, false));
      filterCombos[3]->setText(kBlank);
      filterCombos[3]->show();
      filterCombos[4]->setText(kBlank);
      filterCombos[4]->hide();
      fillBlankRow(filterCombos[2], AccountsOf(*books_, entity, false));
      filterCombos[2]->setListIndex(filterCombos[2]->findText(kBlank));
      Combo2_Click(2);
      filterCombos[2]->show();
    } else {
      fillBlankRow(filterCombos[2], {});
      filterCombos[2]->setListIndex(0);
      for (int i : {2, 3, 4}) show(i, false);
      filterCombos[3]->setText(kBlank);
      filterCombos[4]->setText(kBlank);
    }
  } else if (index == 2) {
    const QString account = filterCombos[2]->Text();
    if (!account.isEmpty() && account != kBlank) {
      fillBlankRow(filterCombos[4], GroupsOf(*books_, filterCombos[1]->Text(), account, false));
      filterCombos[4]->setText(kBlank);
      show(3, true);
      show(4, true);
    } else {
      filterCaptions[4]->hide();
      filterCombos[4]->setText(kBlank);
      filterCombos[4]->hide();
    }
  }
}

void ReportForm::cCreate_Click() {
  creatingLabel->show();
  qv::forms::repaintNow(this);
  try {
    ensureDates();
    ByAccountPeriodQueries(*books_, *ReadDateText(beginDateBox->text()),
                           *ReadDateText(endDateBox->text()), true);
    if (filterCombos[1]->Text().isEmpty() || filterCombos[1]->Text() == kBlank) {
      filterCombos[1]->setListIndex(0);
      Combo2_Click(1);
    }
    std::array<QString, 8> filters;
    for (int i = 0; i < 8; ++i) {
      ComboBox* box = filterCombos[static_cast<size_t>(i)];
      if (box->comboStyle() == ComboBox::Style::DropDownCombo && box->Text().isEmpty())
        box->setText(kBlank);
      // A hidden box sets no filter.
      filters[static_cast<size_t>(i)] = box->isHidden() ? kBlank : blankIfEmpty(box->Text());
    }
    CreateTranByAcct(*books_, filters);
  } catch (const std::exception& e) {
    showFailure(e);
    creatingLabel->hide();
    return;
  }
  if (reportOptions[16]->isChecked()) {
    qv::forms::setMousePointer(qv::forms::MousePointer::ArrowHourglass);
    const auto [b, e] = takeDates();
    begin_ = b;
    end_ = e;
    headings_ = ReportHeadingFormulas(begin_, end_, StampMoment());
    runReport(QStringLiteral("TranByAcct.rpt"), QStringLiteral("TranByAcct"),
              QStringLiteral("Transaction Listing By Account for "), headings_.periodRange,
              ByAccountSelectionFormula(begin_, end_));
    qv::forms::setMousePointer(qv::forms::MousePointer::Default);
    reportControl.setSelectionFormula(QString());
    cCancel_Click();
  }
  creatingLabel->hide();
}

void ReportForm::cCancel_Click() {
  byAccountFrame->hide();
  setOption(16, false);
}

void ReportForm::Combo3_Click() {
  if (incomeEntityCombo->Text().isEmpty()) incomeEntityCombo->setText(kBlank);
  incomeEnterpriseCombo->Clear();
  const QString entity = incomeEntityCombo->Text();
  if (entity == kBlank) return;
  incomeEnterpriseCombo->AddItem(kBlank);
  for (const QString& e : EnterprisesOf(*books_, entity, false)) incomeEnterpriseCombo->AddItem(e);
}

void ReportForm::Command4_Click() {
  setFramesEnabled(true);
  reportFrames[7]->hide();
  setOption(19, false);
}

void ReportForm::Command5_Click() {
  if (!reportOptions[19]->isChecked()) return;
  setFramesEnabled(true);
  reportFrames[7]->hide();
  creatingLabel->show();
  qv::forms::repaintNow(this);
  try {
    CreateIncomebyEnterprise(*books_, incomeEntityCombo->Text(), incomeEnterpriseCombo->Text());
    runReport(QStringLiteral("IncomebyEnterprise.rpt"), QStringLiteral("IncomebyEnterprise"),
              QStringLiteral("Income Statement by Enterprise for "), headings_.periodRange);
  } catch (const std::exception& e) {
    showFailure(e);
  }
  creatingLabel->hide();
  setOption(19, false);
  reportControl.setSelectionFormula(QString());
}

}  // namespace qv::reports
