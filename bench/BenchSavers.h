#pragma once

// The accounting program's saves, run in a loop by a process of their own while another
// program (the backup utility) works on the same company: purchases through the posting
// contract, each with the check number the transaction screen proposes, and paychecks through
// the paycheck store, each with the number the paycheck screen proposes. Every save must be
// made; each one's wall time is kept, so that the longest wait a save met is known.

#include <QString>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BenchPosting.h"
#include "ledger/CheckNumbers.h"
#include "ledger/PostTransaction.h"
#include "payroll/paychecks/PayFromAccount.h"
#include "payroll/paychecks/PaycheckRecord.h"
#include "payroll/paychecks/PaycheckStore.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

namespace qv::bench {

struct SaveLoop {
  long made = 0;
  long refused = 0;
  double longest = 0;   // the longest save, seconds
  double total = 0;     // all saves, seconds
  std::string refusal;  // the last refusal told
  // Each save made: when it began and ended, seconds on the system's steady clock.
  std::vector<std::pair<double, double>> spans;
};

// Saves until told to stop, with a moment between two saves as a user leaves it (saves back to
// back would keep the file to themselves and starve the other program's).
inline SaveLoop timedSaves(const std::function<bool()>& stop,
                           const std::function<bool(std::string&)>& save) {
  SaveLoop loop;
  for (bool first = true; !stop(); first = false) {
    if (!first) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string why;
    const auto started = std::chrono::steady_clock::now();
    const auto at = [](std::chrono::steady_clock::time_point t) {
      return std::chrono::duration<double>(t.time_since_epoch()).count();
    };
    bool made = false;
    try {
      made = save(why);
    } catch (const qv::db::DbError& e) {
      why = std::to_string(e.number()) + " " + e.description();
    }
    const auto ended = std::chrono::steady_clock::now();
    const double took = std::chrono::duration<double>(ended - started).count();
    if (made) {
      loop.spans.emplace_back(at(started), at(ended));
      ++loop.made;
      loop.total += took;
      if (took > loop.longest) loop.longest = took;
    } else {
      ++loop.refused;
      loop.refusal = why;
    }
  }
  return loop;
}

inline long lastTransaction(qv::db::Database& books) {
  auto rs = books.openRecordset("SELECT Max([Transaction]) AS Top FROM Details");
  return rs->EOF() || rs->field("Top").isNull() ? 0 : static_cast<long>(rs->field("Top").toInt());
}

// Purchases from the checking account, each with the number the transaction screen proposes
// (one past the account's last check), taken inside the save.
inline SaveLoop purchaseLoop(const std::filesystem::path& company,
                             const std::function<bool()>& stop) {
  auto books = qv::db::Database::open((company / "CompanyDefault.MDB").string());
  const QString payrollFile = QString::fromStdString((company / "CompanyPayroll.MDB").string());
  const auto paychecks = qv::ledger::OpenPaychecks(payrollFile);
  qv::ledger::PostingContext context;
  context.LastTransactionNumber = lastTransaction(*books);
  context.PayrollFile = payrollFile;
  return timedSaves(stop, [&](std::string& why) {
    const qv::ledger::CheckNumberProposal proposal{
        qv::ledger::CheckRun(*books, qv::ledger::BankAccount(QStringLiteral("Checking")),
                             paychecks.get())
            .proposal()};
    qv::ledger::Posting p =
        purchase(QStringLiteral("Labor Hired"), QString::number(proposal.Number));
    p.ProposedCheckNumber = proposal;
    const qv::ledger::PostingResult r = qv::ledger::PostTransaction(*books, p, context);
    if (!r.Done) {
      why = r.Message.toStdString();
      return false;
    }
    context.LastTransactionNumber = r.Transaction;
    return true;
  });
}

// A paycheck of one hourly line and the four taxes, posted to the books.
inline qv::payroll::PaycheckSave paycheckOf(long number) {
  using qv::basic::FourPlaces;
  using qv::basic::Money;
  using qv::basic::multiply;
  qv::payroll::PaycheckSave s;
  qv::payroll::PaycheckRecord& r = s.Record;
  r.Reference = static_cast<double>(number);
  r.Date = qv::basic::Date{2026, 3, 13, 0, 0, 0};
  r.PayrollPeriodEndDate = r.Date;
  r.CashAccount = QStringLiteral("Checking");
  r.EmployeeID = 1;
  r.Withholding.PayCycle = 52;
  qv::payroll::PayLine line;
  line.TypeOfPay = QStringLiteral("Hourly");
  line.LaborCode = QStringLiteral("Field Work");
  line.Rate = FourPlaces::fromUnits(125000);  // 12.50
  line.Hours = Money::whole(40);
  line.Amount = multiply<2>(line.Rate, line.Hours);
  line.Entity = QStringLiteral("Farm");
  line.Account = QStringLiteral("Labor Hired");
  line.Enterprise = line.Group = QStringLiteral(" ");
  line.ExcludeFederal = line.ExcludeState = line.ExcludeFICA = true;
  r.RegularPay = {line};
  qv::payroll::PaycheckFigures& f = r.Figures;
  f.RegularEarnings = line.Amount;
  f.FedTax = multiply<2>(f.RegularEarnings, FourPlaces::fromUnits(800));
  f.StateTax = multiply<2>(f.RegularEarnings, FourPlaces::fromUnits(300));
  f.FICA = multiply<2>(f.RegularEarnings, FourPlaces::fromUnits(620));
  f.Medicare = multiply<2>(f.RegularEarnings, FourPlaces::fromUnits(145));
  f.FederalTaxable = f.StateTaxable = f.FICATaxable = f.MedicareTaxable = f.RegularEarnings;
  s.NewCheck = true;
  s.Post = true;
  s.Payee.Name = QStringLiteral("Hand One");
  return s;
}

// Paychecks from the checking account, each taking the number the paycheck screen proposes.
inline SaveLoop paycheckLoop(const std::filesystem::path& company,
                             const std::function<bool()>& stop) {
  const auto booksPath = company / "CompanyDefault.MDB";
  const auto payrollPath = company / "CompanyPayroll.MDB";
  qv::payroll::PaycheckStore store({QString::fromStdString(booksPath.string()),
                                    QString::fromStdString(payrollPath.string()), QString()});
  auto books = qv::db::Database::open(booksPath.string());
  auto payroll = qv::db::Database::open(payrollPath.string());
  qv::ledger::PostingContext context;
  context.PayrollMode = true;
  context.LastTransactionNumber = lastTransaction(*books);
  return timedSaves(stop, [&](std::string& why) {
    const double number = qv::payroll::ProposedCheckNumber(*books, *payroll, QStringLiteral("Cash"),
                                                           QStringLiteral("Checking"));
    qv::payroll::PaycheckSave check = paycheckOf(static_cast<long>(number));
    check.ProposedCheckNumber = number;
    const qv::payroll::PaycheckSaveResult saved = store.save(check, context);
    if (!saved.Done) {
      why = saved.Message.toStdString();
      return false;
    }
    context.LastTransactionNumber = saved.LastTransactionNumber;
    return true;
  });
}

// What a loop's process prints of what it did (a line of figures and the last refusal, then a
// line per save made), and its reading.
inline std::string loopLine(const SaveLoop& l) {
  char text[128];
  std::snprintf(text, sizeof text, "%ld %ld %.6f %.6f ", l.made, l.refused, l.longest, l.total);
  std::string out = text;
  for (char c : l.refusal) out += c == '\n' ? ' ' : c;
  for (const auto& [from, to] : l.spans) {
    std::snprintf(text, sizeof text, "\n%.6f %.6f", from, to);
    out += text;
  }
  return out;
}

inline SaveLoop readLoopLine(const std::string& text) {
  SaveLoop l;
  const std::size_t end = text.find('\n');
  const std::string line = text.substr(0, end);
  int used = 0;
  if (std::sscanf(line.c_str(), "%ld %ld %lf %lf %n", &l.made, &l.refused, &l.longest, &l.total,
                  &used) < 4) {
    l.refused = -1;
    return l;
  }
  l.refusal = line.substr(static_cast<std::size_t>(used));
  for (std::size_t at = end; at != std::string::npos && at + 1 < text.size();) {
    const std::size_t next = text.find('\n', at + 1);
    double from = 0, to = 0;
    if (std::sscanf(text.substr(at + 1, next - at - 1).c_str(), "%lf %lf", &from, &to) == 2)
      l.spans.emplace_back(from, to);
    at = next;
  }
  return l;
}

}  // namespace qv::bench
