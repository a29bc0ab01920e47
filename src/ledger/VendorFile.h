#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/basic/Money.h"

#include "ledger/LedgerLine.h"

namespace qv::db {
class Database;
}

// The vendor file of the books: VendorDescription (one row per payee) and VendorDetails (the
// template lines of each vendor, under its key). Every text a user typed reaches SQL as a bound
// value; every save of more than one row lands whole or not at all.
namespace qv::ledger {

// One VendorDescription row. A field without a value reads as a null QString (isNull()), so
// that the header fill can tell "no city" from an empty one.
struct VendorRecord {
  QString vIndex;  // the key as stored
  QString VName;
  QString vType;  // extension; empty or one blank when the vendor has none
  QString VAddress1;
  QString VAddress2;
  QString VCity;
  QString VState;
  QString VZIP;
  QString VFederalID;
  QString VPhone1;
  QString VPhone2;
  QString VFAX;
  qv::basic::Money VDefault;
  QString CheckMemo;
  bool Use1099 = false;  // kept by the 1099 setup; the vendor save never changes it
  QString PaymentType;   // "0" for a new vendor; kept on an edit
};

// One stored template line (VendorDetails), in Line order.
struct VendorLine {
  int Line = 0;
  QString Entity;
  QString Account;
  QString Enterprise;
  QString Group;
  qv::basic::Money Amount;
  qv::basic::FourPlaces Percent;  // 25 means 25 %
  bool Balance = false;
  QString AccountType;  // normal side of the account, "DB" or "CR"
  bool Use1099 = false;
};

// The rows of the vendor grid GridVendor below its heading row, the empty last row included,
// carried in the cells of a DistributionLine: column 0 Entity, 1 Account, 2 Enterprise,
// 3 Group, 4 Amount, 5 Percent, 6 Balance ("Yes"/"No"), 7 Side.
using VendorGridRows = DistributionLines;

// Which order a look-up walks: the file's own (TranSetups, and Transactions after a vendor
// was saved or deleted) or by name (Transactions as it loads: the saved query SortVName).
enum class VendorOrder { File, ByName };

// The leaving rule of the name and extension boxes: apostrophes out, tidied as every kind of
// name is (qv::basic::tidyName: what shows nothing out, blanks folded), every "#" becomes "/",
// then at most 30 characters, cut between whole ones (qv::basic::cutName).
QString cleanVendorName(const QString& typed);

// The key: the name alone when the extension is empty or one blank, else name "@" extension.
QString vendorKey(const QString& name, const QString& extension);

// The first vendor, in the given order, whose key begins with the text. The text is taken
// literally (no character of it is a pattern) and letters are compared without regard to
// case. An empty text finds nothing.
std::optional<VendorRecord> findVendorByPrefix(qv::db::Database& books, const QString& text,
                                               VendorOrder order = VendorOrder::File);
// The vendor whose key equals the text, compared as the books compare text (case-blind).
std::optional<VendorRecord> findVendorByKey(qv::db::Database& books, const QString& key);
bool vendorKeyTaken(qv::db::Database& books, const QString& key);

// The template lines stored under a key, in Line order.
std::vector<VendorLine> loadVendorLines(qv::db::Database& books, const QString& key);
// The grid rows that show those lines: the stored numbers as their plain text, "Yes"/"No",
// the side; one empty row below them (two when there is no line), as the grid keeps them.
VendorGridRows vendorGridRows(const std::vector<VendorLine>& lines);

// The balance-line rule of the save: the last line that will be stored becomes the balance
// line ("Yes", amount and percent "0.00"). Works on the rows as the screen shows them.
void markLastLineBalance(VendorGridRows& rows);
// What the save stores of the grid rows: the balance-line rule, then rows below the first
// whose entity or account is empty dropped, an empty first row (entity or account "" or " ")
// skipped; Line is the row's place after the drop (1 for the first row). Use1099 is false.
// An amount (cents) or percent (four places) the typed rules refuse counts 0: the saves refuse
// it first (AmountRefused), naming the line and its column.
std::vector<VendorLine> templateLinesFromGrid(VendorGridRows rows);
// A template line's amount or percent that the typed rules refuse (no amount, or past what is
// kept) would reach every check written from it: the refusal naming the line and its column
// ("Line 2 Amount: ...", and "Nothing was saved."); nothing when every line is taken.
std::optional<QString> templateLinesRefusal(const VendorGridRows& rows);

enum class VendorSaveOutcome { Saved, KeyTaken, NameMissing, NotFound, AmountRefused };

struct VendorSaveResult {
  VendorSaveOutcome outcome = VendorSaveOutcome::Saved;
  QString key;      // the key formed for the vendor
  QString message;  // the message to show when the save was refused
  // More than one vendor bears the name: the screen asks sameNameQuestion() and, on Yes,
  // calls shareVendorAddress.
  bool offerSameAddress = false;
  bool saved() const { return outcome == VendorSaveOutcome::Saved; }
};

// Saves a new vendor (cvUpdate while adding): refuses a taken key or an empty name, else
// stores its template lines (replacing any lines a former vendor left under the key) and the
// vendor row with PaymentType "0", in one transaction. Name and extension pass through
// cleanVendorName, the other texts are cut to their fields' widths.
VendorSaveResult saveNewVendor(qv::db::Database& books, VendorRecord vendor,
                               const VendorGridRows& gridRows);
// Saves an edited vendor (cvUpdate while editing). vendor.vIndex names the stored row (the
// key it was loaded with); its lines are replaced by the grid's, its row takes the boxes'
// values and the key formed from name and extension. PaymentType and Use1099 of the row are
// kept, and a new line keeps the Use1099 mark of a former line of the same entity and account.
VendorSaveResult saveEditedVendor(qv::db::Database& books, VendorRecord vendor,
                                  const VendorGridRows& gridRows);

// The question of the same-name offer.
QString sameNameQuestion();
// The Yes answer: every vendor of the name takes the vendor's address lines, city, state, ZIP
// and federal ID, all in one step. Returns the number of rows written.
long long shareVendorAddress(qv::db::Database& books, const VendorRecord& vendor);
long long countVendorsNamed(qv::db::Database& books, const QString& name);

// Deletes the vendor of the key and its template lines, in one transaction. Vendors of the
// same name with other extensions keep theirs. Returns false when no vendor had the key.
bool deleteVendor(qv::db::Database& books, const QString& key);

// The picker fill as the transaction screen loads: vendors whose extension is "POS Vendor" or
// has no value are left out and untouched; a vendor without name or key is deleted with its
// lines; "#" becomes "/" in every name, extension and key, the lines following their key.
// Returns the keys in file order.
QStringList loadVendorPickerKeys(qv::db::Database& books);
// The picker reload after a save or delete: every key in file order, nothing rewritten.
QStringList allVendorKeys(qv::db::Database& books);

}  // namespace qv::ledger
