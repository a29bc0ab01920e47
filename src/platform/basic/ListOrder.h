#pragma once

#include <QString>
#include <QStringList>
#include <iterator>
#include <vector>

namespace qv::basic {

// The order in which a person reads a list of names: letter case does not count and an
// accented letter stands beside its plain one ("Émile" beside "Emile", both before "Frank").
// Names equal so are ordered plain before accented, then capitals before small letters, so
// that the order is total. Texts of plain letters, digits and signs alone keep the order of a
// case-blind compare.
int compareForLists(const QString& a, const QString& b);
inline bool listsBefore(const QString& a, const QString& b) { return compareForLists(a, b) < 0; }

// Every list of names a user picks from is put in that order, whatever order the database
// gives its rows in (a name beginning with "É" beside the E's, not after "Zeller"): the names
// in place, or rows by the name `nameOf` gives each. Items from `from` on are sorted; those
// before it (" Blank", " ADD NEW VENDOR") stay where they are.
void sortForLists(QStringList& names, qsizetype from = 0);
// The positions of the names in that order (names read alike in the order they came in).
std::vector<qsizetype> listOrder(const QStringList& names);
template <class Row, class NameOf>
void sortForLists(std::vector<Row>& rows, NameOf nameOf) {
  QStringList names;
  names.reserve(static_cast<qsizetype>(rows.size()));
  for (const Row& row : rows) names << nameOf(row);
  std::vector<Row> sorted;
  sorted.reserve(rows.size());
  for (qsizetype i : listOrder(names)) sorted.push_back(std::move(rows[static_cast<size_t>(i)]));
  rows = std::move(sorted);
}
// Rows that come in runs under headings (an account list by type, as its query orders it):
// each run of rows `sameRun` keeps together is put in the order of its names, the runs stay.
template <class Row, class SameRun, class NameOf>
void sortRunsForLists(std::vector<Row>& rows, SameRun sameRun, NameOf nameOf) {
  std::vector<Row> all;
  all.reserve(rows.size());
  for (size_t start = 0; start < rows.size();) {
    size_t end = start + 1;
    while (end < rows.size() && sameRun(rows[start], rows[end])) ++end;
    std::vector<Row> run(std::make_move_iterator(rows.begin() + static_cast<long>(start)),
                         std::make_move_iterator(rows.begin() + static_cast<long>(end)));
    sortForLists(run, nameOf);
    for (Row& row : run) all.push_back(std::move(row));
    start = end;
  }
  rows = std::move(all);
}

}  // namespace qv::basic
