/*
 * Checks how vendors and their template lines are kept in the books: the key made from name and
 * extension, saving, editing, look-up, deletion and the filling of the picker. A test on the
 * fixture begins with its own copy of the company file, builds records and grid rows with the
 * small helpers, and passes them to a save function. It then reads the result back through the
 * look-up functions or counts rows in SQL, so that a refused save can be shown to have written
 * nothing. Grid rows hold text as typed while stored lines hold numbers and a balance flag, and
 * many expectations turn on that step. The plain tests need no database, because they pass values
 * in and look at what comes back.
 */
#include "ledger/LedgerText.h"
#include "ledger/VendorFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/TempDir.h"

namespace qv::ledger {
namespace {

using qv::db::Database;
using qv::db::Value;

// GoogleTest builds a new fixture object for each test, so no test sees vendors written by
// another. Within one test the rows pile up, and several case tables depend on that.
class VendorFileTest : public ::testing::Test {
 protected:
  // Tests here expect exact row counts, such as 0 after a refusal or 5 after five saves. They hold
  // only while CompanyDefault.MDB carries no vendors or vendor lines of its own.
  void SetUp() override { books = Database::open(dir.copyFromProgram("CompanyDefault.MDB")); }

  // The default extension is one blank, which the key rule treats as no extension, so
  // vendor("Smith") gets the key "Smith". vIndex stays unset: a test that edits must fill it in or
  // start from a record it has read. Address and Federal ID are alike for each vendor built here,
  // so a test about sharing them has to change them first.
  static VendorRecord vendor(const QString& name, const QString& ext = QStringLiteral(" ")) {
    VendorRecord v;
    v.VName = name;
    v.vType = ext;
    v.VAddress1 = QStringLiteral("1 Main St");
    v.VAddress2 = QStringLiteral(" ");
    v.VCity = QStringLiteral("Fresno");
    v.VState = QStringLiteral("CA");
    v.VZIP = QStringLiteral("93701");
    v.VFederalID = QStringLiteral("12-3456789");
    // The refused-edit test searches the table for this 150, so the two must change together.
    v.VDefault = qv::basic::Money::whole(150);
    v.CheckMemo = QStringLiteral("Acct 7");
    return v;
  }

  // Amount, percent and balance stay text, just as the grid holds them, so a test can pass "1,000"
  // or "abc" and leave the parsing to the save. The entity must not be empty or one blank, or the
  // row is dropped before it is stored.
  static DistributionLine row(const char* entity, const char* account, const char* amount,
                              const char* percent, const char* balance) {
    DistributionLine r;
    r.Entity = QString::fromLatin1(entity);
    r.Account = QString::fromLatin1(account);
    r.Enterprise = QStringLiteral(" ");
    r.Group = QStringLiteral(" ");
    r.Amount = QString::fromLatin1(amount);
    r.Percent = QString::fromLatin1(percent);
    r.Balance = QString::fromLatin1(balance);
    r.Side = QStringLiteral("DB");
    return r;
  }
  // Stands for the unfilled row at the foot of the grid. It is never stored, and the balance goes
  // to the last filled row above it.
  static DistributionLine emptyRow() { return DistributionLine{}; }

  // Reads the first field of the first record without asking whether there is one. That holds for
  // a plain Count(*), which gives one row even when nothing matches.
  long long count(const char* sql, const std::vector<Value>& params = {}) {
    auto rs = books->openRecordset(sql, params);
    return rs->field(0).toInt();
  }

  // Must stay declared before books. Members are destroyed in reverse order, so the fixture lets
  // go of the database before the directory holding its file goes away.
  qv::test::TempDir dir;
  std::shared_ptr<Database> books;
};

// An empty extension and a single blank both give the bare name; anything else is joined with "@".
// Two blanks already count as an extension, so the rule tests for exactly one blank and does not
// trim.
TEST(VendorKey, FollowsTheKeyRule) {
  struct Case {
    const char* name;
    const char* ext;
    const char* key;
  } cases[] = {
      {"Smith Feed", "", "Smith Feed"},
      {"Smith Feed", " ", "Smith Feed"},
      {"Smith Feed", "Fresno", "Smith Feed@Fresno"},
      {"Smith Feed", "  ", "Smith Feed@  "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vendorKey(QString::fromLatin1(c.name), QString::fromLatin1(c.ext)),
              QString::fromLatin1(c.key))
        << c.name << "/" << c.ext;
  }
}

// "#" becomes "/", apostrophes are dropped, and the result is cut to 30 characters. The last case
// fixes the order: 32 characters lose the apostrophe, leaving 31, and the cut then removes just
// the X. Cutting first would have left 29.
TEST(VendorKey, NameBoxCleaning) {
  struct Case {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"Farm #2", "Farm /2"},
      {"O'Brien's", "OBriens"},
      {"##'#", "///"},
      {"1234567890123456789012345678901", "123456789012345678901234567890"},
      {"'#23456789012345678901234567890X", "/23456789012345678901234567890"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cleanVendorName(QString::fromLatin1(c.typed)), QString::fromLatin1(c.kept))
        << c.typed;
  }
}

// The key returned by the save must find the record again, with name and extension both cleaned:
// "Farm #2" with "Shop #1" ends up under "Farm /2@Shop /1". In the last case the apostrophes are
// gone before the name is stored, and the rest is kept as ordinary text.
TEST_F(VendorFileTest, NewVendorsAreStoredUnderTheirKeys) {
  struct Case {
    const char* name;
    const char* ext;
    const char* storedName;
    const char* key;
  } cases[] = {
      {"Smith Feed", " ", "Smith Feed", "Smith Feed"},
      {"Smith Feed", "Fresno", "Smith Feed", "Smith Feed@Fresno"},
      {"Farm #2", "Shop #1", "Farm /2", "Farm /2@Shop /1"},
      {"O'Neil", "", "ONeil", "ONeil"},
      {"x' OR '1'='1", " ", "x OR 1=1", "x OR 1=1"},
  };
  // The five vendors go into the same books, so their cleaned keys have to differ or a later case
  // would be refused as taken.
  for (const auto& c : cases) {
    const auto r =
        saveNewVendor(*books, vendor(QString::fromLatin1(c.name), QString::fromLatin1(c.ext)),
                      {emptyRow(), emptyRow()});
    ASSERT_TRUE(r.saved()) << c.name;
    EXPECT_EQ(r.key, QString::fromLatin1(c.key));
    const auto found = findVendorByKey(*books, r.key);
    ASSERT_TRUE(found) << c.key;
    EXPECT_EQ(found->VName, QString::fromLatin1(c.storedName));
    EXPECT_EQ(found->vIndex, QString::fromLatin1(c.key));
    // vendor() does not touch PaymentType, yet a new vendor reads back with "0".
    EXPECT_EQ(found->PaymentType, QStringLiteral("0"));
    // No extension may read back as empty or as one blank, and both are accepted. What matters is
    // that it is blank exactly when the one passed in was.
    EXPECT_EQ(found->vType.isEmpty() || found->vType == QStringLiteral(" "),
              QString::fromLatin1(c.ext).trimmed().isEmpty());
  }
  EXPECT_EQ(count("SELECT Count(*) FROM VendorDescription"), 5);
}

// A template line's amount or percent too large to be kept, or no amount at all, is refused,
// new or edited, naming the line and its column, and nothing of the vendor is written. (A default
// amount too large is refused by the vendor screen, which names its box.)
TEST_F(VendorFileTest, ALineFigureTooLargeToKeepIsRefused) {
  // The same name is used in each round. That works only because a refusal leaves no vendor
  // behind; otherwise the second round would end in KeyTaken.
  for (const char* huge : {"1,000,000,000,000,000", "12345678901234567890", "99999999999999.99"}) {
    const auto added = saveNewVendor(*books, vendor(QStringLiteral("Huge Feed")),
                                     {row("Farm", "Feed", huge, "", ""), emptyRow()});
    EXPECT_FALSE(added.saved());
    EXPECT_EQ(added.outcome, VendorSaveOutcome::AmountRefused);
    EXPECT_EQ(added.message,
              QStringLiteral("Line 1 Amount: The number you entered is too large to be kept to the "
                             "cent.\rNothing was saved."));
    EXPECT_EQ(count("SELECT Count(*) FROM VendorDescription"), 0);
    EXPECT_EQ(count("SELECT Count(*) FROM VendorDetails"), 0);
  }
  // The amount is a plain 0, so the refusal has to come from the percent. The figure also shows
  // that exponent notation is read as a number and then found too large, not rejected as text.
  const auto percent = saveNewVendor(*books, vendor(QStringLiteral("Huge Feed")),
                                     {row("Farm", "Feed", "0", "1e12", ""), emptyRow()});
  EXPECT_EQ(percent.outcome, VendorSaveOutcome::AmountRefused);
  EXPECT_TRUE(percent.message.startsWith(QStringLiteral("Line 1 Percent: ")));
  // So is a figure that is no amount, which the grid keeps as typed.
  for (const auto& [amount, percent, message] :
       {std::tuple{"abc", "", "Line 2 Amount: \"abc\" is not an amount."},
        std::tuple{"0", "12abc", "Line 2 Percent: \"12abc\" is not an amount."}}) {
    const auto letters = saveNewVendor(
        *books, vendor(QStringLiteral("Letters Feed")),
        {row("Farm", "Feed", "5", "", ""), row("Farm", "Feed", amount, percent, ""), emptyRow()});
    EXPECT_EQ(letters.outcome, VendorSaveOutcome::AmountRefused);
    EXPECT_EQ(letters.message,
              QString::fromLatin1(message) + QStringLiteral("\rNothing was saved."));
    EXPECT_EQ(count("SELECT Count(*) FROM VendorDescription"), 0);
    EXPECT_EQ(count("SELECT Count(*) FROM VendorDetails"), 0);
  }

  // The name refused above is free and now saves, with no lines, as the base for the edits below.
  const auto stored = saveNewVendor(*books, vendor(QStringLiteral("Huge Feed")), {emptyRow()});
  ASSERT_TRUE(stored.saved());
  // A record built from scratch has no vIndex, and an edit finds its stored vendor by that key, so
  // it is copied from the save result.
  VendorRecord edited = vendor(QStringLiteral("Huge Feed"));
  edited.vIndex = stored.key;
  edited.VDefault = qv::basic::Money::whole(99);
  const auto refusedEdit =
      saveEditedVendor(*books, edited, {row("Farm", "Feed", "1e308", "", ""), emptyRow()});
  EXPECT_EQ(refusedEdit.outcome, VendorSaveOutcome::AmountRefused);
  // The refused edit carried a default of 99. Finding 150 still stored shows that the vendor's own
  // row was left alone too, not just its lines.
  EXPECT_EQ(count("SELECT Count(*) FROM VendorDescription WHERE VDefault = 150"), 1);
  EXPECT_EQ(count("SELECT Count(*) FROM VendorDetails"), 0);
  // The largest figure kept to the cent is taken, and read back whole.
  edited.VDefault = qv::basic::Money::fromText("9999999999999.99").value();
  // The second row is there to take the balance. The last stored line has its amount set to 0, so
  // with one row alone the 12,345.67 would be lost before it could be checked.
  EXPECT_TRUE(saveEditedVendor(*books, edited,
                               {row("Farm", "Feed", "12,345.67", "", ""),
                                row("Farm", "Feed", "5", "", ""), emptyRow()})
                  .saved());
  EXPECT_EQ(findVendorByKey(*books, stored.key)->VDefault, edited.VDefault);
  // Units here are cents: 1234567 is 12,345.67, typed with a comma and kept exactly.
  EXPECT_EQ(loadVendorLines(*books, stored.key).at(0).Amount, qv::basic::Money::fromUnits(1234567));
}

TEST_F(VendorFileTest, ATakenKeyIsRefusedWithTheKeyInTheMessage) {
  // Saved without lines on purpose. The count of lines under this key at the end can then rise
  // above 0 only through a refused save that wrote its row.
  ASSERT_TRUE(saveNewVendor(*books, vendor("Smith Feed"), {emptyRow(), emptyRow()}).saved());
  struct Case {
    const char* name;
    const char* ext;
    bool saved;
  } cases[] = {
      {"Smith Feed", " ", false},     {"Smith Feed", "", false},  // no extension: the same key
      {"SMITH FEED", " ", false},  // keys compare as the books compare text
      {"Smith Feed ", " ", false},    {"smith feed   ", "", false},  // trailing blanks too
      {"Smith Feed", "Fresno", true}, {"Smith Feed", "fresno", false},
      {"Smith Feed2", " ", true},     {"Smith Feed", "FRESNO ", false},
  };
  // The order of the cases matters: "fresno" and "FRESNO " are refused because the case with
  // "Fresno" was saved before them. Two cases succeed, which with the first vendor makes the 3
  // counted below.
  for (const auto& c : cases) {
    const auto r =
        saveNewVendor(*books, vendor(QString::fromLatin1(c.name), QString::fromLatin1(c.ext)),
                      {row("Farm", "Feed", "0.00", "0.00", "No"), emptyRow()});
    EXPECT_EQ(r.saved(), c.saved) << c.name << "@" << c.ext;
    if (!c.saved) {
      EXPECT_EQ(r.outcome, VendorSaveOutcome::KeyTaken);
      // The result carries a key even when the save is refused, and the message quotes it on a
      // line of its own.
      EXPECT_EQ(r.message,
                QStringLiteral("You already have a vendor with this name.\r") + r.key +
                    QStringLiteral("\rThe combination of name and extension must be unique."));
    }
  }
  EXPECT_EQ(count("SELECT Count(*) FROM VendorDescription"), 3);
  // A refused vendor wrote no line.
  EXPECT_EQ(count("SELECT Count(*) FROM VendorDetails WHERE [Index] = 'Smith Feed'"), 0);
}

// A name or extension with a character that shows nothing reads as the one without it: it is
// that vendor's key, refused as taken, and a new vendor is stored without the character.
TEST_F(VendorFileTest, CharactersThatShowNothingMakeNoSecondVendor) {
  ASSERT_TRUE(saveNewVendor(*books, vendor("Smith Feed"), {emptyRow(), emptyRow()}).saved());
  ASSERT_TRUE(
      saveNewVendor(*books, vendor("Smith Feed", "Fresno"), {emptyRow(), emptyRow()}).saved());
  // The characters are removed before the key is built. An extension made of nothing but a zero
  // width space therefore becomes no extension and meets the plain "Smith Feed", while one inside
  // a word closes up to the same word.
  const struct {
    const char16_t* name;
    const char16_t* ext;
    const char* key;  // the key refused, or the key stored
    bool saved;
  } cases[] = {
      {u"Smith Feed\u200B", u" ", "Smith Feed", false},
      {u"\uFEFFSmith Feed", u" ", "Smith Feed", false},
      {u"Smi\u200Bth Feed", u" ", "Smith Feed", false},
      {u"Smith Feed", u"\u200B", "Smith Feed", false},
      {u"Smith Feed", u"Fres\u200Dno\u200E", "Smith Feed@Fresno", false},
      {u"\u200FJones\u2060", u" ", "Jones", true},
  };
  for (const auto& c : cases) {
    const auto r =
        saveNewVendor(*books, vendor(QString::fromUtf16(c.name), QString::fromUtf16(c.ext)),
                      {emptyRow(), emptyRow()});
    EXPECT_EQ(r.saved(), c.saved) << c.key;
    EXPECT_EQ(r.key, QString::fromLatin1(c.key));
    if (!c.saved) {
      EXPECT_EQ(r.outcome, VendorSaveOutcome::KeyTaken) << c.key;
    }
  }
  // Two vendors saved at the start, plus Jones.
  EXPECT_EQ(count("SELECT Count(*) FROM VendorDescription"), 3);
  EXPECT_EQ(count("SELECT Count(*) FROM VendorDescription WHERE VName = 'Jones' AND vType = ' ' "
                  "AND vIndex = 'Jones'"),
            1);
}

// Other capitals of a letter beyond ASCII make no second vendor: the books' compare folds every
// letter.
TEST_F(VendorFileTest, EveryLetterFoldsAndNoSecondVendorIsMade) {
  ASSERT_TRUE(
      saveNewVendor(*books, vendor(QStringLiteral("Caf\u00e9 Probe")), {emptyRow(), emptyRow()})
          .saved());
  // The third spelling writes the accented letter as a plain E followed by a combining accent, two
  // code units instead of one. It must still compare equal to the single letter.
  for (const QString& name : {QStringLiteral("CAF\u00c9 PROBE"), QStringLiteral("caf\u00e9 probe"),
                              QStringLiteral("CAFE\u0301 PROBE")}) {
    const auto r = saveNewVendor(*books, vendor(name), {emptyRow(), emptyRow()});
    EXPECT_EQ(r.outcome, VendorSaveOutcome::KeyTaken) << name.toStdString();
  }
  EXPECT_EQ(count("SELECT Count(*) FROM VendorDescription"), 1);
}

TEST_F(VendorFileTest, AnEditCannotTakeANameTheBooksHoldEqualToAnother) {
  ASSERT_TRUE(saveNewVendor(*books, vendor("Smith"), {emptyRow(), emptyRow()}).saved());
  const auto jones = saveNewVendor(*books, vendor("Jones"), {emptyRow(), emptyRow()});
  ASSERT_TRUE(jones.saved());
  VendorRecord v = *findVendorByKey(*books, jones.key);
  // The record still carries the key of Jones. The new name, in capitals and with a trailing
  // blank, equals the other vendor's key in the books' compare, so the edit has to be refused.
  v.VName = QStringLiteral("SMITH ");
  EXPECT_EQ(saveEditedVendor(*books, v, {emptyRow(), emptyRow()}).outcome,
            VendorSaveOutcome::KeyTaken);
  // A vendor may take another letter case or a trailing blank of its own name.
  VendorRecord s = *findVendorByKey(*books, QStringLiteral("Smith"));
  // The key made from this name matches a stored row, but that row is the vendor being edited. The
  // check for a taken key has to leave it out.
  s.VName = QStringLiteral("SMITH ");
  EXPECT_TRUE(saveEditedVendor(*books, s, {emptyRow(), emptyRow()}).saved());
  EXPECT_EQ(count("SELECT Count(*) FROM VendorDescription"), 2);
}

// The lone apostrophe is the telling case: cleaning removes it and leaves nothing, so the name
// must be tested after cleaning, not as typed.
TEST_F(VendorFileTest, AnEmptyNameIsRefused) {
  for (const char* name : {"", " ", "   ", "'"}) {
    const auto r =
        saveNewVendor(*books, vendor(QString::fromLatin1(name)), {emptyRow(), emptyRow()});
    EXPECT_EQ(r.outcome, VendorSaveOutcome::NameMissing) << "[" << name << "]";
    EXPECT_FALSE(r.message.isEmpty());
  }
  EXPECT_EQ(count("SELECT Count(*) FROM VendorDescription"), 0);
}

// Texts that are too long are shortened without a refusal. City, state, ZIP, Federal ID and phone
// are each one character over their width, so a limit off by one would show; the name is five
// over.
TEST_F(VendorFileTest, LongTextsAreCutToTheirFields) {
  VendorRecord v = vendor(QString(35, QLatin1Char('N')));
  v.VCity = QString(19, QLatin1Char('C'));
  v.VState = QStringLiteral("CALI");
  v.VZIP = QString(11, QLatin1Char('9'));
  v.VFederalID = QString(16, QLatin1Char('1'));
  v.VPhone1 = QString(15, QLatin1Char('5'));
  const auto r = saveNewVendor(*books, v, {emptyRow(), emptyRow()});
  ASSERT_TRUE(r.saved());
  const auto found = findVendorByKey(*books, r.key);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->VName.size(), 30);
  EXPECT_EQ(found->VCity.size(), 18);
  EXPECT_EQ(found->VState, QStringLiteral("CAL"));
  EXPECT_EQ(found->VZIP.size(), 10);
  EXPECT_EQ(found->VFederalID.size(), 15);
  EXPECT_EQ(found->VPhone1.size(), 14);
}

// Accented letters take two bytes in UTF-8, so a width counted in bytes would cut these texts too
// early.
TEST_F(VendorFileTest, FieldWidthsCountCharacters) {
  const QString name = QStringLiteral("Soci\u00e9t\u00e9 Agricole \u00c9leveurs Unis");
  ASSERT_EQ(name.size(), 30);
  // The 31st character is itself an accented letter and has to go, leaving the 30 of the name
  // whole.
  VendorRecord v = vendor(name + QStringLiteral("\u00fc"));
  v.VCity = QStringLiteral("M\u00fcnchen-\u00d6sterreich-\u00dc");  // 20 characters
  // Exactly 30 characters with the accented one last; the memo must come back uncut.
  v.CheckMemo = QString(29, QLatin1Char('m')) + QStringLiteral("\u00fc");
  const auto r = saveNewVendor(*books, v, {emptyRow(), emptyRow()});
  ASSERT_TRUE(r.saved());
  const auto found = findVendorByKey(*books, r.key);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->VName, name);
  EXPECT_EQ(found->VCity, QStringLiteral("M\u00fcnchen-\u00d6sterreich"));
  EXPECT_EQ(found->CheckMemo, v.CheckMemo);
  // A character outside the basic plane counts once and is never cut in half.
  const QString wide = QString(29, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x90\x84");
  // The last character takes two UTF-16 units, so wide has a size() of 31 but counts as 30
  // characters. Asked for 30, leftChars keeps both halves; asked for 29, it drops both.
  EXPECT_EQ(leftChars(wide, 30), wide);
  EXPECT_EQ(leftChars(wide + QStringLiteral("y"), 30), wide);
  EXPECT_EQ(leftChars(wide, 29), QString(29, QLatin1Char('x')));
}

TEST_F(VendorFileTest, PrefixLookUpIsLiteralAndCaseBlind) {
  // "Ax" is saved first so that a wildcard would give itself away: if "%" or "_" were read as a
  // pattern, "A%" or "A_" would find "Ax" before the vendor really named so.
  for (const char* name : {"Ax", "A%", "A_", "A*", "A?", "Abc", "Brown", "a[b]"}) {
    ASSERT_TRUE(
        saveNewVendor(*books, vendor(QString::fromLatin1(name)), {emptyRow(), emptyRow()}).saved());
  }
  ASSERT_TRUE(saveNewVendor(*books, vendor("Brown", "North"), {emptyRow(), emptyRow()}).saved());
  // The text is matched against the key, not the name, which is why "Brown@" reaches the vendor
  // with an extension. An empty text finds nothing, although it is the beginning of any key.
  struct Case {
    const char* text;
    const char* key;  // nullptr: no vendor
  } cases[] = {
      {"A%", "A%"},
      {"A_", "A_"},
      {"A*", "A*"},
      {"A?", "A?"},
      {"a%", "A%"},
      {"A", "Ax"},
      {"ab", "Abc"},
      {"ABC", "Abc"},
      {"%", nullptr},
      {"_", nullptr},
      {"*", nullptr},
      {"A[", "a[b]"},
      {"Brown", "Brown"},
      {"Brown@", "Brown@North"},
      {"brown@n", "Brown@North"},
      {"Zed", nullptr},
      {"", nullptr},
      {"' OR 1=1 --", nullptr},
  };
  for (const auto& c : cases) {
    const auto found = findVendorByPrefix(*books, QString::fromLatin1(c.text));
    if (c.key == nullptr) {
      EXPECT_FALSE(found) << c.text;
    } else {
      ASSERT_TRUE(found) << c.text;
      EXPECT_EQ(found->vIndex, QString::fromLatin1(c.key)) << c.text;
    }
  }
}

TEST_F(VendorFileTest, PrefixLookUpTakesTheFirstInTheChosenOrder) {
  // File order: Zeta Farm first, then Young; by name: Young first.
  for (const char* name : {"Zeta Farm", "Young"}) {
    ASSERT_TRUE(
        saveNewVendor(*books, vendor(QString::fromLatin1(name)), {emptyRow(), emptyRow()}).saved());
  }
  // Only the key is changed, so one prefix fits both vendors while their names still sort the
  // other way round from the file.
  books->execute("UPDATE VendorDescription SET vIndex = 'Yz' WHERE VName = 'Zeta Farm'");
  // Both keys now begin with "Y".
  EXPECT_EQ(findVendorByPrefix(*books, QStringLiteral("Y"), VendorOrder::File)->VName,
            QStringLiteral("Zeta Farm"));
  EXPECT_EQ(findVendorByPrefix(*books, QStringLiteral("Y"), VendorOrder::ByName)->VName,
            QStringLiteral("Young"));
}

TEST(VendorTemplateRows, BalanceLineRuleAndDroppedRows) {
  // A plain TEST cannot reach the protected row() of the fixture, so this builds the same kind of
  // row with the account fixed.
  const auto filled = [](const char* entity, const char* amount, const char* percent,
                         const char* balance) {
    DistributionLine r;
    r.Entity = QString::fromLatin1(entity);
    r.Account = QStringLiteral("Feed");
    r.Enterprise = QStringLiteral(" ");
    r.Group = QStringLiteral(" ");
    r.Amount = QString::fromLatin1(amount);
    r.Percent = QString::fromLatin1(percent);
    r.Balance = QString::fromLatin1(balance);
    r.Side = QStringLiteral("DB");
    return r;
  };
  const DistributionLine empty;
  DistributionLine blankFirst;  // a first row whose entity is one blank is not stored either
  blankFirst.Entity = QStringLiteral(" ");
  blankFirst.Account = QStringLiteral("Feed");

  struct Expect {
    int line;
    const char* entity;
    double amount;
    double percent;
    bool balance;
  };
  struct Case {
    const char* what;
    VendorGridRows rows;
    std::vector<Expect> lines;
  } cases[] = {
      {"only an empty row", {empty, empty}, {}},
      {"last line marked No becomes the balance line",
       {filled("A", "10.00", "0.00", "No"), filled("B", "0.00", "40.00", "No"), empty},
       {{1, "A", 10, 0, false}, {2, "B", 0, 0, true}}},
      {"a line already balance stays so: two balance lines",
       {filled("A", "0.00", "0.00", "Yes"), filled("B", "5.00", "0.00", "No"), empty},
       {{1, "A", 0, 0, true}, {2, "B", 0, 0, true}}},
      {"empty first row, filled second row: one line numbered 2",
       {empty, filled("B", "7.5", "0", "No"), empty},
       {{2, "B", 0, 0, true}}},
      {"blank-entity first row is skipped",
       {blankFirst, filled("B", "7", "0", "No"), empty},
       {{2, "B", 0, 0, true}}},
      {"rows below the first with an empty entity are dropped and the rest renumbered",
       {filled("A", "1", "0", "No"), empty, filled("C", "2", "0", "No"), empty, empty},
       {{1, "A", 1, 0, false}, {2, "C", 0, 0, true}}},
      {"two empty rows at the end: the last stored line still takes the balance",
       {filled("A", "3", "0", "No"), filled("B", "4", "0", "No"), empty, empty},
       {{1, "A", 3, 0, false}, {2, "B", 0, 0, true}}},
      {"empty amount and percent cells are 0; a percent line keeps its percent",
       {filled("A", "", " ", "No"), filled("B", "0.00", "25", "No"), filled("C", "", "", ""),
        empty},
       {{1, "A", 0, 0, false}, {2, "B", 0, 25, false}, {3, "C", 0, 0, true}}},
  };
  for (const auto& c : cases) {
    const auto lines = templateLinesFromGrid(c.rows);
    // Has to stop the test on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(lines.size(), c.lines.size()) << c.what;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].Line, c.lines[i].line) << c.what;
      EXPECT_EQ(lines[i].Entity, QString::fromLatin1(c.lines[i].entity)) << c.what;
      // The expected figures are turned into the types of the stored ones, so they are compared as
      // those types and not as doubles.
      EXPECT_EQ(lines[i].Amount, qv::basic::Money::ofDouble(c.lines[i].amount)) << c.what;
      EXPECT_EQ(lines[i].Percent, qv::basic::FourPlaces::ofDouble(c.lines[i].percent)) << c.what;
      EXPECT_EQ(lines[i].Balance, c.lines[i].balance) << c.what;
      // The side of the grid row is what ends up as the account type of the line.
      EXPECT_EQ(lines[i].AccountType, QStringLiteral("DB")) << c.what;
    }
  }
}

TEST(VendorTemplateRows, MarkingShowsOnTheGrid) {
  DistributionLine a;
  a.Entity = QStringLiteral("Farm");
  a.Account = QStringLiteral("Feed");
  a.Amount = QStringLiteral("12.00");
  a.Percent = QStringLiteral("0.00");
  a.Balance = QStringLiteral("No");
  VendorGridRows rows{a, DistributionLine{}};
  // Changes the rows in place. It must pass over the empty row at the end and mark the one above,
  // whose 12.00 becomes 0.00 because a balance line carries no figure of its own.
  markLastLineBalance(rows);
  EXPECT_EQ(rows[0].Balance, QStringLiteral("Yes"));
  EXPECT_EQ(rows[0].Amount, QStringLiteral("0.00"));
  EXPECT_EQ(rows[0].Percent, QStringLiteral("0.00"));
  EXPECT_TRUE(rows[1].Balance.isEmpty());
}

TEST_F(VendorFileTest, LinesAreStoredAndShownAgain) {
  const auto r = saveNewVendor(
      *books, vendor("Valley Co-op"),
      {row("Farm", "Feed", "12.5", "0.00", "No"), row("Farm", "Fuel", "0.00", "40", "No"),
       row("Farm", "Repairs", "0.00", "0.00", "No"), emptyRow()});
  ASSERT_TRUE(r.saved());
  // Asked for in lower case, the lines are still found: the look-up of lines follows the books'
  // compare as well.
  const auto lines = loadVendorLines(*books, QStringLiteral("valley co-op"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].Account, QStringLiteral("Feed"));
  EXPECT_EQ(lines[2].Line, 3);
  // This row was passed in as "No"; the save itself made it the balance line.
  EXPECT_TRUE(lines[2].Balance);
  const auto shown = vendorGridRows(lines);
  ASSERT_EQ(shown.size(), 4u);  // three lines and the empty row
  // The text is made anew from the number and is not what was typed: "12.5" comes back the same,
  // but the "0.00" of the second row is shown as "0".
  EXPECT_EQ(shown[0].Amount, QStringLiteral("12.5"));
  EXPECT_EQ(shown[1].Percent, QStringLiteral("40"));
  EXPECT_EQ(shown[1].Amount, QStringLiteral("0"));
  EXPECT_EQ(shown[2].Balance, QStringLiteral("Yes"));
  EXPECT_EQ(shown[0].Balance, QStringLiteral("No"));
  EXPECT_TRUE(shown[3].Entity.isEmpty());
  // A vendor without lines still gets two empty rows to type in.
  EXPECT_EQ(vendorGridRows({}).size(), 2u);
}

TEST_F(VendorFileTest, ANewVendorDoesNotInheritLinesLeftUnderItsKey) {
  // Puts a line under a key that has no vendor. The save has to clear such lines before writing
  // its own, or the new vendor would show two.
  books->execute(
      "INSERT INTO VendorDetails ([Index], [Line], Entity, Account) VALUES ('Stale', 1, 'Farm', "
      "'Old')");
  ASSERT_TRUE(
      saveNewVendor(*books, vendor("Stale"), {row("Farm", "New", "1", "0", "No"), emptyRow()})
          .saved());
  const auto lines = loadVendorLines(*books, QStringLiteral("Stale"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Account, QStringLiteral("New"));
}

TEST_F(VendorFileTest, EditRewritesTheLinesAndKeepsThe1099Marks) {
  ASSERT_TRUE(
      saveNewVendor(*books, vendor("Smith"),
                    {row("Farm", "Feed", "1", "0", "No"), row("Farm", "Fuel", "2", "0", "No"),
                     row("Farm", "Vet", "0", "0", "Yes"), emptyRow()})
          .saved());
  // The marks are written straight into the tables after the save, on the vendor and on the second
  // of its three lines.
  books->execute(
      "UPDATE VendorDescription SET Use1099 = True, PaymentType = '3' WHERE vIndex = 'Smith'");
  books->execute("UPDATE VendorDetails SET Use1099 = True WHERE Account = 'Fuel'");

  // The edit starts from the record as read, so it already holds the 1099 mark and payment type
  // that are expected to survive.
  VendorRecord v = *findVendorByKey(*books, QStringLiteral("Smith"));
  v.VAddress1 = QStringLiteral("9 Elm");
  v.VDefault = qv::basic::Money::whole(80);
  const auto r = saveEditedVendor(
      *books, v,
      {row("Farm", "Fuel", "5", "0", "No"), row("Farm", "Vet", "0", "0", "No"), emptyRow()});
  ASSERT_TRUE(r.saved());
  const auto lines = loadVendorLines(*books, QStringLiteral("Smith"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Account, QStringLiteral("Fuel"));
  EXPECT_TRUE(lines[0].Use1099);
  EXPECT_FALSE(lines[1].Use1099);
  EXPECT_TRUE(lines[1].Balance);
  const auto stored = *findVendorByKey(*books, QStringLiteral("Smith"));
  EXPECT_EQ(stored.VAddress1, QStringLiteral("9 Elm"));
  EXPECT_EQ(stored.VDefault, qv::basic::Money::whole(80));
  EXPECT_TRUE(stored.Use1099);
  EXPECT_EQ(stored.PaymentType, QStringLiteral("3"));
  EXPECT_EQ(count("SELECT Count(*) FROM VendorDescription"), 1);
}

// An edit must not turn into an insert: with no vendor under the key, neither the record nor its
// lines may be written.
TEST_F(VendorFileTest, EditOfAVendorNoLongerThereWritesNothing) {
  VendorRecord v = vendor("Ghost");
  v.vIndex = QStringLiteral("Ghost");
  const auto r = saveEditedVendor(*books, v, {row("Farm", "Feed", "1", "0", "No"), emptyRow()});
  EXPECT_EQ(r.outcome, VendorSaveOutcome::NotFound);
  EXPECT_EQ(count("SELECT Count(*) FROM VendorDetails"), 0);
  EXPECT_EQ(count("SELECT Count(*) FROM VendorDescription"), 0);
}

TEST_F(VendorFileTest, DeleteTakesTheVendorAndOnlyItsLines) {
  // Three vendors with two lines each give six lines. Their keys all begin with "Brown", so a
  // delete that matched by prefix or by name would take too many.
  for (const char* ext : {" ", "North", "South"}) {
    ASSERT_TRUE(saveNewVendor(*books, vendor("Brown", QString::fromLatin1(ext)),
                              {row("Farm", "Feed", "1", "0", "No"),
                               row("Farm", "Fuel", "0", "0", "Yes"), emptyRow()})
                    .saved());
  }
  EXPECT_TRUE(deleteVendor(*books, QStringLiteral("Brown@North")));
  EXPECT_FALSE(findVendorByKey(*books, QStringLiteral("Brown@North")));
  EXPECT_EQ(count("SELECT Count(*) FROM VendorDetails WHERE [Index] = 'Brown@North'"), 0);
  EXPECT_EQ(count("SELECT Count(*) FROM VendorDetails"), 4);
  EXPECT_TRUE(findVendorByKey(*books, QStringLiteral("Brown")));
  EXPECT_TRUE(findVendorByKey(*books, QStringLiteral("Brown@South")));
  EXPECT_EQ(allVendorKeys(*books), (QStringList{"Brown", "Brown@South"}));
  // Deleting the same key again returns false, so the result tells whether a vendor was really
  // there.
  EXPECT_FALSE(deleteVendor(*books, QStringLiteral("Brown@North")));
  // A quote in the key is a value, not SQL.
  EXPECT_FALSE(deleteVendor(*books, QStringLiteral("x' OR '1'='1")));
  EXPECT_EQ(count("SELECT Count(*) FROM VendorDescription"), 2);
}

TEST_F(VendorFileTest, SameNameOfferComesOnlyWhenAnotherVendorBearsTheName) {
  auto first = saveNewVendor(*books, vendor("Brown"), {emptyRow(), emptyRow()});
  EXPECT_FALSE(first.offerSameAddress);
  // "Browning" begins with "Brown" but is another name. It guards both the offer and the sharing
  // against a match by prefix.
  EXPECT_TRUE(saveNewVendor(*books, vendor("Browning"), {emptyRow(), emptyRow()}).saved());
  auto second = saveNewVendor(*books, vendor("Brown", "North"), {emptyRow(), emptyRow()});
  EXPECT_TRUE(second.offerSameAddress);
  VendorRecord third = vendor("Brown", "South");
  third.VAddress1 = QStringLiteral("77 Ranch Rd");
  third.VCity = QStringLiteral("Visalia");
  third.VFederalID = QStringLiteral("98-7654321");
  ASSERT_TRUE(saveNewVendor(*books, third, {emptyRow(), emptyRow()}).offerSameAddress);
  EXPECT_EQ(sameNameQuestion(),
            QStringLiteral("Do you want me to make sure other vendors sharing this name\r"
                           "use the same address and Federal ID  ?"));
  // The record passed in has no vIndex, so the vendors are found by name. The count includes the
  // third vendor itself, which already has the new address.
  EXPECT_EQ(shareVendorAddress(*books, third), 3);
  EXPECT_EQ(count("SELECT Count(*) FROM VendorDescription WHERE VAddress1 = '77 Ranch Rd' AND "
                  "VCity = 'Visalia' AND VFederalID = '98-7654321'"),
            3);
  EXPECT_EQ(findVendorByKey(*books, QStringLiteral("Browning"))->VAddress1,
            QStringLiteral("1 Main St"));
}

TEST_F(VendorFileTest, PickerFillTidiesTheFile) {
  // These rows go in by SQL because saving them would clean or refuse them. They cover a "#" in
  // the key and name, a "#" in the extension, a blank name, a blank key and the extension "POS
  // Vendor".
  const char* rows[][3] = {{"Farm #2", "Farm #2", " "},
                           {"Shop@A#1", "Shop", "A#1"},
                           {"Gone", " ", " "},
                           {" ", "Nameless", " "},
                           {"Till@POS Vendor", "Till", "POS Vendor"}};
  for (const auto& r : rows) {
    books->execute("INSERT INTO VendorDescription (vIndex, VName, vType) VALUES (?, ?, ?)",
                   {Value(r[0]), Value(r[1]), Value(r[2])});
  }
  // Inserted without an extension value. The vendor stays in the file, but the picker does not
  // list it.
  books->execute("INSERT INTO VendorDescription (vIndex, VName) VALUES ('NoType', 'NoType')");
  // One key will be renamed and the other deleted. The lines must follow in both cases, or they
  // would be left under a key that no vendor has.
  for (const char* key : {"Farm #2", "Gone"}) {
    books->execute(
        "INSERT INTO VendorDetails ([Index], [Line], Entity, Account) VALUES (?, 1, 'Farm', "
        "'Feed')",
        {Value(key)});
  }
  // The call changes the file as well as returning the list, so the checks after it depend on it
  // having run. "#" becomes "/" in key and extension, and the "POS Vendor" entry is kept in the
  // file but left out of the list.
  EXPECT_EQ(loadVendorPickerKeys(*books), (QStringList{"Farm /2", "Shop@A/1"}));
  // Six rows went in; the one with a blank name and the one with a blank key are gone.
  EXPECT_EQ(count("SELECT Count(*) FROM VendorDescription"), 4);
  const auto shop = findVendorByKey(*books, QStringLiteral("Shop@A/1"));
  ASSERT_TRUE(shop);
  EXPECT_EQ(shop->vType, QStringLiteral("A/1"));
  EXPECT_EQ(loadVendorLines(*books, QStringLiteral("Farm /2")).size(), 1u);
  EXPECT_EQ(count("SELECT Count(*) FROM VendorDetails WHERE [Index] = 'Gone'"), 0);
  EXPECT_EQ(allVendorKeys(*books),
            (QStringList{"Farm /2", "Shop@A/1", "Till@POS Vendor", "NoType"}));
}

}  // namespace
}  // namespace qv::ledger
