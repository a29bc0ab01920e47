// A posted line's key against what the books hold for it: the line check that keeps only what
// the line's entity has, and the refusal of every save that posts keyed lines.

#include "ledger/LineKey.h"

#include <gtest/gtest.h>

#include <functional>

#include "LedgerBooks.h"
#include "ledger/JournalEntry.h"
#include "ledger/PostTransaction.h"
#include "ledger/VendorTemplate.h"
#include "platform/db/Recordset.h"

namespace qv::ledger::test {
namespace {

using qv::db::Value;

class LineKeyTest : public LedgerBooks {
 protected:
  void SetUp() override {
    LedgerBooks::SetUp();
    addAccount("Liabilities", "Notes Payable", "Liability", "CR");
    books().execute(
        "INSERT INTO Enterprises (Entity, Enterprise, Visible) VALUES ('Farm', 'Hogs', True)");
    for (const char* row :
         {"'Farm', 'Grain Sales', 'North Field'", "'Liabilities', 'Notes Payable', 'Bank Loan'"})
      books().execute(std::string("INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES (") +
                      row + ", ' ')");
  }
};

// What the line check keeps of a key, as every grid runs it after an entity or account choice.
TEST_F(LineKeyTest, TheCheckKeepsOnlyWhatTheEntityHas) {
  struct Case {
    LineKey typed, kept;
  } cases[] = {
      {{"Farm", "Grain Sales", "Hogs", "North Field"},
       {"Farm", "Grain Sales", "Hogs", "North Field"}},
      // The entity changed to one with none of them.
      {{"Liabilities", "Grain Sales", "Hogs", "North Field"}, {"Liabilities", " ", " ", " "}},
      // Then its account chosen: the enterprise and the group of the old key stay out.
      {{"Liabilities", "Notes Payable", "Hogs", "North Field"},
       {"Liabilities", "Notes Payable", " ", " "}},
      {{"Liabilities", "Notes Payable", " ", "Bank Loan"},
       {"Liabilities", "Notes Payable", " ", "Bank Loan"}},
      // An account of the entity without that group.
      {{"Farm", "Feed", "Hogs", "North Field"}, {"Farm", "Feed", "Hogs", " "}},
      // As the books compare names.
      {{"Farm", "grain sales", "HOGS", "north field"},
       {"Farm", "grain sales", "HOGS", "north field"}},
      {{"Farm", "Grain Sales", "", ""}, {"Farm", "Grain Sales", " ", " "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(
        (c.typed.Entity + "/" + c.typed.Account + "/" + c.typed.Enterprise + "/" + c.typed.Group)
            .toStdString());
    EXPECT_EQ(keyTheBooksHave(books(), c.typed), c.kept);
    // The vendor template's line check and the journal's are the same rule.
    DistributionLine vendorLine;
    vendorLine.Entity = c.typed.Entity;
    vendorLine.Account = c.typed.Account;
    vendorLine.Enterprise = c.typed.Enterprise;
    vendorLine.Group = c.typed.Group;
    checkVendorLine(books(), vendorLine);
    EXPECT_EQ(
        (LineKey{vendorLine.Entity, vendorLine.Account, vendorLine.Enterprise, vendorLine.Group}),
        c.kept);
    JournalRow row;
    row[journal::Entity] = c.typed.Entity;
    row[journal::Account] = c.typed.Account;
    row[journal::Enterprise] = c.typed.Enterprise;
    row[journal::Group] = c.typed.Group;
    JournalLineCheck(books(), row);
    EXPECT_EQ((LineKey{row[journal::Entity], row[journal::Account], row[journal::Enterprise],
                       row[journal::Group]}),
              c.kept);
  }
}

// Each save that posts keyed lines refuses, naming the line, an enterprise or a group the books
// do not have for the line's key, and writes nothing; a key the books have is posted.
TEST_F(LineKeyTest, EverySaveRefusesWhatTheBooksDoNotHaveForTheKey) {
  PromptRecorder prompts;
  // The two savers of keyed lines: the transaction screen's posting and the journal's save.
  // Each posts a second line of the key given, beside a first line the books have; it returns
  // the message told, empty when it posted.
  struct Saver {
    const char* name;
    std::function<QString(const LineKey&)> save;
  };
  const Saver savers[] = {
      {"transactions",
       [&](const LineKey& key) {
         Posting p;
         p.Tab = Tab::Receipts;
         p.Typed = true;
         p.Date = QStringLiteral("3/4/2024");
         p.Amount = QStringLiteral("15.00");
         p.Name = QStringLiteral("Elevator");
         p.Entity = QStringLiteral("Cash");
         p.Account = QStringLiteral("Cash");
         p.Enterprise = QStringLiteral(" ");
         p.Group = QStringLiteral("Undistributed Cash");
         DistributionLine second = gridLine("", "", "5.00", "0.00", "0.00");
         second.Entity = key.Entity;
         second.Account = key.Account;
         second.Enterprise = key.Enterprise;
         second.Group = key.Group;
         p.Lines = {gridLine("Farm", "Grain Sales", "10.00", "0.00", "0.00"), second, {}};
         PostingContext context;
         context.Prompt = prompts.fn();
         const PostingResult r = PostTransaction(books(), p, context);
         return r.Done ? QString() : r.Message;
       }},
      {"journal",
       [&](const LineKey& key) {
         JournalEntry e;
         e.Transaction = NextJournalNumber(books());
         e.Date = qv::basic::Date{2024, 3, 4};
         e.Rows.resize(JournalLineCount);
         for (JournalRow& r : e.Rows) r.fill(QStringLiteral(" "));
         e.Rows[0][journal::Entity] = QStringLiteral("Farm");
         e.Rows[0][journal::Account] = QStringLiteral("Feed");
         e.Rows[0][journal::Amount] = QStringLiteral("5.00");
         e.Rows[0][journal::Debit] = QStringLiteral("X");
         e.Rows[1][journal::Entity] = key.Entity;
         e.Rows[1][journal::Account] = key.Account;
         e.Rows[1][journal::Enterprise] = key.Enterprise;
         e.Rows[1][journal::Group] = key.Group;
         e.Rows[1][journal::Amount] = QStringLiteral("5.00");
         e.Rows[1][journal::Credit] = QStringLiteral("X");
         const JournalSaveResult r = SaveJournalEntry(books(), e, true);
         return r.Outcome == JournalSaveOutcome::Saved ? QString() : r.Message;
       }},
  };
  struct Case {
    LineKey key;
    const char* told;  // empty: posted
  } cases[] = {
      {{"Liabilities", "Notes Payable", "Hogs", " "},
       "Line 2: the enterprise Hogs is not an enterprise of entity Liabilities."},
      {{"Liabilities", "Notes Payable", " ", "North Field"},
       "Line 2: the group North Field is not a group of account Notes Payable of entity "
       "Liabilities."},
      {{"Farm", "Grain Sales", "Hogs", "Bank Loan"},
       "Line 2: the group Bank Loan is not a group of account Grain Sales of entity Farm."},
      {{"Liabilities", "Notes Payable", " ", "Bank Loan"}, ""},
      {{"Farm", "Grain Sales", "hogs", "NORTH FIELD"}, ""},
  };
  for (const Saver& saver : savers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(saver.name) + " " + c.told);
      const long details = count("SELECT * FROM Details");
      const long records = count("SELECT * FROM Records");
      const QString told = saver.save(c.key);
      if (*c.told == '\0') {
        EXPECT_TRUE(told.isEmpty()) << told.toStdString();
        EXPECT_GT(count("SELECT * FROM Details"), details);
        continue;
      }
      EXPECT_TRUE(told.startsWith(QString::fromLatin1(c.told))) << told.toStdString();
      EXPECT_TRUE(told.endsWith(QStringLiteral(" was posted.")) ||
                  told.endsWith(QStringLiteral(" was saved.")))
          << told.toStdString();
      EXPECT_EQ(count("SELECT * FROM Details"), details);
      EXPECT_EQ(count("SELECT * FROM Records"), records);
    }
  }
}

// The refusal where a screen shows no numbered lines.
TEST_F(LineKeyTest, TheRefusalOfAnUnnumberedLine) {
  EXPECT_EQ(lineKeyRefusal(books(), {"Liabilities", "Notes Payable", "Hogs", " "}, 0),
            QStringLiteral("The enterprise Hogs is not an enterprise of entity Liabilities."));
  EXPECT_EQ(lineKeyRefusal(books(), {"Liabilities", "Notes Payable", "", ""}, 4), std::nullopt);
}

}  // namespace
}  // namespace qv::ledger::test
