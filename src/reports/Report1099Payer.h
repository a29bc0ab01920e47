#pragma once

#include "platform/basic/Money.h"

#include <QString>
#include <array>

namespace qv::db {
class Database;
}

namespace qv::reports {

// The payer block printed on every 1099 (table PayerInfo, one row), the print query
// TempPrint1099 and the 1096 figures.
class Report1099Payer {
 public:
  // The boxes in screen order: Name, Address 1, Address 2, Address 3, Phone Number, Federal
  // ID, State ID.
  using Boxes = std::array<QString, 7>;

  explicit Report1099Payer(qv::db::Database& books) : books_(books) {}

  // Creates PayerInfo when the books lack it.
  void EnsurePayerInfo();
  void CreatePayerInfo();
  // The saved payer block; seven blanks when none is saved.
  Boxes Load();
  // Whether a payer block is saved.
  bool HasSavedPayer();
  // The payer block proposed for a company that has none saved: its name, address, phone and
  // federal ID as the company register (table Company of registerDb) holds them; blanks where
  // the register has nothing. The address's own line breaks give its lines, then the city line.
  static Boxes ProposalFromRegister(qv::db::Database& registerDb, const QString& company);

  // Each box: empty becomes one blank, longer than 30 characters is cut to 30.
  static Boxes Normalised(Boxes boxes);

  struct Totals {
    long long count = 0;
    qv::basic::Money amount;  // the forms' amounts summed, read back to the cent
  };
  // Saves the block (normalised) and re-creates TempPrint1099 over the qualifying vendors, in
  // one transaction; returns the number of forms and their total.
  Totals Finish(const Boxes& boxes);

  // "For the 1096, Number of Forms =  1 and Total Dollars = 612.50"
  static QString Message1096(const Totals& totals);

  // The templates of a copy ("My1099" for Copy A, "My10992" for Copy B or C): the year's and
  // the general one, in the program folder.
  static QString YearTemplate(const QString& programFolder, const QString& base,
                              const QString& year);
  static QString GeneralTemplate(const QString& programFolder, const QString& base);

 private:
  qv::db::Database& books_;
};

}  // namespace qv::reports
