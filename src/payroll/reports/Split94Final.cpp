#include "payroll/reports/Split94Final.h"

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

#include "payroll/reports/ReportWorkTables.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

namespace qv::payroll {

using qv::db::FieldInfo;
using qv::db::FieldType;

using qv::basic::Money;

namespace {

FieldInfo field(const char* name, FieldType type) {
  FieldInfo f;
  f.name = name;
  f.type = type;
  return f;
}

// qv_split941(amount, part1, base1, part2, base2, ...): the 941 share of the amount by the
// first ratio whose base is not zero to the cent, or all of it when none is; qv_split943 with
// the same arguments: the rest. The sums are read as the figures they stand for (a sum of the
// stored amounts of a check's lines, to the cent); an argument no figure holds fails the fill.
template <bool Share941>
void splitShare(sqlite3_context* ctx, int count, sqlite3_value** a) {
  const auto figure = [&](int i) { return Money::fromDouble(sqlite3_value_double(a[i])); };
  const std::optional<Money> amount = figure(0);
  if (!amount) {
    sqlite3_result_error(ctx, "a figure of the split is too large to be kept to the cent", -1);
    return;
  }
  // The ratios in order; the first with a base is taken.
  SplitShares shares{*amount, Money()};
  for (int i = 1; i + 1 < count; i += 2) {
    const std::optional<Money> part = figure(i), base = figure(i + 1);
    if (!part || !base) {
      sqlite3_result_error(ctx, "a figure of the split is too large to be kept to the cent", -1);
      return;
    }
    if (base->isZero()) continue;
    shares = SplitCheckAmount(*amount, {{*part, *base}});
    break;
  }
  sqlite3_result_double(ctx, (Share941 ? shares.share941 : shares.share943).toDouble());
}

// Registering a function again would expire every statement the connection keeps prepared.
void registerRules(sqlite3* db) {
  sqlite3_stmt* probe = nullptr;
  const bool known = sqlite3_prepare_v2(db, "SELECT qv_split941(0, 0, 0), qv_split943(0, 0, 0)", -1,
                                        &probe, nullptr) == SQLITE_OK;
  sqlite3_finalize(probe);
  if (known) return;
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  sqlite3_create_function_v2(db, "qv_split941", -1, flags, nullptr, splitShare<true>, nullptr,
                             nullptr, nullptr);
  sqlite3_create_function_v2(db, "qv_split943", -1, flags, nullptr, splitShare<false>, nullptr,
                             nullptr, nullptr);
}

void run(qv::db::Database& db, const std::string& sql) {
  qv::db::Statement s(db.handle(), sql);
  if (sqlite3_step(s.get()) != SQLITE_DONE)
    throw qv::db::DbError(qv::db::err::Unexpected, sqlite3_errmsg(db.handle()));
}

// Taxable wages are divided by the class parts that count into the base (each line once), so a
// base earned by one class stays with it; withholdings by the check's wages of each class.
// When wages of both classes sum to zero, the sizes of the lines decide, then the 941 side.
// Each check's candidate ratios are summed once, beside its sums (G.<kind>Part and G.<kind>Of);
// which of them is taken is decided on the figures, to the cent, by the share functions.
std::string sharesOf(const char* total, const char* kind) {
  std::string ratios;
  if (std::string_view(kind) != "Withheld")
    ratios += std::string(", G.") + kind + "Part, G." + kind + "Of";
  ratios += ", G.WagesPart, G.WagesOf, G.SizesPart, G.SizesOf)";
  const std::string args = std::string("G.") + total + ratios;
  return "qv_split941(" + args + ", qv_split943(" + args;
}

// The candidate ratios as columns of the per-check sums: the check's wages of each class, the
// sizes of its lines, and for each taxable kind its class parts.
std::string candidateRatios() {
  std::string text =
      "Sum(TS941) AS WagesPart, Sum(TSTotal) AS WagesOf, Sum(Abs(TS941)) AS SizesPart, "
      "Sum(Abs(TS941)) + Sum(Abs(TS943)) AS SizesOf";
  for (const char* kind : {"Fed", "State", "FICA", "Medicare"}) {
    const std::string k = kind;
    text += ", Sum(" + k + "941) AS " + k + "Part, Sum(CASE WHEN " + k + "941 <> 0 THEN " + k +
            "941 ELSE " + k + "943 END) AS " + k + "Of";
  }
  return text;
}

}  // namespace

SplitShares SplitCheckAmount(Money amount, std::initializer_list<SplitRatio> ratios) {
  SplitShares shares{amount, Money()};
  for (const SplitRatio& r : ratios) {
    if (r.base.isZero()) continue;
    shares.share941 = qv::basic::mulDiv<2>(amount, r.part.units(), r.base.units());
    shares.share943 = amount - shares.share941;
    break;
  }
  return shares;
}

const std::vector<FieldInfo>& Split94FinalFields() {
  static const std::vector<FieldInfo> fields = [] {
    std::vector<FieldInfo> f;
    f.push_back(field("Date", FieldType::Date));
    for (const char* n : {"Amount941Regular", "Amount941Other", "Amount943Regular",
                          "Amount943Other", "TS941", "TS943", "TSTotal"})
      f.push_back(field(n, FieldType::Double));
    for (const char* n : {"TheYear", "TheDay", "TheMonth", "TheQuarter", "OrdinalMonth"})
      f.push_back(field(n, FieldType::Integer));
    for (const char* n : {"Fed941",
                          "Fed943",
                          "State941",
                          "State943",
                          "FICA941",
                          "FICA943",
                          "Medicare941",
                          "Medicare943",
                          "EICTotal941",
                          "EICTotal943",
                          "FedTax941",
                          "StateTax941",
                          "FICATax941",
                          "MedicareTax941",
                          "Local1Tax941",
                          "Local2Tax941",
                          "OtherDeductions941",
                          "FedTax943",
                          "StateTax943",
                          "FICATax943",
                          "MedicareTax943",
                          "Local1Tax943",
                          "Local2Tax943",
                          "OtherDeductions943",
                          "OtherDeductions",
                          "FederalTaxable",
                          "StateTaxable",
                          "FICATaxable",
                          "MedicareTaxable",
                          "FedTax",
                          "StateTax",
                          "FICA",
                          "Medicare",
                          "Local1",
                          "Local2",
                          "EICTotal"})
      f.push_back(field(n, FieldType::Double));
    return f;
  }();
  return fields;
}

void RenewSplit94Final(qv::db::Database& payroll) {
  RenewWorkTable(payroll, "Split94Final", Split94FinalFields());
}

std::string SplitPeriodQuerySql(const char* form, const char* period) {
  std::string text =
      "Select TheMonth, Sum(Amount941Regular) As 941Regular, Sum(Amount941Other) As 941Other, "
      "Sum(TS941) As 941TS,"
      "Sum(Fed941) As 941Fed, Sum(FedTax941) As 941FedTax, Sum(FICA941) As 941FICA, "
      "Sum(FICATax941) As 941FICATax, "
      "Sum(Medicare941) As 941Medicare, Sum(MedicareTax941) As 941MedicareTax, "
      "Sum(EICTotal941) As 941EIC, Sum(State941) As 941State, "
      "Sum(StateTax941) As 941StateTax, Sum(Local1Tax941) As 941Local1Tax, Sum(Local2Tax941) As "
      "941Local2Tax, Sum(OtherDeductions941) As 941OtherDeductions "
      "from Split94Final "
      "Group By TheMonth";
  auto replaceAll = [&text](const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  };
  replaceAll("941", form);
  replaceAll("TheMonth", period);
  return text;
}

void FillSplit94Final(qv::db::Database& payroll) {
  qv::db::TransactionGuard transaction(payroll);
  FillSplit94FinalRows(payroll);
  ReplaceSplitPeriodQueries(payroll);
  transaction.commit();
}

void FillSplit94FinalRows(qv::db::Database& payroll) {
  registerRules(payroll.handle());
  // The per-check sums of Group1Split94, with the bases it does not carry: each line's amount
  // counted once into the bases it counts into, and the sizes of the lines of each class. One
  // pass over Split94; every row of a check carries the same date, period and check totals,
  // so they are taken as they stand rather than summed or compared.
  const std::string checks =
      "(SELECT S.*, P.EICTotal AS EICTotal, P.FedTax AS FedTax, P.StateTax AS StateTax, "
      "P.FICA AS FICA, P.Medicare AS Medicare, P.Local1 AS Local1, P.Local2 AS Local2, "
      "P.OtherDeductions AS OtherDeductions, P.FederalTaxable AS FederalTaxable, "
      "P.StateTaxable AS StateTaxable, P.FICATaxable AS FICATaxable, P.MedicareTaxable AS "
      "MedicareTaxable FROM "
      "(SELECT Sequence, [Date], Sum(Amount941Regular) AS Amount941Regular2, "
      "Sum(Amount941Other) AS Amount941Other2, Sum(Amount943Regular) AS Amount943Regular2, "
      "Sum(Amount943Other) AS Amount943Other2, TheYear, TheDay, TheMonth, TheQuarter, "
      "OrdinalMonth, "
      "Sum(TS941) AS TS9412, Sum(TS943) AS TS9432, Sum(TSTotal) AS TSTotal2, " +
      candidateRatios() +
      " FROM Split94 GROUP BY Sequence) AS "
      "S JOIN PayRecord AS P ON P.Sequence = S.Sequence) AS G";
  const std::string fill =
      "INSERT INTO Split94Final ([Date], Amount941Regular, Amount941Other, Amount943Regular, "
      "Amount943Other, TS941, TS943, TSTotal, TheYear, TheDay, TheMonth, TheQuarter, "
      "OrdinalMonth, FederalTaxable, StateTaxable, FICATaxable, MedicareTaxable, FedTax, "
      "StateTax, FICA, Medicare, Local1, Local2, EICTotal, OtherDeductions, "
      "Fed941, Fed943, State941, State943, FICA941, FICA943, Medicare941, Medicare943, "
      "FedTax941, FedTax943, StateTax941, StateTax943, FICATax941, FICATax943, MedicareTax941, "
      "MedicareTax943, Local1Tax941, Local1Tax943, Local2Tax941, Local2Tax943, "
      "OtherDeductions941, OtherDeductions943, EICTotal941, EICTotal943) "
      "SELECT G.[Date], G.Amount941Regular2, G.Amount941Other2, G.Amount943Regular2, "
      "G.Amount943Other2, G.TS9412, G.TS9432, G.TSTotal2, G.TheYear, G.TheDay, G.TheMonth, "
      "G.TheQuarter, G.OrdinalMonth, G.FederalTaxable, G.StateTaxable, G.FICATaxable, "
      "G.MedicareTaxable, G.FedTax, G.StateTax, G.FICA, G.Medicare, G.Local1, G.Local2, "
      "G.EICTotal, G.OtherDeductions, " +
      sharesOf("FederalTaxable", "Fed") + ", " + sharesOf("StateTaxable", "State") + ", " +
      sharesOf("FICATaxable", "FICA") + ", " + sharesOf("MedicareTaxable", "Medicare") + ", " +
      sharesOf("FedTax", "Withheld") + ", " + sharesOf("StateTax", "Withheld") + ", " +
      sharesOf("FICA", "Withheld") + ", " + sharesOf("Medicare", "Withheld") + ", " +
      sharesOf("Local1", "Withheld") + ", " + sharesOf("Local2", "Withheld") + ", " +
      sharesOf("OtherDeductions", "Withheld") + ", " + sharesOf("EICTotal", "Withheld") + " FROM " +
      checks;
  EmptySplitTable(payroll, "Split94Final");
  run(payroll, fill);
}

void ReplaceSplitPeriodQueries(qv::db::Database& payroll) {
  for (const char* period : {"TheMonth", "TheQuarter"})
    for (const char* form : {"941", "943"}) {
      const std::string name =
          std::string(form) + "S" + (period[3] == 'M' ? "ByMonth" : "ByQuarter");
      ReplaceQueryWhenChanged(payroll, name, SplitPeriodQuerySql(form, period));
    }
}

}  // namespace qv::payroll
