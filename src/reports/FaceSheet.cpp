/*
 * Turns balances by tax line into the formula texts of a face sheet, keyed by entry number. Rows
 * come from NetFace1, with the tax line as text, or from FaceMarketNW, with it as a number. Either
 * way they are matched against FaceSheetLines() into a list of amounts parallel to it, from which
 * formulasOf makes the line, total and net-worth formulas. The market version adds one more entry.
 */
#include "reports/FaceSheet.h"

#include <array>

#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::reports {

using qv::basic::Money;

// The last number of a row is its group, 0 to 4, which picks the total the line is added to.
// Entries run from 3 to 57, since 58 onward belong to the totals. The leading blank in the tax
// line is part of the key: FaceSheetFormulas compares it exactly.
const std::vector<FaceSheetLine>& FaceSheetLines() {
  static const std::vector<FaceSheetLine> lines = {
      {3, " 601", "Cash", 0},
      {4, " 702", "ARless1", 0},
      {5, " 705", "MarketableBonds", 0},
      {6, " 708", "Stocks", 0},
      {7, " 711", "CropInv", 0},
      {8, " 714", "FdrLivestock", 0},
      {9, " 715", "OtherInventory", 0},
      {10, " 716", "BusinessInventory", 0},
      {11, " 717", "Supplies", 0},
      {12, " 720", "PPExpense", 0},
      {13, " 723", "Life", 0},
      {14, " 726", "OtherCurrent", 0},
      {15, " 729", "Breeding", 1},
      {16, " 732", "Vehicles", 1},
      {17, " 735", "ME", 1},
      {18, " 738", "OtherInv", 1},
      {19, " 741", "NotesReceivable", 1},
      {20, " 744", "OtherBusiAssets", 1},
      {21, " 747", "BuildImp", 1},
      {22, " 750", "OtherPerAssets", 1},
      {23, " 753", "BusReal", 1},
      {24, " 756", "PrimRes", 1},
      {25, " 757", "OtherPerReal", 1},
      {26, " 762", "CoopRet", 1},
      {27, " 765", "IRA", 1},
      {28, " 768", "Othernoncurrent", 1},
      {29, " 801", "AccountsPayable", 2},
      {30, " 805", "ChargeCards", 2},
      {31, " 809", "PrinPayST", 2},
      {32, " 813", "IntPayableST", 2},
      {33, " 817", "PrinPayableInt", 2},
      {34, " 821", "IntPayableInt", 2},
      {35, " 825", "PrinPayableLT", 2},
      {36, " 829", "IntPayableLT", 2},
      {37, " 833", "PersonalLiab", 2},
      {38, " 835", "FedWH", 2},
      {39, " 836", "StateWH", 2},
      {40, " 837", "FICA", 2},
      {41, " 838", "Medi", 2},
      {42, " 839", "LocalWH", 2},
      {43, " 840", "OtherTaxes", 2},
      {44, " 841", "OtherCurLiabilities", 2},
      {45, " 845", "AccountsPayableInt", 3},
      {46, " 849", "NotesPayable", 3},
      {47, " 853", "CCCReserve", 3},
      {48, " 857", "LeasePayable", 3},
      {49, " 861", "PersLiabINT", 3},
      {50, " 865", "OtherIntLiabilities", 3},
      {51, " 869", "Mortgages", 3},
      {52, " 873", "LandContracts", 3},
      {53, " 877", "OtherLTLiabilities", 3},
      {54, " 910", "Shares", 4},
      {55, " 920", "InitialInvestment", 4},
      {56, " 930", "OtherNetWorth", 4},
      {57, " 940", "RetainedEarnings", 4},
  };
  return lines;
}

std::vector<std::pair<QString, Money>> ReadNetFace1(qv::db::Database& books) {
  std::vector<std::pair<QString, Money>> rows;
  auto rs = books.openRecordset("NetFace1");
  for (; !rs->EOF(); rs->MoveNext()) {
    rows.emplace_back(QString::fromStdString(rs->field("TaxLine").toString()),
                      rs->field("SumofAccountBalance").toMoney());
  }
  return rows;
}

namespace {

// Gives the name, an equals sign and the amount in single quotes, as in Cash= '12.50'.
QString formula(const char* name, Money amount) {
  return QString::fromLatin1(name) + QStringLiteral("= '") +
         QString::fromStdString(qv::basic::Format(amount, "#0.00")) + QStringLiteral("'");
}

}  // namespace

namespace {

// The formulas of the 55 line values, in the order of FaceSheetLines().
std::map<int, QString> formulasOf(const std::vector<Money>& amounts) {
  // Expects one amount per line: amounts[i] belongs to lines[i], and the loop indexes it without
  // checking the size.
  const auto& lines = FaceSheetLines();
  std::array<Money, 5> totals{};
  std::map<int, QString> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    totals[static_cast<size_t>(lines[i].group)] += amounts[i];
    out[lines[i].entry] = formula(lines[i].name, amounts[i]);
  }
  const char* totalNames[] = {"TotCurrentAssets", "TotNonCur", "TotalCurLiabilities",
                              "TotalNCLiabilities", "TotalEquities"};
  // Group g goes to entry 58 + g, so totalNames must stay in group order: group 2 gives entry 60,
  // TotalCurLiabilities.
  for (int g = 0; g < 5; ++g) out[58 + g] = formula(totalNames[g], totals[static_cast<size_t>(g)]);
  const Money assets = totals[0] + totals[1];
  const Money liabilities = totals[2] + totals[3];
  const Money netWorth = assets - liabilities;
  out[63] = formula("TotalAssets", assets);
  out[64] = formula("TotalLiabilities", liabilities);
  out[65] = formula("NetWorth", netWorth);
  // What the equity lines leave unexplained of net worth: assets 500, liabilities 200 and equities
  // 250 give a net worth of 300 and 50 here. It is negative when the equities exceed net worth.
  out[66] = formula("PriorYearEarnings", netWorth - totals[4]);
  return out;
}

}  // namespace

std::map<int, QString> FaceSheetFormulas(const std::vector<std::pair<QString, Money>>& rows) {
  const auto& lines = FaceSheetLines();
  // Starts every line at zero, so a line without a row still gets its formula and adds nothing to
  // its total.
  std::vector<Money> amounts(lines.size());
  for (const auto& [taxLine, balance] : rows) {
    for (size_t i = 0; i < lines.size(); ++i) {
      // Assigns rather than adds: if a tax line comes twice, the later row replaces the earlier. A
      // row that matches no line is dropped and reaches no total.
      if (taxLine == QLatin1String(lines[i].taxLine)) amounts[i] = balance;
    }
  }
  return formulasOf(amounts);
}

std::vector<std::pair<int, Money>> ReadFaceMarketNW(qv::db::Database& books) {
  std::vector<std::pair<int, Money>> rows;
  auto rs = books.openRecordset("FaceMarketNW");
  for (; !rs->EOF(); rs->MoveNext()) {
    rows.emplace_back(static_cast<int>(rs->field("TaxLine").toInt()),
                      rs->field("Amount").toMoney());
  }
  return rows;
}

std::map<int, QString> MarketFaceSheetFormulas(const std::vector<std::pair<int, Money>>& rows) {
  const auto& lines = FaceSheetLines();
  std::vector<Money> amounts(lines.size());
  for (const auto& [taxLine, amount] : rows) {
    for (size_t i = 0; i < lines.size(); ++i) {
      // Compares as numbers, so the blank in the table's text does not matter here: " 601" matches
      // 601. As in FaceSheetFormulas, the last row for a line wins.
      if (taxLine == QString::fromLatin1(lines[i].taxLine).trimmed().toInt()) amounts[i] = amount;
    }
  }
  auto out = formulasOf(amounts);
  // Entry 67 is fixed at zero whatever the rows hold, and only this version sets it; the map from
  // FaceSheetFormulas ends at 66.
  out[67] = formula("PPriorYr", Money());
  return out;
}

}  // namespace qv::reports
