#pragma once

// bench_scale's own side: the program's screens driven as a user meets them, each action timed
// from the click to the painted screen.

#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <atomic>
#include <thread>

#include "BenchBudget.h"
#include "BenchScaleShown.h"
#include "BenchScaleWindow.h"
#include "books/screens/AL.h"
#include "books/screens/BooksScreens.h"
#include "books/screens/MarketValues.h"
#include "ledger/CheckNumbers.h"
#include "ledger/screens/CheckRegister.h"
#include "ledger/screens/LedgerScreens.h"
#include "ledger/screens/Reconciliation.h"
#include "ledger/screens/Transactions.h"
#include "platform/db/FileChecks.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Screens.h"
#include "platform/forms/ScriptedPrompter.h"
#include "platform/forms/TextBox.h"
#include "platform/print/PrinterDialog.h"
#include "platform/report/KeepingReportSink.h"
#include "reports/screens/CFlowScreens.h"
#include "reports/screens/QvBudget.h"
#include "reports/screens/ReportForm.h"
#include "reports/screens/ReportsScreens.h"
#include "shell/ProgramState.h"
#include "shell/screens/MenuStartUp.h"
#include "shell/screens/QvMenu.h"

using qv::forms::FlexGrid;
using qv::forms::Screens;

namespace {

// --- our side: the program's screens ---------------------------------------------------------

qv::shell::QvMenu& openMenu() {
  auto& menu = Screens::get<qv::shell::QvMenu>();
  menu.showForm();
  finish(&menu);
  return menu;
}

void click(const char* button) {
  Screens::get<qv::shell::QvMenu>().button(QString::fromLatin1(button))->click();
}

double sumColumn(QTableWidget* grid, int column) {
  double total = 0;
  for (int r = 0; r < grid->rowCount(); ++r)
    if (auto* item = grid->item(r, column)) total += item->text().toDouble();
  return total;
}

// What the Transactions screen shows of its browsed transaction: the boxes, the lines in the
// grid and the list's first page.
ShownTransaction shownOn(const qv::ledger::Transactions& t) {
  ShownTransaction shown;
  shown.number = t.transactionNumberBox->text().toLongLong();
  shown.date = shownDate(t.dateBox->text());
  shown.texts = textsKey(t.typeBox->text().toStdString(), t.referenceBox->text().toStdString(),
                         t.nameBox->text().toStdString());
  shown.amount = printedCents(t.amountBox->text());
  shown.sides = textsKey(t.indicatorBox->text().toStdString(), t.sideBox->text().toStdString(), "");
  shown.adjustment = printedCents(t.adjustmentBox->text());
  shown.key = textsKey(
      t.entityCombo->currentText().toStdString(), t.accountCombo->currentText().toStdString(),
      (t.enterpriseCombo->currentText() + QLatin1Char('|') + t.groupCombo->currentText())
          .toStdString());
  const FlexGrid& grid = *t.distributionGrid;
  for (int r = 1; r < grid.Rows(); ++r) {
    if (grid.TextMatrix(r, 0).isEmpty()) continue;
    shown.lines.push_back(
        {textsKey(grid.TextMatrix(r, 0).toStdString(), grid.TextMatrix(r, 1).toStdString(),
                  (grid.TextMatrix(r, 2) + QLatin1Char('|') + grid.TextMatrix(r, 3)).toStdString()),
         printedCents(grid.TextMatrix(r, 6)),
         textsKey(grid.TextMatrix(r, 9).toStdString(), "", "")});
  }
  const auto* list = t.browseGrid->list();
  for (int r = 0; r < std::min(kListPage, list->rowCount()); ++r)
    shown.list.push_back({list->text(r, 0).toLongLong(), shownDate(list->text(r, 3)),
                          textsKey(list->text(r, 1).toStdString(), list->text(r, 2).toStdString(),
                                   list->text(r, 4).toStdString()),
                          printedCents(list->text(r, 5))});
  return shown;
}

// A menu button's screen opened, timed in its parts: the click (the screen built and loaded, its
// work tables made), then the events (polish, layout, the first paint of the window).
template <class Screen>
double openedInParts(const char* button, Outcome& o) {
  QElapsedTimer part;
  return seconds([&] {
    part.start();
    click(button);
    o.phases["1 click: built and loaded"] = part.nsecsElapsed() / 1e9;
    part.restart();
    finish(Screens::find<Screen>());
    o.phases["2 laid out and painted"] = part.nsecsElapsed() / 1e9;
  });
}

Outcome ours(const std::string& action, const fs::path& program) {
  qv::forms::ScriptedPrompter prompter;
  qv::forms::ScopedPrompter scoped(prompter);
  qv::report::KeepingReportSink sink;
  qv::print::ScriptedPrinterDialog printerDialog;
  qv::print::ScopedPrinterDialog scopedDialog(printerDialog);
  qv::books::registerBooksScreens();
  qv::ledger::registerLedgerScreens();
  qv::reports::registerReportsScreens();
  qv::reports::registerCashFlowScreens();
  qv::reports::registerBudgetScreens();
  qv::files::ProgramFolder::setPath(QString::fromStdString(program.string()));
  qv::shell::resetState();
  const fs::path books = booksIn(program);
  std::shared_ptr<qv::db::Database> traced;
  if (!qEnvironmentVariableIsEmpty("QV_BENCH_TRACE")) {
    traced = qv::db::Database::open(books.string());
    sqlite3_trace_v2(traced->handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, traceStatements,
                     nullptr);
  }
  Outcome o;
  if (action == "menu") {
    // In its parts, as the reconciliation's below.
    qv::shell::QvMenu* menu = nullptr;
    QElapsedTimer part;
    o.seconds = seconds([&] {
      part.start();
      menu = &Screens::get<qv::shell::QvMenu>();
      menu->showForm();
      o.phases["1 built and loaded"] = part.nsecsElapsed() / 1e9;
      part.restart();
      finish(menu);
      o.phases["2 laid out and painted"] = part.nsecsElapsed() / 1e9;
    });
    o.figures = menu->windowTitle().toStdString();
    o.keyed = startUpRepairs(books);
    return o;
  }
  if (action == "startup") {
    // The start-up the menu's load runs, alone: the current company read and the books
    // repaired, with no window made.
    qv::shell::MenuStartUpResult r;
    o.seconds = seconds([&] { r = qv::shell::MenuStartUp().run(); });
    o.figures = qv::shell::QvMenu::caption(r.companyName).toStdString();
    o.keyed = startUpRepairs(books);
    return o;
  }
  if (action == "opening") {
    // What a user meets who opens Transactions as soon as the menu is up: the start-up, with the
    // opening's check of the company's files begun beside the menu, then the screen, which waits
    // for what is left of the check when it writes as it opens. The check's end is watched on a
    // thread of its own, on the same clock.
    std::vector<std::string> files;
    for (const auto& f : fs::directory_iterator(books.parent_path()))
      if (f.path().extension() == ".MDB") files.push_back(f.path().string());
    QElapsedTimer clock;
    std::atomic<qint64> checkEnded{0};
    std::thread watcher;
    qint64 menuShown = 0;
    clock.start();
    o.seconds = seconds([&] {
      openMenu();
      menuShown = clock.nsecsElapsed();
      watcher = std::thread([&] {
        qv::db::FileChecks::waitFor(files, 600000);
        checkEnded = clock.nsecsElapsed();
      });
      click("Command5");
      finish(Screens::find<qv::ledger::Transactions>());
    });
    const qint64 opened = clock.nsecsElapsed();
    watcher.join();
    o.phases["1 the menu shown"] = menuShown / 1e9;
    o.phases["2 Transactions opened at once"] = (opened - menuShown) / 1e9;
    o.phases["3 the check's rest after the click"] =
        std::max<qint64>(0, checkEnded - menuShown) / 1e9;
    auto& t = Screens::get<qv::ledger::Transactions>();
    o.figures = std::to_string(t.browseGrid->list()->rowCount());
    o.keyed = keyShownTransaction(shownOn(t), t.browseGrid->list()->rowCount(),
                                  printedCents(t.accountBalanceBox->text()));
    return o;
  }
  openMenu();
  {
    // The check of the company's databases that its opening began runs on beside the menu, and
    // a screen that writes as it opens waits for its rest: the click is timed from a menu whose
    // check has ended, as a user meets it a moment after the start (the check's own time is
    // bench_opening_check's); how much of it was left is told apart.
    std::vector<std::string> files;
    for (const auto& f : fs::directory_iterator(books.parent_path()))
      if (f.path().extension() == ".MDB") files.push_back(f.path().string());
    QElapsedTimer rest;
    rest.start();
    qv::db::FileChecks::waitFor(files, 600000);
    o.phases["0 the opening check's rest after the menu, untimed"] = rest.nsecsElapsed() / 1e9;
  }
  gStatementRuns.clear();  // the action's own statements, not the start-up's
  if (action == "transactions") {
    o.seconds = seconds([] {
      click("Command5");
      finish(Screens::find<qv::ledger::Transactions>());
    });
    // What the opened screen shows: the tab's count, its newest transaction in the boxes with
    // its lines in the grid and the cash account's balance, and the list's first page.
    auto& t = Screens::get<qv::ledger::Transactions>();
    o.figures = std::to_string(t.browseGrid->list()->rowCount());
    o.keyed = keyShownTransaction(shownOn(t), t.browseGrid->list()->rowCount(),
                                  printedCents(t.accountBalanceBox->text()));
  } else if (action == "save") {
    click("Command5");
    auto& screen = Screens::get<qv::ledger::Transactions>();
    finish(&screen);
    // The opening's own late layout (its grid asks for one while it is painted) painted too:
    // the user saves on the screen as it stands once opened.
    finish(&screen);
    gStatementRuns.clear();  // the save's own statements, not the opening's
    qv::ledger::PostingResult r;
    QElapsedTimer part;
    o.seconds = seconds([&] {
      part.start();
      r = screen.post(qv::bench::purchase(QStringLiteral("Chemicals")));
      o.phases["1 posted, the list and balance shown"] = part.nsecsElapsed() / 1e9;
      part.restart();
      finish(&screen);
      o.phases["2 painted"] = part.nsecsElapsed() / 1e9;
    });
    if (!r.Done) {
      std::fprintf(stderr, "not saved: %s\n", prompter.last().text.toStdString().c_str());
      std::exit(1);
    }
    // What the screen shows after it, as the opened screen is compared, and the rows written.
    o.keyed = keyShownTransaction(shownOn(screen), screen.browseGrid->list()->rowCount(),
                                  printedCents(screen.accountBalanceBox->text()));
    for (const auto& [key, value] : newTransactionRows(books)) o.keyed[key] = value;
    screen.unloadForm();
    o.figures = countOf(books, "SELECT count(*), max([Transaction]) FROM Details");
  } else if (action == "reports") {
    o.seconds = openedInParts<qv::reports::ReportForm>("Command9", o);
    o.figures =
        std::to_string(Screens::get<qv::reports::ReportForm>().incomeEntityCombo->ListCount());
    o.keyed = taxYearTables(books);
  } else if (action == "lookup") {
    qv::books::AL* al = nullptr;
    o.seconds = seconds([&] {
      qv::books::ShowLookupWindow();
      al = Screens::find<qv::books::AL>();
      finish(al);
    });
    o.figures = std::to_string(al->assetsGrid->rowCount()) + "|" +
                cents(sumColumn(al->assetsGrid, 6)) + "|" +
                std::to_string(al->liabilitiesGrid->rowCount()) + "|" +
                cents(sumColumn(al->liabilitiesGrid, 6));
    // Each grid's rows by their key, with units, weight and balance as shown.
    for (auto [grid, side] :
         {std::pair{al->assetsGrid, "asset"}, {al->liabilitiesGrid, "liability"}})
      for (int r = 0; r < grid->rowCount(); ++r) {
        std::string key = side;
        for (int c = 0; c < 4; ++c) key += "|" + grid->item(r, c)->text().toStdString();
        for (int c = 4; c < 7; ++c)
          o.keyed[key + "|" + std::to_string(c)] = printedCents(grid->item(r, c)->text());
      }
  } else if (action == "market") {
    click("Command9");
    auto& reports = Screens::get<qv::reports::ReportForm>();
    finish(&reports);
    o.seconds = seconds([&] {
      reports.reportOptions[20]->click();
      finish(Screens::find<qv::books::MarketValues>());
    });
    o.figures = countOf(books,
                        "SELECT count(*), round(sum(AccountBalance), 2) FROM "
                        "MarketValueStuff");
    o.keyed = keyedBalances(books, "MarketValueStuff");
  } else if (action == "budget") {
    o.seconds = seconds([] {
      click("Command24");
      finish(Screens::find<qv::reports::QvBudget>());
    });
    o.figures = countOf(program / "Sample Farm" / "QvBudget.MDB", kActualFigures);
    o.keyed = qv::bench::budgetFigures((program / "Sample Farm" / "QvBudget.MDB").string());
  } else if (action == "proposal") {
    // The number the Purchases tab offers for Checking (the rule every check's number follows),
    // the stored paychecks of the company's payroll file read beside the books, opened for the
    // proposal as the tab opens them (the plain side attaches the file inside its timing too).
    prepareProposal(books);
    auto db = qv::db::Database::open(books.string());
    const QString payrollFile =
        QString::fromStdString((program / "Sample Farm" / "CompanyPayroll.MDB").string());
    long number = 0;
    o.seconds = seconds([&] {
      const auto paychecks = qv::ledger::OpenPaychecks(payrollFile);
      number = qv::ledger::CheckRun(*db, qv::ledger::BankAccount(QStringLiteral("Checking")),
                                    paychecks.get())
                   .proposal();
    });
    o.figures = std::to_string(number);
  } else if (action == "register") {
    click("Command12");
    auto& screen = Screens::get<qv::ledger::CheckRegister>();
    finish(&screen);
    screen.accountCombo->setText(QStringLiteral("Checking"));
    screen.dateBox->setText(QString::fromLatin1(kRegisterDate));
    o.seconds = seconds([&] { screen.reportButton->click(); });
    if (sink.reports.empty()) {
      std::fprintf(stderr, "no register: %s\n", prompter.last().text.toStdString().c_str());
      std::exit(1);
    }
    o.keyed = printedRegister(sink.lastReport());
    o.figures = std::to_string(sink.lastReport().recordCount) + "|" +
                cents(screen.OpeningBalance.toDouble());
  } else if (action == "reconciliation" || action == "firstreconciliation") {
    gStatementRuns.clear();  // the opening's own statements, not the start-up's
    o.seconds = openedInParts<qv::ledger::Reconciliation>("Command11", o);
    const auto& screen = Screens::get<qv::ledger::Reconciliation>();
    o.keyed = openedReconciliation(books, screen.RepairedPurchaseMarks);
    o.figures = screen.windowTitle().toStdString();
  } else if (action == "statement") {
    click("Command11");
    auto& screen = Screens::get<qv::ledger::Reconciliation>();
    finish(&screen);
    screen.newStatementButton->click();
    screen.accountCombo->setText(QStringLiteral("Checking"));
    screen.statementDateBox->setText(QString::fromLatin1(kReconDate));
    const double before = memoryMiB("VmRSS:");
    o.seconds = seconds([&] {
      screen.clearButton->click();
      finish(&screen);
    });
    // What the listing holds: the process's growth, at its peak and after, beside the texts the
    // two grids show (two bytes a character).
    o.phases["3 memory held, MiB"] = memoryMiB("VmRSS:") - before;
    malloc_trim(0);  // what is left once the freed memory goes back to the system
    o.phases["3b memory live, MiB"] = memoryMiB("VmRSS:") - before;
    o.phases["4 memory at the peak, MiB"] = memoryMiB("VmHWM:") - before;
    // The whole process at its peak so far, before the bench's own checking below (which keeps
    // several keyed figures per row and makes the process's end peak its own).
    o.phases["4b the process at its peak, MiB"] = memoryMiB("VmHWM:");
    double shown = 0;
    for (const FlexGrid* g : {screen.unclearedGrid, screen.clearedMarksGrid})
      for (int r = 1; r < g->Rows(); ++r)
        for (int c = 0; c < g->Cols(); ++c) shown += 2.0 * g->TextMatrix(r, c).size();
    o.phases["5 the texts shown, MiB"] = shown / (1 << 20);
    // Each listed row by its place: its item (transaction and line), side, date, amount and
    // state, as the grid shows them; the row count and the starting balance.
    FlexGrid& grid = *screen.unclearedGrid;
    double total = 0;
    for (int r = 1; r < grid.Rows(); ++r) {
      const long long transaction = grid.TextMatrix(r, 6).toLongLong();
      const QStringList mdy = grid.TextMatrix(r, 2).split(QLatin1Char('/'));
      StatementItem item{transaction,
                         grid.TextMatrix(r, 7).toLongLong(),
                         grid.TextMatrix(r, 1) == QLatin1String("D(DB)") ? 0 : 1,
                         mdy.size() == 3 ? mdy[2].toLongLong() * 10000 + mdy[0].toLongLong() * 100 +
                                               mdy[1].toLongLong()
                                         : 0,
                         printedCents(grid.TextMatrix(r, 5)),
                         grid.TextMatrix(r, 0) == QLatin1String("Cleared") ? 1 : 0};
      keyStatementItem(o.keyed, r, item);
      total += grid.TextMatrix(r, 5).toDouble();
    }
    o.keyed["rows"] = grid.Rows() - 1;
    o.keyed["start"] = printedCents(screen.startingBalanceBox->text());
    keyWorkTable(o.keyed, books);
    o.figures = std::to_string(grid.Rows() - 1) + "|" + cents(total) + "|" +
                screen.startingBalanceBox->text().toStdString();
  } else {
    std::fprintf(stderr, "no action %s\n", action.c_str());
    std::exit(1);
  }
  if (!prompter.errors().isEmpty())
    std::fprintf(stderr, "prompter: %s\n", prompter.errors().join("; ").toStdString().c_str());
  if (traced) tellStatementRuns();
  return o;
}

}  // namespace
