#pragma once

// bench_scale's plain side: the fewest plain SQLite statements giving the same figures as the
// program's screens, timed the same way.

#include <memory>

#include "BenchBudget.h"
#include "BenchScaleShown.h"
#include "BenchScaleWindow.h"

namespace {

// --- the plain side: the fewest SQLite statements giving the same figures ------------------

// What opening Transactions reads: the tab's count, its newest transactions with the newest
// one's lines, the defaults and the balance of the proposed cash account.
const char* const kTransactionsOpening[] = {
    "SELECT count(*) FROM Details WHERE Type = 'Purchases'",
    "SELECT [Transaction] FROM Details WHERE Type = 'Purchases' ORDER BY [Transaction] DESC "
    "LIMIT 40",
    "SELECT * FROM Details WHERE Type = 'Purchases' ORDER BY [Transaction] DESC LIMIT 40",
    "SELECT [Transaction] FROM Details ORDER BY [Transaction] DESC LIMIT 1",
    "SELECT * FROM Details ORDER BY [Date] DESC LIMIT 1",
    "SELECT * FROM Records WHERE [Transaction] = (SELECT max([Transaction]) FROM Details "
    "WHERE Type = 'Purchases') ORDER BY Line",
    "SELECT sum(Adjustment) FROM Details WHERE Entity = 'Cash' AND Account = 'Cash' AND "
    "Enterprise = ' ' AND [Group] = 'Checking'",
    "SELECT sum(AmountAdjustment) FROM Records WHERE Entity = 'Cash' AND Account = 'Cash' "
    "AND Enterprise = ' ' AND [Group] = 'Checking'",
};

// The newest purchase, as the list's top row shows it.
const char* const kNewestPurchase =
    "SELECT * FROM Details WHERE Type = 'Purchases' ORDER BY [Transaction] DESC LIMIT 1";

// A column of a row as rowsOf gives it, as a number and as a text.
double rowNumber(const std::map<std::string, std::string>& row, const char* column) {
  const auto it = row.find(column);
  return it == row.end() ? 0.0 : std::atof(it->second.c_str());
}
std::string rowText(const std::map<std::string, std::string>& row, const char* column) {
  const auto it = row.find(column);
  return it == row.end() ? std::string() : it->second;
}

// What the Transactions screen shows, from the rows that hold it: the list's page of headers,
// the first of them in the boxes, and its lines.
ShownTransaction shownByRows(const std::vector<std::map<std::string, std::string>>& page,
                             const std::vector<std::map<std::string, std::string>>& lines) {
  auto number = rowNumber;
  auto text = rowText;
  ShownTransaction shown;
  if (!page.empty()) {
    const auto& h = page.front();
    shown.number = static_cast<long long>(number(h, "Transaction"));
    shown.date = isoDate(text(h, "Date").c_str());
    shown.texts = textsKey(text(h, "Type"), text(h, "Reference"), text(h, "Name"));
    shown.amount = qv::bench::toCents(number(h, "Amount"));
    shown.sides = textsKey(text(h, "Indicator"), text(h, "DRorCR"), "");
    shown.adjustment = qv::bench::toCents(number(h, "Adjustment"));
    shown.key = textsKey(text(h, "Entity"), text(h, "Account"),
                         text(h, "Enterprise") + "|" + text(h, "Group"));
  }
  for (const auto& l : lines)
    shown.lines.push_back({textsKey(text(l, "Entity"), text(l, "Account"),
                                    text(l, "Enterprise") + "|" + text(l, "Group")),
                           qv::bench::toCents(number(l, "Amount")),
                           textsKey(text(l, "AccountType"), "", "")});  // the chart's side
  for (const auto& h : page)
    shown.list.push_back({static_cast<long long>(number(h, "Transaction")),
                          isoDate(text(h, "Date").c_str()),
                          textsKey(text(h, "Type"), text(h, "Reference"), text(h, "Name")),
                          qv::bench::toCents(number(h, "Amount"))});
  return shown;
}

Outcome plain(const std::string& action, const fs::path& program) {
  const fs::path books = booksIn(program);
  sqlite3* db = nullptr;
  check(sqlite3_open(books.string().c_str(), &db), db, "open");
  // The books' schema names the program's text collation (a partial index the reconciliation
  // makes compares with it), so a write to Details needs it; the plain statements use none.
  qv::db::registerJetFunctions(db);
  if (!qEnvironmentVariableIsEmpty("QV_BENCH_TRACE"))
    sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, traceStatements, nullptr);
  Outcome o;
  auto timed = [&](const std::function<void()>& work) { o.seconds = seconds(work); };
  // A side that opens a window pays for it as the program's side does, in the same process and
  // the same timing: the first window of a process (the menu's size and font, a line of text)
  // for the start-up, an empty window of the screen's size in place of the menu for a screen
  // opened from it. Qt's own part of that is told apart, as a phase of the side, never taken off.
  QWidget* menuWindow = nullptr;
  auto windowTimed = [&](const char* phase, bool first) {
    QElapsedTimer part;
    part.start();
    if (menuWindow) menuWindow->hide();
    emptyWindow(first);
    o.phases[phase] = part.nsecsElapsed() / 1e9;
  };
  if (action == "reports" || action == "reconciliation" || action == "firstreconciliation") {
    // Where ours stands when the screen is opened: its first window (the menu) shown, untimed.
    menuWindow = emptyWindow(true);
  }
  if (action == "menu" || action == "startup") {
    // The current company, the start-up's repairs of the books (blank keys, the reconciled
    // marks), the books' own lists the menu reads; for the menu, its first window.
    timed([&] {
      sqlite3* last = nullptr;
      check(sqlite3_open((program / "QvLast.MDB").string().c_str(), &last), last, "open");
      o.figures = "Menu for " + firstRow(last, "SELECT LastPath FROM [Last Path]");
      sqlite3_close(last);
      // Books that must be mended are checked whole first, by the engine on a read-only
      // connection of its own with the books read ahead beside it (as the program's check of a
      // company's files reads them), and written only when whole.
      auto ahead = std::make_unique<qv::bench::PlainReadAhead>(books.string());
      sqlite3* checker = nullptr;
      check(sqlite3_open_v2(books.string().c_str(), &checker, SQLITE_OPEN_READONLY, nullptr),
            checker, "open");
      const std::string found = firstRow(checker, "PRAGMA quick_check");
      sqlite3_close(checker);
      ahead.reset();
      if (found != "ok") {
        std::fprintf(stderr, "the books' check: %s\n", found.c_str());
        std::exit(1);
      }
      exec(db, "BEGIN");
      for (const char* t : {"Details", "Records"})
        for (const char* c : {"Enterprise", "\"Group\""})
          exec(db, std::string("UPDATE ") + t + " SET " + c + " = ' ' WHERE " + c + " = ''");
      exec(db,
           "UPDATE Details SET Reconciled = 0 WHERE RecDate = '2040-01-01' AND Reconciled = -1 "
           "AND Entity = 'Cash' AND Account = 'Cash' AND \"Group\" <> 'Undistributed Cash'");
      exec(db, "DELETE FROM Entities WHERE Entity IN ('', ' ')");
      exec(db, "COMMIT");
      if (action == "menu") windowTimed("the first window, a line of text (Qt's)", true);
    });
    o.keyed = startUpRepairs(books);
  } else if (action == "transactions") {
    // Each statement once, its rows kept as the screen keeps what it shows.
    std::vector<std::vector<std::map<std::string, std::string>>> results;
    timed([&] {
      for (const char* sql : kTransactionsOpening) results.push_back(rowsOf(db, sql));
    });
    o.figures = rowText(results[0].at(0), "count(*)");
    o.keyed = keyShownTransaction(
        shownByRows(results[2], results[5]), std::atoll(o.figures.c_str()),
        qv::bench::toCents(rowNumber(results[6].at(0), "sum(Adjustment)") +
                           rowNumber(results[7].at(0), "sum(AmountAdjustment)")));
  } else if (action == "save") {
    // From where the opened screen leaves the books, as ours starts (its opening untimed): the
    // opening's reads done, the cash account's balance known. Then what the save must do
    // beyond the two rows: the next number, the line's account in the chart (a line to an
    // account the chart lacks is refused), no companion rule for it (a rule would add its
    // lines); and what the screen shows after it: the tab's newest transactions and the new
    // one's line, and the balance kept since the opening moved by what the check wrote to the
    // cash account (its header's adjustment; its line is another account's), as ours moves the
    // balance it keeps.
    // The list the opened screen holds, as ours holds its list (read with the opening).
    std::vector<std::map<std::string, std::string>> page = rowsOf(db, kTransactionsOpening[2]);
    const long long listed = std::stoll(firstRow(db, kTransactionsOpening[0]));
    for (const char* sql : kTransactionsOpening) firstRow(db, sql);
    auto sumOf = [&](const char* sql) {
      const std::string t = firstRow(db, sql);
      return t == "null" ? 0.0 : std::stod(t);
    };
    const long long opened = qv::bench::toCents(sumOf(kTransactionsOpening[6])) +
                             qv::bench::toCents(sumOf(kTransactionsOpening[7]));
    constexpr long long kCheckAdjustment = -10000;  // the header's Adjustment written, -100.00
    long long balance = 0;
    std::string chart, companions;
    std::vector<std::map<std::string, std::string>> saved, lines;
    timed([&] {
      exec(db, "BEGIN");
      chart = firstRow(db,
                       "SELECT Indicator FROM Accounts WHERE Entity = 'Farm' AND Account = "
                       "'Chemicals'");
      companions = firstRow(db,
                            "SELECT count(*) FROM Adjustments WHERE EntityUsed = 'Farm' AND "
                            "AccountUsed = 'Chemicals'");
      exec(db,
           "INSERT INTO Details (\"Transaction\", Type, Date, Reference, Name, Amount, Entity, "
           "Account, Enterprise, \"Group\", Indicator, DRorCR, Adjustment, Address1, Address2, "
           "CSZ, CheckMemo, Deposited, Note) SELECT max(\"Transaction\") + 1, 'Purchases', "
           "'2026-06-01', '', 'Farm Supply Co', 100, 'Cash', 'Cash', ' ', 'Checking', 'DB', 'CR', "
           "-100, ' ', ' ', ' ', '', -1, '' FROM Details");
      exec(db,
           "INSERT INTO Records (\"Transaction\", Line, Entity, Account, Enterprise, \"Group\", "
           "Amount, DBorCR, AmountAdjustment, ShowMe, Date, AccountType, Comment, Deposited) "
           "SELECT max(\"Transaction\"), 1, 'Farm', 'Chemicals', ' ', ' ', 100, 'DB', 100, -1, "
           "'2026-06-01', 'DB', ' ', -1 FROM Details");
      exec(db, "COMMIT");
      // The new header and its line, read back; the list keeps the rest.
      saved = rowsOf(db, kNewestPurchase);
      lines = rowsOf(db, kTransactionsOpening[5]);
      balance = opened + kCheckAdjustment;
    });
    if (chart.empty() || companions != "0") {
      std::fprintf(stderr, "the plain save's line account: %s, companion rules %s\n", chart.c_str(),
                   companions.c_str());
      std::exit(1);
    }
    page.insert(page.begin(), saved.begin(), saved.end());
    if (page.size() > static_cast<size_t>(kListPage)) page.resize(kListPage);
    o.figures = firstRow(db, "SELECT count(*), max([Transaction]) FROM Details");
    o.keyed = keyShownTransaction(shownByRows(page, lines), listed + 1, balance);
    for (const auto& [key, value] : newTransactionRows(books)) o.keyed[key] = value;
  } else if (action == "reports") {
    // What the opening writes, as few statements, in one transaction as the opening writes
    // it: the period stamped with the company and the time; the blank enterprises made one
    // blank; the period's tax year copied from the program's defaults into the books (schedule
    // names, forms, and the report chart made from the chart with each account's tax line and
    // schedule); the period's six date-window queries made again (their views as they stand:
    // the same writes); the income entities listed.
    const char* const windows[] = {"DetailDBorCR", "DetailDBorCRBT", "DetailDBorCRT",
                                   "RecordDBorCR", "RecordDBorCRBT", "RecordDBorCRT"};
    timed([&] {
      exec(db, "ATTACH '" + (program / "QvDefault.MDB").string() + "' AS d");
      exec(db, "BEGIN");
      exec(db,
           "UPDATE DateRanges SET WhoAmI = 'Sample Farm', TextTime = strftime('%H:%M', 'now'), "
           "TextDate = date('now')");
      for (const char* t : {"Details", "Records"})
        exec(db, std::string("UPDATE ") + t + " SET Enterprise = ' ' WHERE Enterprise = ''");
      exec(db, "DELETE FROM TaxScheduleNames");
      exec(db,
           "INSERT INTO TaxScheduleNames (ScheduleName, FormNumber, \"Order\") SELECT "
           "ScheduleName, FormNumber, \"Order\" FROM d.\"Tax Schedule Names\" WHERE Year = "
           "(SELECT MyYear FROM DateRanges)");
      exec(db, "DELETE FROM TaxForms");
      exec(db,
           "INSERT INTO TaxForms (Account, FormNumber, TaxLine) SELECT Description, FormNumber, "
           "Line FROM d.\"Tax Forms\" WHERE Year = (SELECT MyYear FROM DateRanges)");
      exec(db, "DELETE FROM Accounts2");
      exec(db,
           "INSERT INTO Accounts2 (Entity, Class, Account, Type, Indicator, TaxSchedule, "
           "TaxLine, ScheduleName, \"Order\") SELECT A.Entity, A.Class, A.Account, A.Type, "
           "A.Indicator, A.\"Tax Schedule\", coalesce((SELECT F.TaxLine FROM TaxForms F WHERE "
           "F.Account = A.Account AND rtrim(F.FormNumber) = rtrim(A.\"Tax Schedule\") ORDER BY "
           "F.rowid LIMIT 1), ' '), coalesce((SELECT N.ScheduleName FROM TaxScheduleNames N "
           "WHERE rtrim(N.FormNumber) = rtrim(A.\"Tax Schedule\") ORDER BY N.rowid LIMIT 1), ' '), "
           "coalesce((SELECT N.\"Order\" FROM TaxScheduleNames N WHERE rtrim(N.FormNumber) = "
           "rtrim(A.\"Tax Schedule\") ORDER BY N.rowid LIMIT 1), ' ') FROM Accounts A ORDER BY "
           "A.rowid");
      for (const char* view : windows) {
        const std::string sql =
            firstRow(db, std::string("SELECT sql FROM sqlite_master WHERE type = 'view' AND "
                                     "name = '") +
                             view + "'");
        exec(db, std::string("DROP VIEW \"") + view + "\"");
        exec(db, sql);
        exec(db, std::string("UPDATE _QvQueries SET JetSql = JetSql WHERE Name = '") + view + "'");
      }
      exec(db, "COMMIT");
      o.figures = firstRow(db,
                           "SELECT count(DISTINCT Entity) + 1 FROM Accounts WHERE Type = "
                           "'Income'");
      windowTimed("an empty window of its size (Qt's)", false);
    });
    o.keyed = taxYearTables(books);
  } else if (action == "lookup") {
    // Balances per key of the balance-sheet accounts, as the chart types them, both grids in
    // one pass over the postings, in the window's order.
    const std::string perKey =
        "SELECT S.Entity, S.Account, S.Enterprise, S.\"Group\", sum(S.u), sum(S.w), sum(S.b) FROM "
        "(SELECT Entity, Account, Enterprise, \"Group\", sum(UnitAdjustment) AS u, "
        "sum(WeightAdjustment) AS w, sum(Adjustment) + sum(AmountAdjustment) AS b FROM Details "
        "GROUP BY 1, 2, 3, 4 UNION ALL SELECT Entity, Account, Enterprise, \"Group\", "
        "sum(UnitAdjustment), sum(WeightAdjustment), sum(Adjustment) + sum(AmountAdjustment) "
        "FROM Records GROUP BY 1, 2, 3, 4) AS S GROUP BY 1, 2, 3, 4";
    const std::string sides =
        "SELECT T.Type = 'Asset', K.* FROM (" + perKey +
        ") AS K JOIN (SELECT Entity, Account, trim(Type) AS Type FROM Accounts GROUP BY 1, 2) AS "
        "T ON T.Entity = K.Entity AND T.Account = K.Account WHERE T.Type IN ('Asset', "
        "'Liability') ORDER BY 2, 3, 4, 5";
    struct Row {
      bool asset;
      std::string key;
      double units, weight, balance;
    };
    std::vector<Row> rows;
    timed([&] {
      const qv::bench::PlainReadAhead ahead(books.string());
      sqlite3_stmt* s = nullptr;
      check(sqlite3_prepare_v2(db, sides.c_str(), -1, &s, nullptr), db, sides.c_str());
      while (sqlite3_step(s) == SQLITE_ROW) {
        std::string key;
        for (int c = 1; c <= 4; ++c) {
          const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
          key += "|" + std::string(t ? t : "");
        }
        rows.push_back({sqlite3_column_int(s, 0) != 0, key, sqlite3_column_double(s, 5),
                        sqlite3_column_double(s, 6), sqlite3_column_double(s, 7)});
      }
      sqlite3_finalize(s);
    });
    long long counts[2] = {0, 0};
    double totals[2] = {0, 0};
    for (const Row& r : rows) {
      const std::string key = (r.asset ? "asset" : "liability") + r.key;
      o.keyed[key + "|4"] = qv::bench::toCents(r.units);
      o.keyed[key + "|5"] = qv::bench::toCents(r.weight);
      o.keyed[key + "|6"] = qv::bench::toCents(r.balance);
      ++counts[r.asset];
      totals[r.asset] += std::round(r.balance * 100) / 100;
    }
    o.figures = std::to_string(counts[1]) + "|" + cents(totals[1]) + "|" +
                std::to_string(counts[0]) + "|" + cents(totals[0]);
  } else if (action == "market") {
    // The to-date balances of every key but income and expense, as the chart types them, into
    // a work table, with the asset items that have no line of their own; the books read ahead
    // beside the read, as ours reads them.
    timed([&] {
      auto ahead = std::make_unique<qv::bench::PlainReadAhead>(books.string());
      exec(db, "ATTACH DATABASE '" + (program / "Sample Farm" / "CompanyDefault2.MDB").string() +
                   "' AS settings");
      exec(db, "BEGIN");
      exec(db, "DROP TABLE IF EXISTS PlainMarket");
      // The balances per key as the chart types them, read once: the balance-sheet keys listed,
      // and each entity's income less its expenses to date as one net-worth line.
      exec(db,
           "CREATE TABLE PlainMarket AS WITH K AS MATERIALIZED (SELECT S.Entity, S.Account, "
           "S.Enterprise, S.\"Group\", sum(S.b) AS b, coalesce(trim((SELECT A.Type FROM Accounts "
           "A WHERE A.Entity = S.Entity AND A.Account = S.Account)), '') AS Type FROM (SELECT "
           "Entity, Account, Enterprise, \"Group\", sum(Adjustment) + sum(AmountAdjustment) AS b "
           "FROM Details WHERE Date <= (SELECT EndDate FROM settings.BusinessYear) GROUP BY 1, 2, "
           "3, 4 UNION ALL SELECT Entity, Account, Enterprise, \"Group\", sum(Adjustment) + "
           "sum(AmountAdjustment) FROM Records WHERE Date <= (SELECT EndDate FROM "
           "settings.BusinessYear) GROUP BY 1, 2, 3, 4) AS S GROUP BY 1, 2, 3, 4) SELECT Entity, "
           "Account, Enterprise, \"Group\", round(b, 2) AS AccountBalance FROM K WHERE "
           "trim(Entity) <> '' AND trim(Account) <> '' AND Type NOT IN ('Income', 'Expense') "
           "UNION ALL SELECT Entity, 'Income less Expenses to Date', ' ', ' ', round(sum(CASE "
           "WHEN Type = 'Income' THEN b ELSE -b END), 2) FROM K WHERE Type IN ('Income', "
           "'Expense') AND trim(Entity) <> '' GROUP BY Entity");
      exec(db,
           "INSERT INTO PlainMarket SELECT Entity, Account, Enterprise, \"Group\", MarketValue "
           "FROM AssetStuff a WHERE NOT EXISTS (SELECT 1 FROM PlainMarket p WHERE p.Entity = "
           "a.Entity AND p.Account = a.Account AND p.Enterprise = a.Enterprise AND p.\"Group\" = "
           "a.\"Group\")");
      exec(db, "COMMIT");
    });
    o.figures = firstRow(db, "SELECT count(*), round(sum(AccountBalance), 2) FROM PlainMarket");
    o.keyed = keyedBalances(books, "PlainMarket");
  } else if (action == "budget") {
    // The fastest plain gathering known (BenchBudget.h), into the budget database the screen
    // makes from its template at its first opening.
    const fs::path budget = program / "Sample Farm" / "QvBudget.MDB";
    fs::copy_file(program / "QvBudget.MDB", budget, fs::copy_options::overwrite_existing);
    timed([&] { qv::bench::plainGathering(books.string(), budget.string()); });
    o.figures = countOf(budget, kActualFigures);
    o.keyed = qv::bench::budgetFigures(budget.string());
  } else if (action == "proposal") {
    // The newest check of Checking with a number, deposits aside, along the transaction index;
    // then each number from one past it looked up on the references' index in the books and on
    // the paychecks' in the payroll file, until one is free.
    sqlite3_close(db);
    prepareProposal(books);
    check(sqlite3_open(books.string().c_str(), &db), db, "open");
    const std::string payroll = (program / "Sample Farm" / "CompanyPayroll.MDB").string();
    const bool paychecks = fs::exists(payroll);
    // The schema read before the timing, as our side's connection has it once opened.
    firstRow(db, "SELECT count(*) FROM sqlite_master");
    long long number = 0;
    timed([&] {
      if (paychecks)
        check(sqlite3_exec(db, ("ATTACH DATABASE '" + payroll + "' AS p").c_str(), nullptr, nullptr,
                           nullptr),
              db, "attach");
      sqlite3_stmt* last = nullptr;
      check(sqlite3_prepare_v2(
                db,
                "SELECT Reference FROM Details WHERE +Entity = 'Cash' AND +Account = 'Cash' AND "
                "+\"Group\" = 'Checking' AND +Type <> 'Banking' AND Reference GLOB '[0-9]*' AND "
                "NOT Reference GLOB '*[^0-9]*' ORDER BY \"Transaction\" DESC LIMIT 1",
                -1, &last, nullptr),
            db, "last");
      if (sqlite3_step(last) == SQLITE_ROW) number = sqlite3_column_int64(last, 0);
      sqlite3_finalize(last);
      sqlite3_stmt* used = nullptr;
      const std::string inBooks =
          "SELECT 1 FROM Details WHERE Reference = ?1 AND +Entity = 'Cash' AND +Account = 'Cash' "
          "AND +\"Group\" = 'Checking' AND +Type <> 'Banking'";
      const std::string inPayroll =
          " UNION ALL SELECT 1 FROM p.PayRecord WHERE Reference = ?2 AND +CashAccount = "
          "'Checking'";
      check(sqlite3_prepare_v2(db, (inBooks + (paychecks ? inPayroll : "") + " LIMIT 1").c_str(),
                               -1, &used, nullptr),
            db, "used");
      for (bool taken = true; taken;) {
        ++number;
        const std::string text = std::to_string(number);
        sqlite3_bind_text(used, 1, text.c_str(), -1, SQLITE_TRANSIENT);
        if (paychecks) sqlite3_bind_double(used, 2, static_cast<double>(number));
        taken = sqlite3_step(used) == SQLITE_ROW;
        sqlite3_reset(used);
      }
      sqlite3_finalize(used);
    });
    o.figures = std::to_string(number);
  } else if (action == "register") {
    // The month's headers of the bank group (entity Cash, any account) and its own lines,
    // with an amount, by number and line, each with its running balance from the opening: the
    // balance before the month of the same rows.
    const std::string headers = "Entity = 'Cash' AND \"Group\" = 'Checking' AND Amount <> 0";
    const std::string lines =
        "r.Entity = 'Cash' AND r.Account = 'Cash' AND r.\"Group\" = 'Checking' AND r.Amount <> 0";
    const std::string month =
        "SELECT \"Transaction\", 0 AS Line, Date, coalesce(Adjustment, 0) + "
        "coalesce(AmountAdjustment, 0), Reference, Name, Type FROM Details WHERE " +
        headers +
        " AND Date BETWEEN '2026-06-01' AND '2026-06-30' UNION ALL SELECT r.\"Transaction\", "
        "r.Line, r.Date, coalesce(r.Adjustment, 0) + coalesce(r.AmountAdjustment, 0), "
        "d.Reference, d.Name, d.Type FROM "
        "Records r JOIN Details d ON d.\"Transaction\" = r.\"Transaction\" WHERE " +
        lines + " AND r.Date BETWEEN '2026-06-01' AND '2026-06-30' ORDER BY 1, 2";
    const std::string before =
        "SELECT coalesce(sum(coalesce(Adjustment, 0) + coalesce(AmountAdjustment, 0)), 0) FROM "
        "(SELECT Adjustment, AmountAdjustment FROM Details WHERE " +
        headers +
        " AND Date < '2026-06-01' UNION ALL SELECT r.Adjustment, r.AmountAdjustment FROM Records "
        "r JOIN Details d ON d.\"Transaction\" = r.\"Transaction\" WHERE " +
        lines + " AND r.Date < '2026-06-01')";
    double opening = 0;
    struct Row {
      long long transaction, date, texts, movement, balance;
    };
    std::vector<Row> rows;
    timed([&] {
      sqlite3_stmt* s = nullptr;
      check(sqlite3_prepare_v2(db, before.c_str(), -1, &s, nullptr), db, "opening");
      if (sqlite3_step(s) == SQLITE_ROW) opening = sqlite3_column_double(s, 0);
      sqlite3_finalize(s);
      check(sqlite3_prepare_v2(db, month.c_str(), -1, &s, nullptr), db, "month");
      double running = opening;
      while (sqlite3_step(s) == SQLITE_ROW) {
        const double movement = sqlite3_column_double(s, 3);
        running += movement;
        const char* iso = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        const long long date =
            iso ? std::atoll(iso) * 10000 + std::atoll(iso + 5) * 100 + std::atoll(iso + 8) : 0;
        auto column = [&](int c) {
          const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
          return std::string(t ? t : "");
        };
        rows.push_back({sqlite3_column_int64(s, 0), date, textsKey(column(4), column(5), column(6)),
                        qv::bench::toCents(movement), qv::bench::toCents(running)});
      }
      sqlite3_finalize(s);
    });
    o.keyed["opening"] = qv::bench::toCents(opening);
    long long row = 0;
    for (const Row& r : rows) {
      ++row;
      o.keyed[registerKey(row, r.transaction, "date")] = r.date;
      o.keyed[registerKey(row, r.transaction, "texts")] = r.texts;
      o.keyed[registerKey(row, r.transaction, "movement")] = r.movement;
      o.keyed[registerKey(row, r.transaction, "balance")] = r.balance;
    }
    o.keyed["rows"] = row;
    o.keyed["closing"] = rows.empty() ? o.keyed["opening"] : rows.back().balance;
    o.figures = std::to_string(rows.size()) + "|" + cents(opening);
  } else if (action == "reconciliation" || action == "firstreconciliation") {
    // The caption's company, the purchase-mark repair through its own index, and the work
    // table made anew, in one transaction; on books that lack it, first the index of the
    // uncleared bank headers that a new statement's items are read from, made once.
    long long repaired = 0;
    timed([&] {
      if (action == "firstreconciliation")
        exec(db,
             "CREATE INDEX \"Details_Uncleared\" ON \"Details\" (\"Group\", \"Date\", "
             "\"Entity\", \"Account\", \"Amount\", \"Adjustment\", \"AmountAdjustment\", "
             "\"Transaction\", \"DRorCR\", \"Reference\", \"Name\", \"Reconciled\", "
             "\"RecDate\") WHERE \"Reconciled\" = 0");
      sqlite3* last = nullptr;
      check(sqlite3_open_v2((program / "QvLast.MDB").string().c_str(), &last, SQLITE_OPEN_READONLY,
                            nullptr),
            last, "open");
      o.figures = firstRow(last, "SELECT LastPath FROM [Last Path]") + " - Reconciliation";
      sqlite3_close(last);
      exec(db, "BEGIN");
      exec(db, std::string("UPDATE Details INDEXED BY Details_PurchaseReconMarks SET Reconciled = "
                           "-1 WHERE ") +
                   kPurchaseMarksToMend);
      repaired = sqlite3_changes(db);
      exec(db, "DROP TABLE IF EXISTS ReconStuff");
      exec(db,
           "CREATE TABLE ReconStuff (Indexer SMALLINT, Reconciled YESNO DEFAULT 0, DRorCR "
           "TEXT(2) COLLATE NOCASE CHECK (length(DRorCR) <= 2), Date DATETIME, Reference TEXT(30) "
           "COLLATE NOCASE CHECK (length(Reference) <= 30), Name TEXT(30) COLLATE NOCASE CHECK "
           "(length(Name) <= 30), Amount DOUBLE, \"Transaction\" LONG, RefValue DOUBLE, Line "
           "SMALLINT)");
      exec(db, "COMMIT");
      windowTimed("an empty window of its size (Qt's)", false);
    });
    o.keyed = openedReconciliation(books, repaired);
  } else if (action == "statement") {
    // The uncleared items up to the statement date, the bank's headers and its journal lines,
    // written into the work table as the listing writes them (the work table stays in the
    // books): its side's order (deposits first), the reference left-justified in 30 characters
    // and the number it reads as (every reference of these books is a number), the name cut at
    // 30, in the item query's order; read back in the table's order (deposits first, then by
    // the reference's number and the date); and the balance the statement starts from: the
    // headers cleared before its date, the opening lines before it and the lines cleared before
    // it.
    const std::string fill =
        "INSERT INTO ReconStuff (Indexer, Reconciled, DRorCR, Date, Reference, Name, Amount, "
        "\"Transaction\", RefValue, Line) SELECT CASE WHEN DRorCR = 'DB' COLLATE BINARY THEN 0 "
        "ELSE 1 END, 0, DRorCR, Date, substr(coalesce(Reference, '') || '" +
        std::string(30, ' ') +
        "', 1, 30), substr(coalesce(Name, ''), 1, 30), Amount, \"Transaction\", "
        "CAST(trim(Reference) AS REAL), Line FROM (SELECT \"Transaction\", 0 AS Line, DRorCR, "
        "Date, Amount, Reference, Name FROM Details WHERE Entity = 'Cash' AND Account = 'Cash' AND "
        "\"Group\" = 'Checking' AND Reconciled = 0 AND Date < '2026-07-01' UNION ALL SELECT "
        "r.\"Transaction\", r.Line, CASE WHEN r.AmountAdjustment < 0 THEN 'CR' ELSE 'DB' END, "
        "r.Date, abs(r.AmountAdjustment), d.Reference, d.Name FROM Records r JOIN Details d ON "
        "d.\"Transaction\" = r.\"Transaction\" WHERE r.Entity = 'Cash' AND r.Account = 'Cash' "
        "AND r.\"Group\" = 'Checking' AND d.Type <> 'Beginning' AND (r.RecDate IS NULL OR "
        "r.RecDate = '1940-01-01') AND r.Date < '2026-07-01') ORDER BY Reference, Date";
    const char* listed =
        "SELECT \"Transaction\", Line, Indexer, Date, Amount FROM ReconStuff ORDER BY Indexer, "
        "RefValue, Date";
    const char* start =
        "SELECT (SELECT coalesce(sum(Adjustment), 0) FROM Details WHERE Entity = 'Cash' AND "
        "Account = 'Cash' AND \"Group\" = 'Checking' AND Reconciled = -1 AND RecDate < "
        "'2026-06-30') + (SELECT coalesce(sum(AmountAdjustment), 0) FROM Records WHERE Entity = "
        "'Cash' AND Account = 'Cash' AND \"Group\" = 'Checking' AND Reconciled = -1 AND Date < "
        "'2026-06-30' AND \"Transaction\" NOT IN (SELECT \"Transaction\" FROM Details WHERE Type "
        "<> 'Beginning')) + (SELECT coalesce(sum(r.AmountAdjustment), 0) FROM Records r JOIN "
        "Details d ON d.\"Transaction\" = r.\"Transaction\" WHERE r.Entity = 'Cash' AND r.Account "
        "= 'Cash' AND r.\"Group\" = 'Checking' AND d.Type <> 'Beginning' AND r.RecDate IS NOT "
        "NULL AND r.RecDate <> '1940-01-01' AND r.RecDate < '2026-06-30')";
    std::vector<StatementItem> rows;
    double total = 0, balance = 0;
    timed([&] {
      // The books read ahead, and 64 MB of pages kept, so that the sorts, which go to a temporary
      // file beyond the cache, stay in memory as ours does (its temporary store is in memory):
      // with the usual cache the plain side takes 2.9 to 3.5 s at 1,000,000 where it takes 2.4 to
      // 3.2 s so.
      const qv::bench::PlainReadAhead ahead(books.string());
      exec(db, "PRAGMA cache_size = -65536");
      exec(db, "BEGIN");
      exec(db, "DELETE FROM ReconStuff");
      exec(db, fill);
      exec(db, "COMMIT");
      sqlite3_stmt* s = nullptr;
      check(sqlite3_prepare_v2(db, listed, -1, &s, nullptr), db, listed);
      while (sqlite3_step(s) == SQLITE_ROW) {
        const char* iso = reinterpret_cast<const char*>(sqlite3_column_text(s, 3));
        const double amount = sqlite3_column_double(s, 4);
        total += std::round(amount * 100) / 100;
        rows.push_back(
            {sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2),
             iso ? std::atoll(iso) * 10000 + std::atoll(iso + 5) * 100 + std::atoll(iso + 8) : 0,
             qv::bench::toCents(amount), 0});
      }
      sqlite3_finalize(s);
      check(sqlite3_prepare_v2(db, start, -1, &s, nullptr), db, start);
      if (sqlite3_step(s) == SQLITE_ROW) balance = sqlite3_column_double(s, 0);
      sqlite3_finalize(s);
    });
    long long row = 0;
    for (const StatementItem& item : rows) keyStatementItem(o.keyed, ++row, item);
    o.keyed["rows"] = row;
    o.keyed["start"] = qv::bench::toCents(balance);
    keyWorkTable(o.keyed, books);
    o.figures = std::to_string(rows.size()) + "|" + cents(total) + "|" + cents(balance);
  } else {
    std::fprintf(stderr, "no action %s\n", action.c_str());
    std::exit(1);
  }
  sqlite3_close(db);
  return o;
}

}  // namespace
