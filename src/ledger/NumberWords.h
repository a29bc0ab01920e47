#pragma once

#include <QString>
#include <array>

#include "platform/basic/Money.h"

// The amount of a check in capital-letter English words, the cents as a fraction of 100.
namespace qv::ledger {

// The two word tables of a screen that prints checks, with the routines that read them. Each
// screen keeps its own instance, filled once when it loads.
class NumberWords {
 public:
  // LoadNumberWords: OnesWords 0 to 19 ("" then "ONE" to "NINETEEN"), TensWords 0 to 9 ("" for 0
  // and 1, then "TWENTY" to "NINETY").
  void LoadNumberWords();

  // HundredsInWords: group is three characters, each a digit or a blank (leading blanks where
  // the number is shorter); its words end in exactly one blank; one blank alone for no words.
  QString HundredsInWords(const QString& group) const;

  // AmountInWords: an amount from 0 to 999,999,999,999.99, for example "ONE THOUSAND TWO
  // HUNDRED THIRTY FOUR AND 56/100" for 1234.56. A negative amount is written "MINUS " and the
  // words of its size; a trillion or more is std::out_of_range.
  QString AmountInWords(qv::basic::Money amount) const;
  // A double is taken to the cent first, half a cent up on the decimal value it shows, so a sum
  // held just below a whole number is written as that number.
  QString AmountInWords(double amount) const;

  const std::array<QString, 20>& OnesWords() const { return ones_; }
  const std::array<QString, 10>& TensWords() const { return tens_; }

 private:
  std::array<QString, 20> ones_;
  std::array<QString, 10> tens_;
};

}  // namespace qv::ledger
