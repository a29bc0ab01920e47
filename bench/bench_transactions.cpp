// Times the transaction entry screen's first load, as a user meets it after starting the
// program on books of 100,000 purchases of three lines each: the screen built and loaded in a
// fresh process (this program started again as a child, one per measurement), beside the
// plain SQLite reads of every figure the loaded screen holds, in a fresh process of their own.
// The child of each side prints what it found, and the two are compared figure by figure (the
// header and lines of the transaction shown, the tab's count, the proposed group and its
// balance, the lists of the header and the grid, the last number and date, the business year,
// the caption); a difference fails the run. The sides run in turn, round after round, and the
// ratio is taken per round.
//
// Beside it, without a plain side (the books' growth alone, on the same screen): loads after
// the first one of a run, posting through the posting contract post(Posting), and posting on
// an account that an adjustment rule follows, each on empty books and on the big books.
//
//   bench_transactions [rounds=5] [postings=300]
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BenchBooks.h"
#include "BenchChild.h"
#include "BenchPosting.h"
#include "BenchProgramFolder.h"
#include "ledger/screens/LedgerScreens.h"
#include "ledger/screens/TranSetups.h"
#include "ledger/screens/Transactions.h"
#include "platform/basic/Format.h"
#include "platform/basic/NumberText.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Screens.h"
#include "platform/forms/ScriptedPrompter.h"
#include "platform/forms/TextBox.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"

namespace fs = std::filesystem;
using qv::db::Database;
using qv::forms::Screens;
using qv::ledger::Transactions;

namespace {

// The big books' transactions: 100,000, or 2,000 in a small run.
int bigBooks() { return qv::bench::sized(100000, 2000); }
constexpr int kLinesPer = 3;
constexpr int kLaterLoads = 3;
// A farm account an adjustment rule of the farm chart follows.
const char* const kRuleAccount = "Cap Pur Breeding Livestock";

using qv::bench::check;
using qv::bench::median;
using qv::bench::seconds;

fs::path booksIn(const fs::path& dir) { return dir / "Sample Farm" / "CompanyDefault.MDB"; }

// Empty books: Sample Farm's with its ledger emptied (it ships with postings of its own).
void emptyBooks(const fs::path& file) {
  auto books = Database::open(file.string());
  qv::db::TransactionGuard guard(*books);
  qv::bench::emptyLedger(books->handle());
  guard.commit();
}

// Purchases paid from Cash / Checking, three lines each to the farm chart, in the rows the
// screen's save writes: one bound INSERT per table on the books' own connection, inside one
// transaction.
void fillBooks(const fs::path& file, int transactions) {
  auto books = Database::open(file.string());
  const std::vector<std::string>& accounts = qv::bench::farmExpenseAccounts();
  qv::db::TransactionGuard guard(*books);
  qv::bench::insertPurchases(
      books->handle(), transactions, kLinesPer, [](int) { return std::string("Checking"); },
      [&](int t, int l) { return accounts[static_cast<std::size_t>(t + l) % accounts.size()]; });
  guard.commit();
}

long countRows(const fs::path& file, const char* table) {
  auto db = Database::open(file.string());
  auto rs = db->openRecordset(std::string("Select Count(*) as N from ") + table);
  return static_cast<long>(rs->field("N").toInt());
}

void unloadScreens() {
  Screens::unload<Transactions>();
  Screens::unload<qv::ledger::TranSetups>();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// --- the figures of the loaded screen ----------------------------------------------------

using Figures = qv::bench::KeyedTexts;

std::string text(const QString& s) { return s.toStdString(); }

std::string items(const QComboBox* combo) {
  std::string out;
  for (int i = 0; i < combo->count(); ++i) out += text(combo->itemText(i)) + "|";
  return out;
}

std::string items(const QListWidget* list) {
  std::string out;
  for (int i = 0; i < list->count(); ++i) out += text(list->item(i)->text()) + "|";
  return out;
}

std::string isoText(const std::optional<qv::basic::Date>& d) {
  return d ? qv::basic::Format(*d, "yyyy-mm-dd") : std::string("none");
}

// What the loaded screen holds of the books, read from its controls and its state.
Figures screenFigures(Transactions& s) {
  Figures f;
  f["caption"] = text(s.windowTitle());
  f["browse count"] = std::to_string(s.browseGrid->rowCount());
  f["browsed"] = std::to_string(s.BrowsedTransaction);
  const std::pair<const char*, qv::forms::TextBox*> boxes[] = {{"number", s.transactionNumberBox},
                                                               {"type", s.typeBox},
                                                               {"date", s.dateBox},
                                                               {"reference", s.referenceBox},
                                                               {"name", s.nameBox},
                                                               {"address1", s.address1Box},
                                                               {"address2", s.address2Box},
                                                               {"csz", s.cityStateZipBox},
                                                               {"memo", s.memoBox},
                                                               {"amount", s.amountBox},
                                                               {"note", s.noteBox},
                                                               {"indicator", s.indicatorBox},
                                                               {"side", s.sideBox},
                                                               {"adjustment", s.adjustmentBox},
                                                               {"balance", s.accountBalanceBox}};
  for (const auto& [key, box] : boxes) f[std::string("box ") + key] = text(box->text());
  const std::pair<const char*, QComboBox*> combos[] = {{"entity", s.entityCombo},
                                                       {"account", s.accountCombo},
                                                       {"enterprise", s.enterpriseCombo},
                                                       {"group", s.groupCombo},
                                                       {"vendor", s.vendorCombo}};
  for (const auto& [key, combo] : combos) {
    f[std::string("combo ") + key] = text(combo->currentText());
    f[std::string("list ") + key] = items(combo);
  }
  f["list entities"] = items(s.entityList);
  f["reconciled"] = s.reconciledCheck->isChecked() ? "yes" : "no";
  for (int r = 1; r < s.distributionGrid->Rows(); ++r)
    for (int c = 0; c < s.distributionGrid->Cols(); ++c)
      f["line " + std::to_string(r) + " " + std::to_string(c)] =
          text(s.distributionGrid->TextMatrix(r, c));
  f["last cash group"] = text(s.LastCashGroup);
  f["last liability"] = text(s.LastLiabilityAccount) + "/" + text(s.LastLiabilityGroup);
  f["last number"] = std::to_string(qv::shell::CompanyContext::current().LastTransactionNumber);
  f["last date"] = isoText(s.LastEntryDate);
  f["check offset"] = std::to_string(s.CheckLineOffset);
  f["year"] = isoText(s.BusinessYearBegin) + "/" + isoText(s.BusinessYearEnd);
  return f;
}

// --- the children: one measurement each, in a fresh process --------------------------------

constexpr const char* kOursMode = "--ours";
constexpr const char* kPlainMode = "--plain";
constexpr const char* kBuiltMode = "--built";

// What a child tells: its seconds and processor seconds, and its figures.
struct Outcome {
  double seconds = 0, cpu = 0;
  Figures figures;
};

void tell(const Outcome& o) {
  std::printf("S\t%.6f\nC\t%.6f\n", o.seconds, o.cpu);
  for (const auto& [key, value] : o.figures) std::printf("K\t%s\t%s\n", key.c_str(), value.c_str());
}

Outcome timed(const std::function<void()>& work) {
  Outcome o;
  const double cpu = qv::bench::processorSeconds();
  o.seconds = seconds(work);
  o.cpu = qv::bench::processorSeconds() - cpu;
  return o;
}

// What the process has done before a user can open the screen: Qt started and the menu's
// first window shown, so that the fonts are found and the window system met (Qt's own cost of
// a first window, which the menu has paid). A window of the menu's font with a line of text,
// shown and its events delivered; nothing of the books is read.
void programStarted() {
  QWidget window;
  QFont font(QStringLiteral("Times New Roman"));
  font.setPointSizeF(8.25);
  window.setFont(font);
  new QLabel(QStringLiteral("Qv Accounting"), &window);
  window.show();
  QCoreApplication::processEvents();
  window.hide();
}

// Ours: the first load of the screen on the program folder, after the program's start.
int oursChild(int argc, char** argv, const char* programDir, bool loadIt) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qv::basic::keepNumbersPlain();  // Qt took the system's decimal point
  programStarted();
  qv::forms::ScriptedPrompter prompter;
  qv::forms::ScopedPrompter scoped(prompter);
  qv::ledger::registerLedgerScreens();
  qv::files::ProgramFolder::setPath(QString::fromUtf8(programDir));
  qv::shell::resetState();
  if (!loadIt) {
    // The screen's controls alone, built and never loaded: Qt's part of the load.
    Transactions* screen = nullptr;
    Outcome o = timed([&] { screen = new Transactions(); });
    delete screen;
    tell(o);
    return 0;
  }
  Transactions* screen = nullptr;
  Outcome o = timed([&] { screen = &Screens::get<Transactions>(); });
  o.figures = screenFigures(*screen);
  if (!prompter.prompts().empty()) o.figures["message"] = text(prompter.prompts().front().text);
  unloadScreens();
  tell(o);
  return 0;
}

// --- the plain side ------------------------------------------------------------------------

sqlite3* openReadOnly(const fs::path& file) {
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
  return db;
}

// One prepared statement, its text parameters bound; step() gives its rows.
struct Query {
  sqlite3* db;
  sqlite3_stmt* s = nullptr;
  Query(sqlite3* d, const char* sql, std::initializer_list<std::string> params = {}) : db(d) {
    check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, sql);
    int i = 0;
    for (const std::string& p : params)
      sqlite3_bind_text(s, ++i, p.c_str(), static_cast<int>(p.size()), SQLITE_TRANSIENT);
  }
  ~Query() { sqlite3_finalize(s); }
  bool step() { return sqlite3_step(s) == SQLITE_ROW; }
  std::string str(int c) const {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
    return t ? t : "";
  }
  bool null(int c) const { return sqlite3_column_type(s, c) == SQLITE_NULL; }
  double real(int c) const { return sqlite3_column_double(s, c); }
  long long whole(int c) const { return sqlite3_column_int64(s, c); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
};

// Each list of the screen, read whole.
std::string column(sqlite3* db, const char* sql, const std::string& head = {}) {
  std::string out = head;
  for (Query q(db, sql); q.step();) out += q.str(0) + "|";
  return out;
}

// Money as the screen writes it: two places, a minus for a negative.
std::string fixed(double v, const char* tail = "") {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f%s", v, tail);
  return buf;
}

// An ISO date as the header's date box writes it ("mm, dd, yyyy").
std::string headerDate(const std::string& iso) {
  if (iso.size() < 10) return {};
  return iso.substr(5, 2) + ", " + iso.substr(8, 2) + ", " + iso.substr(0, 4);
}

// A stored number as the screen's plain boxes write it: no places when it is whole.
std::string plainNumber(double v) {
  if (v == static_cast<double>(static_cast<long long>(v)))
    return std::to_string(static_cast<long long>(v));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// The fewest plain statements that give every figure the loaded screen holds: the company
// from the last-company file, the check-line offset, the business year, and on the books
// (read-only): the newest purchase whole (its header, its group proposed), its shown lines,
// the tab's count on the type index, the newest charge's group and account, the last number
// and date on their indexes, the header's and the grid's lists, and the proposed cash group's
// balance on the key indexes. What they read is turned into the screen's texts after the
// clock stops: the plain side formats nothing.
int plainChild(const char* programDir) {
  const fs::path dir = programDir;
  Outcome o;
  struct Read {
    std::string company, offset, yearBegin, yearEnd;
    std::vector<std::string> header;  // the newest purchase, column by column
    std::vector<std::string> headerNames;
    std::vector<double> headerAmounts;  // Amount, Adjustment
    long long count = 0, lastNumber = 0;
    std::string lastDate, chargeGroup = " ", chargeAccount = " ";
    std::vector<std::vector<std::string>> lines;
    std::string liabilities, enterprises, entities, groups;
    std::vector<std::string> vendors;
    double balance = 0;
  } r;
  const double cpu = qv::bench::processorSeconds();
  o.seconds = seconds([&] {
    sqlite3* last = openReadOnly(dir / "QvLast.MDB");
    {
      Query q(last, "SELECT LastPath FROM \"Last Path\"");
      if (q.step()) r.company = q.str(0);
    }
    sqlite3_close(last);
    sqlite3* lines = openReadOnly(dir / "PrinterLines.MDB");
    {
      Query q(lines, "SELECT PrinterLines FROM PrinterLines LIMIT 1");
      if (q.step()) r.offset = q.str(0);
    }
    sqlite3_close(lines);
    const fs::path company = dir / r.company;
    sqlite3* settings = openReadOnly(company / "CompanyDefault2.MDB");
    {
      Query q(settings, "SELECT BeginDate, EndDate FROM BusinessYear LIMIT 1");
      if (q.step()) {
        r.yearBegin = q.str(0);
        r.yearEnd = q.str(1);
      }
    }
    sqlite3_close(settings);
    sqlite3* db = openReadOnly(company / "CompanyDefault.MDB");
    long long newest = 0;
    {
      Query q(db,
              "SELECT \"Transaction\", Type, Date, Reference, Name, Address1, Address2, CSZ, "
              "CheckMemo, Note, Indicator, DRorCR, \"Group\", Reconciled, Amount, Adjustment "
              "FROM Details WHERE Type = 'Purchases' ORDER BY \"Transaction\" DESC LIMIT 1");
      if (q.step()) {
        newest = q.whole(0);
        for (int c = 0; c < 14; ++c) r.header.push_back(q.str(c));
        r.headerAmounts = {q.real(14), q.real(15)};
      }
    }
    {
      Query q(db, "SELECT count(*) FROM Details WHERE Type = 'Purchases'");
      if (q.step()) r.count = q.whole(0);
    }
    {
      Query q(db,
              "SELECT \"Group\", Account FROM Details WHERE Type = 'Charge It' ORDER BY "
              "\"Transaction\" DESC LIMIT 1");
      if (q.step()) {
        r.chargeGroup = q.str(0);
        r.chargeAccount = q.str(1);
      }
    }
    {
      // Apart, so that each is one step down its index.
      Query number(db, "SELECT max(\"Transaction\") FROM Details");
      if (number.step()) r.lastNumber = number.whole(0);
      Query date(db, "SELECT max(Date) FROM Details");
      if (date.step()) r.lastDate = date.str(0);
    }
    {
      Query q(db,
              "SELECT Entity, Account, Enterprise, \"Group\", Units, Weight, Amount, Percent, "
              "Balance, AccountType, Comment FROM Records WHERE \"Transaction\" = ? AND ShowMe "
              "<> 0 ORDER BY Line",
              {std::to_string(newest)});
      while (q.step()) {
        std::vector<std::string> line;
        for (int c = 0; c < 11; ++c) line.push_back(c >= 4 && c <= 7 ? fixed(q.real(c)) : q.str(c));
        line[8] = q.whole(8) ? "Yes" : "No";
        r.lines.push_back(line);
      }
    }
    r.liabilities = column(db,
                           "SELECT Account FROM Accounts WHERE Entity = 'Liabilities' AND "
                           "Visible <> 0 ORDER BY Account");
    r.enterprises = column(db,
                           "SELECT Enterprise FROM Enterprises WHERE Entity = 'Liabilities' AND "
                           "Visible <> 0 ORDER BY Enterprise");
    r.entities = column(db,
                        "SELECT Entity FROM Entities WHERE Entity IN (SELECT Entity FROM "
                        "Accounts WHERE Visible <> 0)");
    for (Query q(db, "SELECT vIndex FROM VendorDescription WHERE vType <> 'POS Vendor'"); q.step();)
      r.vendors.push_back(q.str(0));
    r.groups = column(db,
                      "SELECT \"Group\" FROM \"Group\" WHERE Entity = 'Cash' AND Account = "
                      "'Cash' AND \"Group\" <> 'Undistributed Cash' ORDER BY \"Group\"",
                      "ADD NEW GROUP|");
    const std::string group = r.header.empty() ? " " : r.header[12];
    for (const char* sql :
         {"SELECT sum(Adjustment) FROM Details WHERE Entity = 'Cash' AND Account = 'Cash' AND "
          "Enterprise = ' ' AND \"Group\" = ?",
          "SELECT sum(AmountAdjustment) FROM Records WHERE Entity = 'Cash' AND Account = "
          "'Cash' AND Enterprise = ' ' AND \"Group\" = ?"}) {
      Query q(db, sql, {group});
      if (q.step()) r.balance += q.real(0);
    }
    sqlite3_close(db);
  });
  o.cpu = qv::bench::processorSeconds() - cpu;

  // The screen's texts of what was read.
  Figures& f = o.figures;
  f["caption"] = r.company + " - Purchases";
  f["browse count"] = std::to_string(r.count);
  f["check offset"] = r.offset.empty() ? "0" : r.offset;
  f["year"] = r.yearBegin + "/" + r.yearEnd;
  f["last number"] = std::to_string(r.lastNumber);
  f["last date"] = r.lastDate.empty() ? "none" : r.lastDate;
  f["last liability"] = r.chargeAccount + "/" + r.chargeGroup;
  const std::string group = r.header.empty() ? " " : r.header[12];
  f["last cash group"] = group;
  f["list account"] = r.liabilities;
  f["list enterprise"] = r.enterprises;
  f["list entities"] = " Blank| Load Lookup|" + r.entities;
  // The picker's two entries among the keys, in text order, letters case-blind.
  r.vendors.insert(r.vendors.end(), {" ", " ADD NEW VENDOR"});
  std::stable_sort(
      r.vendors.begin(), r.vendors.end(), [](const std::string& a, const std::string& b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) <
               0;
      });
  for (const std::string& v : r.vendors) f["list vendor"] += v + "|";
  f["list group"] = r.groups;
  f["list entity"] = "Liabilities|";
  f["combo entity"] = "Cash";
  f["combo account"] = "Cash";
  f["combo enterprise"] = " ";
  f["combo group"] = group;
  f["combo vendor"] = "";
  f["box balance"] = fixed(r.balance);
  f["browsed"] = r.header.empty() ? "0" : r.header[0];
  const char* const names[] = {"number",   "type", "date", "reference", "name",      "address1",
                               "address2", "csz",  "memo", "note",      "indicator", "side"};
  for (int c = 0; c < 12; ++c) {
    const std::string v = r.header.empty() ? std::string() : r.header[static_cast<size_t>(c)];
    f[std::string("box ") + names[c]] = c == 2 ? headerDate(v) : v;
  }
  f["box amount"] = r.header.empty() ? "" : fixed(r.headerAmounts[0], " ");
  f["box adjustment"] = r.header.empty() ? "" : plainNumber(r.headerAmounts[1]);
  f["reconciled"] = !r.header.empty() && r.header[13] != "0" ? "yes" : "no";
  r.lines.emplace_back(11, std::string());  // the empty line after the last
  for (size_t i = 0; i < r.lines.size(); ++i)
    for (size_t c = 0; c < 11; ++c)
      f["line " + std::to_string(i + 1) + " " + std::to_string(c)] = r.lines[i][c];
  tell(o);
  return 0;
}

// One run of this program in a child mode.
Outcome inFreshProcess(const char* mode, const fs::path& dir) {
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(),
              QStringList{QString::fromLatin1(mode), QString::fromStdString(dir.string())});
  if (!child.waitForFinished(600000) || child.exitCode() != 0) {
    std::fprintf(stderr, "the %s child failed: %s\n", mode,
                 child.readAllStandardError().constData());
    std::exit(1);
  }
  Outcome o;
  for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split('\n')) {
    const QStringList parts = line.split(QLatin1Char('\t'));
    if (parts.size() == 2 && parts[0] == QLatin1String("S")) o.seconds = parts[1].toDouble();
    if (parts.size() == 2 && parts[0] == QLatin1String("C")) o.cpu = parts[1].toDouble();
    if (parts.size() == 3 && parts[0] == QLatin1String("K"))
      o.figures[parts[1].toStdString()] = parts[2].toStdString();
  }
  return o;
}

// --- the growth, without a plain side ------------------------------------------------------

// The loads after the first one of a run (what the first read is taken up while the books are
// unchanged); the median of kLaterLoads.
double laterLoads() {
  qv::shell::resetState();
  Screens::get<Transactions>();
  unloadScreens();
  std::vector<double> runs;
  for (int i = 0; i < kLaterLoads; ++i) {
    qv::shell::resetState();
    runs.push_back(seconds([] { Screens::get<Transactions>(); }));
    unloadScreens();
  }
  return median(runs);
}

// Posts `count` purchases on a freshly loaded screen; every one must be done.
double timePostings(int count, const std::string& farmAccount,
                    qv::forms::ScriptedPrompter& prompter) {
  qv::shell::resetState();
  auto& screen = Screens::get<Transactions>();
  const qv::ledger::Posting p = qv::bench::purchase(QString::fromStdString(farmAccount));
  int done = 0;
  const double s = seconds([&] {
    for (int i = 0; i < count; ++i)
      if (screen.post(p).Done) ++done;
  });
  unloadScreens();
  if (done != count) {
    std::fprintf(stderr, "%d of %d postings were done; last message: %s\n", done, count,
                 prompter.last().text.toStdString().c_str());
    std::exit(1);
  }
  return s;
}

// One growth measure: the same work on the big books and on the empty books in turn, round
// after round, the ratio big / empty per round.
void printGrowth(const char* what, const qv::bench::Rounds& rounds, double goal) {
  const qv::bench::Ratios r = rounds.ratios();
  std::printf("%-44s empty %8.4f s  big %8.4f s  ratio min %.2f median %.2f max %.2f", what,
              r.plain, r.ours, r.min, r.median, r.max);
  if (goal > 0) std::printf("  (goal < %.1fx) %s", goal, r.median < goal ? "ok" : "OVER");
  std::printf("\n");
}

void inFolder(const fs::path& dir) {
  qv::files::ProgramFolder::setPath(QString::fromStdString(dir.string()));
  qv::shell::resetState();
}

std::string withCommas(long n) {
  // Appended digit by digit: GCC 12 at -O3 warns falsely (-Wrestrict) on inserts into a text.
  const std::string digits = std::to_string(n);
  std::string s;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0 && digits[i - 1] != '-') s += ',';
    s += digits[i];
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == kOursMode) return oursChild(1, argv, argv[2], true);
  if (argc > 2 && std::string(argv[1]) == kBuiltMode) return oursChild(1, argv, argv[2], false);
  if (argc > 2 && std::string(argv[1]) == kPlainMode) return plainChild(argv[2]);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : qv::bench::sized(5, 1);
  const int postings = argc > 2 ? std::max(1, std::atoi(argv[2])) : qv::bench::sized(300, 20);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qv::basic::keepNumbersPlain();  // Qt took the system's decimal point

  std::random_device rd;
  const fs::path root =
      fs::temp_directory_path() / ("qv_bench_transactions-" + std::to_string(rd() % 100000));
  const fs::path emptyDir = root / "empty";
  const fs::path bigDir = root / "big";
  qv::forms::ScriptedPrompter prompter;
  qv::forms::ScopedPrompter scoped(prompter);
  qv::ledger::registerLedgerScreens();

  qv::bench::sameProcessorsForBothSides();
  const int transactions = bigBooks();
  qv::bench::installProgramFolder(emptyDir);
  emptyBooks(booksIn(emptyDir));
  qv::bench::installProgramFolder(bigDir);
  const double fill = seconds([&] { fillBooks(booksIn(bigDir), transactions); });
  std::printf("books filled with %s transactions of %d lines each in %.2f s\n",
              withCommas(transactions).c_str(), kLinesPer, fill);

  // (a) The first load in a fresh process, against the plain reads of its figures.
  qv::bench::Rounds firstLoads;
  bool agree = true;
  std::size_t figures = 0;
  for (int r = 0; r < rounds; ++r) {
    const Outcome o = inFreshProcess(kOursMode, bigDir);
    const Outcome p = inFreshProcess(kPlainMode, bigDir);
    if (!qv::bench::sameTexts("a figure", o.figures, p.figures) || o.figures.size() < 20)
      agree = false;
    figures = o.figures.size();
    firstLoads.add(o.seconds, p.seconds, o.cpu, p.cpu);
  }
  if (!agree) {
    std::fprintf(stderr, "the two sides' figures of the loaded screen differ\n");
    fs::remove_all(root);
    return 1;
  }
  const qv::bench::Ratios first = firstLoads.ratios();
  std::printf("(a) %zu figures of the loaded screen agree on both sides in each of %d rounds\n",
              figures, rounds);
  qv::bench::printRatios("    first load, fresh process", first, 2.0);
  if (!qEnvironmentVariableIsEmpty("QV_BENCH_PARTS")) {
    std::vector<double> built;
    for (int r = 0; r < rounds; ++r) built.push_back(inFreshProcess(kBuiltMode, bigDir).seconds);
    std::printf("    of which the controls built, never loaded: %.4f s\n", median(built));
  }

  // The growth: empty books against the big books, in turn.
  const std::string farmAccount = qv::bench::farmExpenseAccounts().front();
  const int rulePostings = std::max(1, postings / 10);
  qv::bench::Rounds loads, posts, rules;
  auto onBoth = [&](qv::bench::Rounds& growth, const std::function<double()>& work) {
    inFolder(bigDir);
    const double big = work();
    inFolder(emptyDir);
    growth.add(big, work());
  };
  for (int r = 0; r < rounds; ++r) {
    onBoth(loads, laterLoads);
    onBoth(posts, [&] { return timePostings(postings, farmAccount, prompter); });
    onBoth(rules, [&] { return timePostings(rulePostings, kRuleAccount, prompter); });
  }
  const long postedEmpty = countRows(booksIn(emptyDir), "Details");
  const long postedBig = countRows(booksIn(bigDir), "Details") - transactions;
  qv::files::ProgramFolder::setPath(QString());
  std::error_code ec;
  if (qEnvironmentVariableIsEmpty("QV_BENCH_KEEP")) fs::remove_all(root, ec);
  const long expected = static_cast<long>(rounds) * (postings + rulePostings);
  if (postedEmpty != expected || postedBig != expected) {
    std::fprintf(stderr, "transactions posted: %ld and %ld, expected %ld\n", postedEmpty, postedBig,
                 expected);
    return 1;
  }
  if (!prompter.errors().isEmpty())
    std::fprintf(stderr, "prompter: %s\n", prompter.errors().join("; ").toStdString().c_str());
  std::printf("growth, big books over empty books (no plain side), %d rounds:\n", rounds);
  printGrowth("    later loads of a run", loads, 2.0);
  printGrowth(("    post " + withCommas(postings)).c_str(), posts, 1.5);
  printGrowth(("    post " + withCommas(rulePostings) + " on a ruled account").c_str(), rules, 0);
  return 0;
}
