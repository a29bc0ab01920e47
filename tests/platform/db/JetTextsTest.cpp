// Every SQL text and search criterion that the shell, the set-of-books screens, the
// transaction screen and the vendor-and-group screen hand to the database layer, run as the
// screens write them against a copy of the shipped books (and of the settings and last-path
// databases for the few texts that go there). Values the screens paste in are replaced by
// sample values; text typed by a user goes in as a bound "?" parameter.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/JetTextBooks.h"
#include "platform/db/Recordset.h"
#include "platform/db/Value.h"
#include "support/TempDir.h"

namespace qv::db::jettexts {

using Params = std::vector<Value>;

// A small set of books: nine transactions of several types, their lines, a second entity,
// enterprises, vendors, one deposit and one adjustment rule.
const char* const kFixture[] = {
    "INSERT INTO Entities (Entity, Owner, FederalID, TypeofBusiness) "
    "VALUES ('Farm', 'Pat Doe', '123456789', 'Default Farm')",
    "INSERT INTO Entities (Entity, Owner, FederalID, TypeofBusiness) "
    "VALUES ('O''Brien Farm', 'Sean', '987654321', 'Default Farm')",
    "INSERT INTO Entities (Entity, Owner, FederalID, TypeofBusiness) VALUES ('', 'x', 'x', 'x')",
    "INSERT INTO Entities (Entity, Owner, FederalID, TypeofBusiness) VALUES (' ', 'y', 'y', 'y')",

    "INSERT INTO Accounts (Entity, Account, Class, Type, Indicator, [Tax Schedule], Visible, "
    "Secondary, Inv, Capital) VALUES ('Farm', 'Crop Sales', 'Taxable', 'Income', 'CR', '   F', "
    "True, False, False, False)",
    "INSERT INTO Accounts (Entity, Account, Class, Type, Indicator, [Tax Schedule], Visible, "
    "Secondary, Inv, Capital) VALUES ('Farm', 'Feed', 'Taxable', 'Expense', 'DB', '   F', "
    "True, False, False, False)",
    "INSERT INTO Accounts (Entity, Account, Class, Type, Indicator, [Tax Schedule], Visible, "
    "Secondary, Inv, Capital) VALUES ('Farm', 'Feed Inventory', 'Non-Taxable', 'Asset', 'DB', "
    "'AstF', False, True, True, False)",
    "INSERT INTO Accounts (Entity, Account, Class, Type, Indicator, [Tax Schedule], Visible, "
    "Secondary, Inv, Capital) VALUES ('O''Brien Farm', 'Hay Sales', 'Taxable', 'Income', 'CR', "
    "'   F', True, False, False, False)",

    "INSERT INTO Adjustments (EntityUsed, AccountUsed, EntityAdjusted, AccountAdjusted, "
    "AdjustedSign, AdjustedDBorCR, Calculate, Ask, Message, EntityYes, AccountYes, YesDBorCR, "
    "EntityNo, AccountNo, NoDBorCR) VALUES ('Farm', 'Feed', 'Farm', 'Feed Inventory', -1, 'CR', "
    "True, False, ' ', 'Farm', 'Feed', 'DB', 'Farm', 'Feed', 'DB')",

    "INSERT INTO Enterprises (Entity, Enterprise, Visible) VALUES ('Farm', 'Corn', True)",
    "INSERT INTO Enterprises (Entity, Enterprise, Visible) VALUES ('Farm', 'Beans', False)",
    "INSERT INTO Enterprises (Entity, Enterprise, Visible) VALUES ('O''Brien Farm', 'Hay', True)",
    "INSERT INTO Enterprises (Entity, Enterprise, Visible) VALUES ('Liabilities', 'Operating', "
    "True)",

    "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Cash', 'Cash', 'Checking', ' ')",

    // 1 receipt; 2, 3, 4, 6 purchases; 5 a charge; 7 to 9 the payroll and capital kinds.
    "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, Account, "
    "Enterprise, [Group], Indicator, DRorCR, Adjustment, Reconciled, Deposited, Comment) VALUES "
    "(1, 'Receipts', #3/4/2024#, 'R1', 'Elevator', 250, 'Cash', 'Cash', ' ', "
    "'Undistributed Cash', 'DB', 'DB', 250, True, False, '')",
    "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, Account, "
    "Enterprise, [Group], Indicator, DRorCR, Adjustment, Reconciled, RecDate, Deposited) VALUES "
    "(2, 'Purchases', #3/5/2024#, '101', 'Feed Mill', 100, 'Cash', 'Cash', ' ', 'Checking', "
    "'DB', 'CR', -100, True, #1/1/2040#, True)",
    "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, Account, "
    "Enterprise, [Group], Indicator, DRorCR, Adjustment, Reconciled, RecDate, Deposited, "
    "Comment) VALUES (3, 'Purchases', #3/6/2024#, '102', 'Refund', -40, 'Cash', 'Cash', ' ', "
    "'Checking', 'DB', 'DB', 40, True, #1/1/1940#, True, 'note')",
    "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, Account, "
    "Enterprise, [Group], Indicator, DRorCR, Adjustment, Reconciled, RecDate, Deposited, "
    "Comment) VALUES (4, 'Purchases', #3/7/2024#, '103', 'Co-op', 5, 'Cash', 'Cash', ' ', "
    "'Undistributed Cash', 'DB', 'CR', -5, True, #1/1/2040#, True, ' ')",
    "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, Account, "
    "Enterprise, [Group], Indicator, DRorCR, Adjustment, Reconciled, RecDate, Deposited, "
    "Comment) VALUES (5, 'Charge It', #3/8/2024#, 'C1', 'Dealer', 60, 'Liabilities', "
    "'Principle Payable - ST', ' ', 'Bank Loan', 'CR', 'CR', 60, True, #1/1/2040#, True, ' ')",
    "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, Account, "
    "Enterprise, [Group], Indicator, DRorCR, Adjustment, Reconciled, RecDate, Deposited, "
    "Comment) VALUES (6, 'Purchases', #1/2/2039#, '104', 'Later', 10, 'Cash', 'Cash', ' ', "
    "'Checking', 'DB', 'CR', -10, False, #1/1/2040#, True, ' ')",
    "INSERT INTO Details ([Transaction], Type, [Date], Name, Amount, Entity, Account, "
    "Enterprise, [Group], Indicator, DRorCR, Adjustment, Reconciled, Deposited, Comment) VALUES "
    "(7, 'Payroll', #3/9/2024#, 'Worker', 300, 'Cash', 'Cash', ' ', 'Checking', 'DB', 'CR', "
    "-300, False, True, ' ')",
    "INSERT INTO Details ([Transaction], Type, [Date], Name, Amount, Entity, Account, "
    "Enterprise, [Group], Indicator, DRorCR, Adjustment, Reconciled, Deposited, Comment) VALUES "
    "(8, 'CapitalS', #3/10/2024#, 'Buyer', 900, 'Cash', 'Cash', ' ', 'Undistributed Cash', 'DB', "
    "'DB', 900, True, False, ' ')",
    "INSERT INTO Details ([Transaction], Type, [Date], Name, Amount, Entity, Account, "
    "Enterprise, [Group], Indicator, DRorCR, Adjustment, Reconciled, Deposited, Comment) VALUES "
    "(9, 'CapitalP', #3/11/2024#, 'Seller', 800, 'Cash', 'Cash', ' ', 'Checking', 'DB', 'CR', "
    "-800, False, True, ' ')",

    "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], Units, "
    "Weight, Amount, AccountType, DBorCR, UnitAdjustment, WeightAdjustment, AmountAdjustment, "
    "ShowMe, Deposited, [Date], Comment) VALUES (1, 1, 'Farm', 'Crop Sales', 'Corn', ' ', 10, "
    "5000, 100, 'CR', 'CR', 10, 5000, 100, True, True, #3/4/2024#, ' ')",
    "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], Units, "
    "Weight, Amount, AccountType, DBorCR, UnitAdjustment, WeightAdjustment, AmountAdjustment, "
    "ShowMe, Deposited, [Date], Comment) VALUES (1, 2, 'Farm', 'Crop Sales', 'Wheat', ' ', 0, 0, "
    "150, 'CR', 'CR', 0, 0, 150, True, True, #3/4/2024#, ' ')",
    "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], Units, "
    "Weight, Amount, AccountType, DBorCR, UnitAdjustment, WeightAdjustment, AmountAdjustment, "
    "ShowMe, Deposited, [Date], Comment) VALUES (2, 2, 'Farm', 'Feed', 'Corn', ' ', 0, 0, 60, "
    "'DB', "
    "'DB', 0, 0, 60, True, True, #3/5/2024#, ' ')",
    "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], Units, "
    "Weight, Amount, AccountType, DBorCR, UnitAdjustment, WeightAdjustment, AmountAdjustment, "
    "ShowMe, Deposited, [Date], Comment) VALUES (2, 1, 'Farm', 'Feed', ' ', ' ', 0, 0, 40, 'DB', "
    "'DB', 0, 0, 40, True, True, #3/5/2024#, ' ')",
    "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], Units, "
    "Weight, Amount, AccountType, DBorCR, UnitAdjustment, WeightAdjustment, AmountAdjustment, "
    "ShowMe, Deposited, [Date], Comment) VALUES (2, 3, 'Farm', 'Feed Inventory', ' ', ' ', -2, "
    "0, -30, 'DB', 'CR', -2, 0, -30, False, True, #3/5/2024#, ' ')",
    "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], Units, "
    "Weight, Amount, AccountType, DBorCR, UnitAdjustment, WeightAdjustment, AmountAdjustment, "
    "ShowMe, Deposited, [Date], Comment) VALUES (3, 1, 'Farm', 'Feed', ' ', ' ', 0, 0, -40, "
    "'DB', 'CR', 0, 0, -40, True, True, #3/6/2024#, ' ')",
    "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], Units, "
    "Weight, Amount, AccountType, DBorCR, UnitAdjustment, WeightAdjustment, AmountAdjustment, "
    "ShowMe, Deposited, [Date], Comment) VALUES (6, 1, 'Farm', 'Feed', ' ', ' ', 0, 0, 10, 'DB', "
    "'DB', 0, 0, 10, True, True, #1/2/2039#, ' ')",

    "INSERT INTO VendorDescription (vIndex, VName, vType, VDefault, CheckMemo, Use1099, "
    "PaymentType) VALUES ('Smith', 'Smith', ' ', 0, ' ', False, '0')",
    "INSERT INTO VendorDescription (vIndex, VName, vType, VDefault, CheckMemo, Use1099, "
    "PaymentType) VALUES ('Smith@Feed', 'Smith', 'Feed', 0, ' ', False, '0')",
    "INSERT INTO VendorDescription (vIndex, VName, vType, VDefault, CheckMemo, Use1099, "
    "PaymentType) VALUES ('Till', 'Till', 'POS Vendor', 0, ' ', False, '0')",
    "INSERT INTO VendorDescription (vIndex, VName, VDefault, CheckMemo, Use1099, PaymentType) "
    "VALUES ('Jones', 'Jones', 0, ' ', False, '')",
    "INSERT INTO VendorDetails ([Index], Line, Entity, Account, Enterprise, [Group], Amount, "
    "[Percent], Balance, AccountType, Use1099) VALUES ('Smith', 1, 'Farm', 'Feed', ' ', ' ', 0, "
    "0, True, 'DB', False)",

    "INSERT INTO DepositMain ([Transaction], [Date], [Group], Reference, TotalDeposit, "
    "CashDeposited, CashReceived) VALUES (20, #3/12/2024#, 'Checking', 'Dep 1', 250, 0, 0)",
    "INSERT INTO DepositSecondary ([Transaction], Line, Name, Reference, TransactionChanged, "
    "LineChanged, Amount) VALUES (20, 1, 'Elevator', 'R1', 1, 0, 250)",
};

// The reconciled-mark query of the start-up, joined from its four pieces.
const std::string kReconciledMarkQuery =
    std::string("SELECT * FROM details where [Entity] ='") + "Cash' and [Account] = 'Cash' " +
    "and [Group] <> 'Undistributed Cash' " + "and Reconciled = True And [RecDate] = #1/1/2040# " +
    "order by Transaction";

// The two open-ended ledger queries of the transaction screen, each joined from its pieces.
const std::string kDetailDBorCRT =
    std::string(
        "SELECT Entity, Account, Enterprise, [Group], Amount, Adjustment, AmountAdjustment, DRorCR "
        "as DBorCR, IIf([DRorCR]='DB',abs([Adjustment]+[AmountAdjustment]),0) AS DB, "
        "IIf([DRorCR]='CR',abs([Adjustment]+[AmountAdjustment]),0) AS CR, [Date], "
        "WeightAdjustment, UnitAdjustment ") +
    "From Details " + "Where [Date] <= #12/31/2038#" +
    "ORDER BY Entity, Account, Enterprise, [Group], DRorCR, [Date] ";
// The pieces join without a blank between the closing # of the date and ORDER BY, so this also
// checks that the parser ends a date literal at its second #. The two IIf columns spread one
// signed sum over DB or CR by DBorCR, and abs drops the sign. Of the seven Records lines in
// kFixture, the one of transaction 6 is dated 1/2/2039, past the 12/31/2038 limit, so six rows
// come back. The blank at the very end matters to the saved-query check in RunsAsWritten.
const std::string kRecordDBorCRT =
    std::string(
        "SELECT Entity, Account, Enterprise, [Group], Amount, Adjustment, AmountAdjustment, "
        "DBorCR, IIf([DBorCR]='DB',abs([Adjustment]+[AmountAdjustment]),0) AS DB, "
        "IIf([DBorCR]='CR',abs([Adjustment]+[AmountAdjustment]),0) AS CR, [Date], "
        "WeightAdjustment, UnitAdjustment ") +
    "From Records " + "Where [Date] <= #12/31/2038#" +
    "ORDER BY Entity, Account, Enterprise, [Group], DBorCR, [Date] ";

// The text has no grouping or DISTINCT, so it gives one row for each Details header, nine with
// kFixture, although eight of them share the year 2024. It also exercises a column called Date
// without brackets beside the bracketed [Details]![Date] form. Two rows of allTexts use it, once
// run directly and once stored as a query.
const char* const kTheYear = "Select Date , Year ( [Details]![Date]) as TheYears from Details";

// Books means the BooksCopy database with kFixture loaded. The other two are opened through
// openOther, get no fixture rows, and lead to a skipped test when their file or table is absent.
enum class Target { Books, Settings, LastPath };
// The kind decides which JetText fields count. Select and Action read sql, params and expected;
// SavedQuery reads name, sql and expected but passes no params; Criterion reads sql, params,
// source and found, and ignores expected.
enum class Kind { Select, Action, SavedQuery, Criterion };

// One table row, and so one test. The rows in allTexts are filled by position, so reordering these
// fields or putting a new one in the middle shifts the values of every row; add new fields at the
// end, with a default, as found has.
struct JetText {
  // Becomes the last part of the test's name, so googletest needs it to be unique and made of
  // letters, digits and underscores only. For a SavedQuery row it is also the name under which the
  // query is stored in the books, replacing a query of that name if there is one.
  const char* name;
  Target target;
  Kind kind;
  // For a Settings row the text must end in its table name, or be just that name, because
  // RunsAsWritten cuts the table out after the last blank to see whether it exists. A where clause
  // on such a row would make it look for the wrong table.
  std::string sql;  // the text; for a criterion, the criterion
  // One value for each "?" in sql, in the order the marks appear. Because the values are bound and
  // not pasted in, O'Brien Farm is written here with a single apostrophe, while the literal SQL in
  // kFixture has to double it.
  Params params;
  // A sum or Max without grouping gives one row whatever it adds up, so a 1 on HeaderBalance,
  // LineBalance or LastCheckFound shows that the text runs, not that the total is right.
  long expected;       // rows returned or changed; -1 = only that it runs
  // Handed to openRecordset with no parameters, so it must not contain a "?". It can be a table
  // such as Enterprises, a stored name such as SortVName, or a whole SELECT such as
  // kReconciledMarkQuery.
  std::string source;  // for a criterion: the record source searched
  // Left out, it means a match is expected. Rows that should miss must spell out false, as
  // SearchByNumberMisses and DepositedGuardMisses do.
  bool found = true;   // for a criterion: whether it finds a row
};

// The counts hold for the shipped books plus kFixture, with each row run on its own new copy, so
// DeleteEntity cannot disturb the Entities count. A change to either source can move them.
// Accounts is expected to hold 43 rows and kFixture adds 4, so 39 must be in the shipped file;
// Entities holds 8, of which kFixture adds 4. EntityFindExact likewise relies on a Partnership
// entity that kFixture does not insert.
std::vector<JetText> allTexts() {
  std::vector<JetText> t = {
      // Start-up
      {"TheYearText", Target::Books, Kind::Select, kTheYear, {}, 9, {}},
      {"TheYearSaved", Target::Books, Kind::SavedQuery, kTheYear, {}, 9, {}},
      {"DeleteEmptyEntity",
       Target::Books,
       Kind::Action,
       "Delete * from Entities where Entity = ''",
       {},
       1,
       {}},
      {"DeleteBlankEntity",
       Target::Books,
       Kind::Action,
       "Delete * from Entities where Entity = ' '",
       {},
       1,
       {}},
      {"ReconciledMarkQuery", Target::Books, Kind::Select, kReconciledMarkQuery, {}, 1, {}},
      {"ReconciledMarkFind",
       Target::Books,
       Kind::Criterion,
       "Transaction = 2",
       {},
       -1,
       kReconciledMarkQuery,
       true},
      {"LastPath", Target::LastPath, Kind::Select, "Select * from [Last Path]", {}, 1, {}},

      // Vendor pickers and the vendor file
      {"VendorsButPos",
       Target::Books,
       Kind::Select,
       "Select * from vendordescription where Vtype <> 'POS Vendor'",
       {},
       2,
       {}},
      {"VendorFile", Target::Books, Kind::Select, "Select * from vendordescription", {}, 4, {}},
      {"VendorLines", Target::Books, Kind::Select, "Select * from Vendordetails", {}, 1, {}},
      {"VendorKeyFind",
       Target::Books,
       Kind::Criterion,
       "vIndex = ?",
       {"Smith@Feed"},
       -1,
       "VendorDescription",
       true},
      {"VendorKeyPrefixFind",
       Target::Books,
       Kind::Criterion,
       "vIndex Like ?",
       {"Smit*"},
       -1,
       "SortVName",
       true},
      {"VendorLinesOfKey",
       Target::Books,
       Kind::Select,
       "Select * from VendorDetails where [Index] = ? Order By Line",
       {"Smith"},
       1,
       {}},
      {"VendorsOfName",
       Target::Books,
       Kind::Select,
       "Select * from VendorDescription where VName = ?",
       {"Smith"},
       2,
       {}},

      // Enterprises and account visibility screens
      {"EnterprisesOfEntity",
       Target::Books,
       Kind::Select,
       "Select * from enterprises where Entity = ?",
       {"O'Brien Farm"},
       1,
       {}},
      {"EnterpriseSwitchFind",
       Target::Books,
       Kind::Criterion,
       "Enterprise = ? and Entity = ?",
       {"Beans", "Farm"},
       -1,
       "Enterprises",
       true},
      {"EnterpriseDeleteFind",
       Target::Books,
       Kind::Criterion,
       "Entity = ? and enterprise = ?",
       {"Farm", "corn"},
       -1,
       "Enterprises",
       true},
      {"AccountsOfEntity",
       Target::Books,
       Kind::Select,
       "select * From Accounts Where Entity = ? Order By Type, Account",
       {"Farm"},
       3,
       {}},
      {"AccountSwitchFind",
       Target::Books,
       Kind::Criterion,
       "Account = ? and Entity = ?",
       {"Hay Sales", "O'Brien Farm"},
       -1,
       "Accounts",
       true},
      {"EntityFindExact",
       Target::Books,
       Kind::Criterion,
       "Entity = ?",
       {"Partnership"},
       -1,
       "Entities",
       true},

      // Printer set-up and checks (settings database)
      {"DeleteCheckPrinters",
       Target::Settings,
       Kind::Action,
       "Delete * from CheckPrinters",
       {},
       -1,
       {}},
      {"DeleteRegularChecks",
       Target::Settings,
       Kind::Action,
       "Delete * from RegularChecks",
       {},
       -1,
       {}},

      // Transaction screen load and browse list
      {"Entities", Target::Books, Kind::Select, "Select * from Entities", {}, 8, {}},
      {"LiabilityAccounts",
       Target::Books,
       Kind::Select,
       "Select * from AccountSort2 where Entity = 'Liabilities'",
       {},
       20,
       {}},
      {"LiabilityEnterprises",
       Target::Books,
       Kind::Select,
       "Select * from EnterpriseSort where Entity = 'Liabilities'",
       {},
       1,
       {}},
      {"LastTransaction",
       Target::Books,
       Kind::Select,
       "select * from details order by transaction desc",
       {},
       9,
       {}},
      {"LastEntryDate",
       Target::Books,
       Kind::Select,
       "select * from details order by date desc",
       {},
       9,
       {}},
      {"BrowseReceipts",
       Target::Books,
       Kind::Select,
       "select * from SortRecieptDetails where Type = 'Receipts'",
       {},
       1,
       {}},
      {"BrowsePurchases",
       Target::Books,
       Kind::Select,
       "select * from SortRecieptDetails where Type = 'Purchases'",
       {},
       4,
       {}},
      {"BrowseCreditOnAccount",
       Target::Books,
       Kind::Select,
       "select * from SortRecieptDetails where Type = 'Credit On Account'",
       {},
       0,
       {}},
      {"BrowseChargeIt",
       Target::Books,
       Kind::Select,
       "select * from SortRecieptDetails where Type = 'Charge It'",
       {},
       1,
       {}},
      {"BrowseInv",
       Target::Books,
       Kind::Select,
       "select * from SortRecieptDetails where Type = 'Inv'",
       {},
       0,
       {}},
      {"BrowseDepreciation",
       Target::Books,
       Kind::Select,
       "select * from SortRecieptDetails where Type = 'Depreciation'",
       {},
       0,
       {}},
      {"BrowseBarter",
       Target::Books,
       Kind::Select,
       "select * from SortRecieptDetails where Type = 'Barter'",
       {},
       0,
       {}},
      {"BrowseAll", Target::Books, Kind::Select, "select * from SortRecieptDetails", {}, 9, {}},
      {"PostingContract",
       Target::Books,
       Kind::Select,
       "Select * from SortRecieptDetails where Transaction = 5",
       {},
       1,
       {}},
      {"PayrollNewestFirst",
       Target::Books,
       Kind::Select,
       "Select * from Details where Type = 'Payroll' Order By Transaction DESC",
       {},
       1,
       {}},
      {"CapitalSalesNewestFirst",
       Target::Books,
       Kind::Select,
       "Select * from Details where Type = 'CapitalS' Order By Transaction DESC",
       {},
       1,
       {}},
      {"CapitalPurchasesNewestFirst",
       Target::Books,
       Kind::Select,
       "Select * from Details where Type = 'CapitalP' Order By Transaction DESC",
       {},
       1,
       {}},
      {"BrowsedHeaderFind",
       Target::Books,
       Kind::Criterion,
       "transaction =  3",
       {},
       -1,
       "select * from SortRecieptDetails where Type = 'Purchases'",
       true},
      {"SearchByNumberMisses",
       Target::Books,
       Kind::Criterion,
       "Transaction = 1",
       {},
       -1,
       "select * from SortRecieptDetails where Type = 'Purchases'",
       false},
      {"BrowsedLines",
       Target::Books,
       Kind::Select,
       "select * from records where ShowMe = True and transaction = 2 order by line",
       {},
       2,
       {}},
      {"DepositedGuardFind",
       Target::Books,
       Kind::Criterion,
       "TransactionChanged = 1",
       {},
       -1,
       "DepositSecondary",
       true},
      {"DepositedGuardMisses",
       Target::Books,
       Kind::Criterion,
       "TransactionChanged = 2",
       {},
       -1,
       "DepositSecondary",
       false},
      {"CashLinesOfTransaction",
       Target::Books,
       Kind::Select,
       "Select * from Records where Transaction = 1 and Entity = 'Cash' order by Line",
       {},
       0,
       {}},
      {"DeleteLinesOfTransaction",
       Target::Books,
       Kind::Action,
       "Delete * from Records where Transaction = 2",
       {},
       3,
       {}},

      {"DeleteHeader",
       Target::Books,
       Kind::Action,
       "Delete * from Details where Transaction = 6",
       {},
       1,
       {}},
      {"DepositNameFollows",
       Target::Books,
       Kind::Action,
       "Update DepositSecondary Set Name = ? where TransactionChanged = ?",
       {"Elevator Co", 1},
       1,
       {}},

      // Entities screen: an entity goes with its accounts and rules
      {"DeleteEntityRules",
       Target::Books,
       Kind::Action,
       "Delete * from Adjustments where EntityUsed = ?",
       {"Farm"},
       1,
       {}},
      {"DeleteEntityAccounts",
       Target::Books,
       Kind::Action,
       "Delete * from Accounts where Entity = ?",
       {"Farm"},
       3,
       {}},
      {"DeleteEntity",
       Target::Books,
       Kind::Action,
       "Delete * from Entities where Entity = ?",
       {"Farm"},
       1,
       {}},

      // Vendor commands
      {"DeleteVendorLines",
       Target::Books,
       Kind::Action,
       "Delete * from VendorDetails where [Index] = ?",
       {"Smith"},
       1,
       {}},
      {"DeleteVendor",
       Target::Books,
       Kind::Action,
       "Delete * from VendorDescription where vIndex = ?",
       {"Smith"},
       1,
       {}},

      // Record sources the transaction screen's data controls open by name
      {"SourceSortVName", Target::Books, Kind::Select, "SortVName", {}, 4, {}},
      {"SourceDetails", Target::Books, Kind::Select, "Details", {}, 9, {}},
      {"SourceRecords", Target::Books, Kind::Select, "Records", {}, 7, {}},
      {"SourceAccounts", Target::Books, Kind::Select, "Accounts", {}, 43, {}},
      {"SourceDepositSecondary", Target::Books, Kind::Select, "DepositSecondary", {}, 1, {}},
      {"SourceRegularChecks", Target::Settings, Kind::Select, "RegularChecks", {}, -1, {}},

      // Posting core: rules, ledger sums, balances
      {"AdjustmentRules", Target::Books, Kind::Select, "Adjustments", {}, 1, {}},
      {"RuleFind",
       Target::Books,
       Kind::Criterion,
       "EntityUsed = ? And AccountUsed = ?",
       {"Farm", "Feed"},
       -1,
       "Adjustments",
       true},
      {"LedgerSums", Target::Books, Kind::Select, "AccountUnion2", {}, -1, {}},
      {"LedgerSumFind",
       Target::Books,
       Kind::Criterion,
       "Entity = ? And Account = ? And Enterprise = ? And [Group] = ?",
       {"Farm", "Feed", " ", " "},
       -1,
       "AccountUnion2",
       true},
      {"HeaderBalance",
       Target::Books,
       Kind::Select,
       "Select Sum(Adjustment) AS Total1 from Details where Entity = ? And Account = ? And "
       "[Group] = ? And Enterprise = ?",
       {"Cash", "Cash", "Checking", " "},
       1,
       {}},
      {"LineBalance",
       Target::Books,
       Kind::Select,
       "Select Sum(AmountAdjustment) AS Total2 from Records where Entity = ? And Account = ? And "
       "[Group] = ? And Enterprise = ?",
       {"Farm", "Feed", " ", " "},
       1,
       {}},
      {"DetailDBorCRTText", Target::Books, Kind::Select, kDetailDBorCRT, {}, 8, {}},
      {"DetailDBorCRTSaved", Target::Books, Kind::SavedQuery, kDetailDBorCRT, {}, 8, {}},
      {"RecordDBorCRTText", Target::Books, Kind::Select, kRecordDBorCRT, {}, 6, {}},
      {"RecordDBorCRTSaved", Target::Books, Kind::SavedQuery, kRecordDBorCRT, {}, 6, {}},
      {"QuickCleanComments",
       Target::Books,
       Kind::Action,
       "Update Details Set Comment = ' ' where comment = ''",
       {},
       1,
       {}},

      // Pick lists and the group panel
      {"AccountList",
       Target::Books,
       Kind::Select,
       "Select * from AccountSort where Entity = ?",
       {"Farm"},
       2,
       {}},
      {"PurchaseAccountList",
       Target::Books,
       Kind::Select,
       "Select * from AccountSort6 where Entity = ? Order By MainIndexer, Account",
       {"Farm"},
       2,
       {}},
      {"DepreciationAccountList",
       Target::Books,
       Kind::Select,
       "Select * from AccountSort4 where Entity = ?",
       {"Farm"},
       0,
       {}},
      {"EnterpriseList",
       Target::Books,
       Kind::Select,
       "Select * from EnterpriseSort where Entity = ?",
       {"Farm"},
       1,
       {}},
      {"GroupList",
       Target::Books,
       Kind::Select,
       "Select * from GroupSort where Entity = ? and Account = ?",
       {"Cash", "Cash"},
       3,
       {}},
      {"GroupListOrdered",
       Target::Books,
       Kind::Select,
       "Select * from [Group] where Entity = ? and Account = ? Order By [Group]",
       {"Cash", "Cash"},
       3,
       {}},
      {"GroupExistsFind",
       Target::Books,
       Kind::Criterion,
       "Entity = ? and Account = ? and [Group] = ?",
       {"Cash", "Cash", "Undistributed Cash"},
       -1,
       "GroupSort",
       true},
      {"InventoryAccountList",
       Target::Books,
       Kind::Select,
       "Select * from AccountSort7 where Entity = ? Order By Account",
       {"Farm"},
       0,
       {}},
      {"LastCheckFound",
       Target::Books,
       Kind::Select,
       "Select Max([Transaction]) AS LastCheckFound from Details where Entity = 'Cash' and "
       "Account = 'Cash' and [Group] = ?",
       {"Checking"},
       1,
       {}},
      {"LastCheckHeaderFind",
       Target::Books,
       Kind::Criterion,
       "Transaction = 9",
       {},
       -1,
       "details",
       true},
      {"DepositItemsOfTransaction",
       Target::Books,
       Kind::Select,
       "Select * from DepositSecondary where TransactionChanged = ? Order By LineChanged",
       {1},
       1,
       {}},
      {"ReconciledCashLines",
       Target::Books,
       Kind::Select,
       "Select * from Records where Transaction = ? and Entity = 'Cash' and Reconciled = True "
       "Order By Line",
       {1},
       0,
       {}},
      {"GroupUnitChange",
       Target::Books,
       Kind::Action,
       "Update [Group] Set Unit = ? where Entity = ? and [Group] = ? and Unit = ?",
       {"CWT", "Cash", "Checking", " "},
       1,
       {}},
      {"GroupsOfRules",
       Target::Books,
       Kind::Select,
       "Select * from Adjustments where AccountUsed = ? or AccountAdjusted = ? or AccountYes = ? "
       "or AccountNo = ?",
       {"Feed", "Feed", "Feed", "Feed"},
       1,
       {}},
  };
  // Some rows are there for how text is compared: EnterpriseDeleteFind looks for "corn" where the
  // fixture stored 'Corn', so it passes only if comparison ignores case, and VendorKeyPrefixFind
  // needs * to work as the Like wildcard. Keep such odd spellings when editing rows, since they
  // are what the test checks.
  return t;
}

// Copies the shipped books, opens the copy and loads kFixture, so tests can delete and update
// freely without touching the program's own file. A DbError thrown here is not caught by the try
// block of RunsAsWritten, because the object is built before that block; googletest then reports
// it as an exception in the test.
BooksCopy::BooksCopy() {
  // The returned path is that of the copy, and this is what gets opened; opening the shipped file
  // itself would let the fixture and the Action rows change it for later tests.
  booksPath_ = dir_.copyFromProgram("CompanyDefault.MDB");
  books_ = Database::open(booksPath_);
  // The statements run in array order and without parameters, so each must be complete SQL with
  // its values written in. They add to whatever the shipped books already hold; nothing is cleared
  // first.
  for (const char* sql : kFixture) books_->execute(sql);
}

// Opens a private copy of another shipped database, or returns null when that file is not there,
// which the caller turns into a skipped test. No fixture rows are added, so what it holds is up to
// the shipped file, and rows that use it often expect -1.
std::shared_ptr<Database> BooksCopy::openOther(const std::string& shippedName) {
  // The test is made on the program folder, where the original lives, before any copying, so a
  // missing file comes back as null instead of as a failed copy.
  if (!std::filesystem::exists(test::programDir() / shippedName)) return nullptr;
  // The copy goes into the same dir_ as the books, so the BooksCopy object should outlive the
  // database returned here.
  return Database::open(dir_.copyFromProgram(shippedName));
}

// Counts by visiting the rows one by one, so a query that opens but fails while a later row is
// read also shows up as an error. The recordset is left past its last row, and a caller who wants
// to read it again must move it first.
long countRows(Recordset& rs) {
  long n = 0;
  // BOF and EOF both true means the set is empty. That case is answered here because there is no
  // first row for MoveFirst to go to.
  if (rs.BOF() && rs.EOF()) return 0;
  // Starting from the first row makes the count independent of where the caller left the
  // recordset.
  rs.MoveFirst();
  while (!rs.EOF()) {
    ++n;
    // EOF turns true only after the step past the last row. With two rows, n becomes 1, then 2,
    // and the second MoveNext ends the loop.
    rs.MoveNext();
  }
  return n;
}

// googletest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// JetText. Without it, a failing test would show its parameter as raw bytes; with it, the message
// shows a name such as VendorFile.
void PrintTo(const JetText& t, std::ostream* os) { *os << t.name; }

// Holds no state of its own; the databases are locals of the test body, so nothing carries over
// from one row to the next.
class JetTextTest : public ::testing::TestWithParam<JetText> {};

// Runs one row of allTexts: build the books, choose the database by target, then run the text in
// the way its kind asks for. A DbError from the run becomes a failure that quotes the text, so a
// text the engine rejects is told apart from one that runs but gives the wrong count.
TEST_P(JetTextTest, RunsAsWritten) {
  const JetText& c = GetParam();
  // Built even for Settings and LastPath rows, because openOther belongs to it and puts its copies
  // in its directory. It is declared before other, so other lets go of its database first when the
  // test ends.
  BooksCopy copy;
  // Owns the second database for the rest of the test; db is only a plain pointer, so an owner
  // inside the if block would leave it dangling.
  std::shared_ptr<Database> other;
  Database* db = &copy.books();
  if (c.target != Target::Books) {
    other = copy.openOther(c.target == Target::Settings ? "CompanyDefault2.MDB" : "1QvLast.MDB");
    // GTEST_SKIP returns from the function it stands in, so it must be here in the test body and
    // not in a helper. A row whose database is absent is shown as skipped, not as passed.
    if (!other) GTEST_SKIP() << "shipped database not built";
    // The settings and last-path databases come from their own scripts.
    std::string table =
        c.target == Target::LastPath ? "Last Path" : c.sql.substr(c.sql.rfind(' ') + 1);
    // The name was cut from the text after its last blank: "Delete * from CheckPrinters" gives
    // CheckPrinters. For the bare RegularChecks, rfind finds no blank and returns npos, and adding
    // 1 wraps to 0, so the whole text is kept. [Last Path] has a blank and brackets and would be
    // cut to "Path]", which is why that target names its table outright.
    if (!other->hasTable(table)) GTEST_SKIP() << "table " << table << " not shipped yet";
    db = other.get();
  }
  // Covers only the run itself. Everything above, from loading the fixture to looking up the
  // table, lies outside it.
  try {
    switch (c.kind) {
      case Kind::Select: {
        // Takes a SELECT text or just a name, so rows such as SourceSortVName open a stored source
        // the way a data control does.
        auto rs = db->openRecordset(c.sql, c.params);
        long n = countRows(*rs);
        // A row with -1 has still been opened and read to its end by this point, so it can fail
        // through an error although its count is not compared.
        if (c.expected >= 0) {
          EXPECT_EQ(n, c.expected) << c.sql;
        }
        break;
      }
      case Kind::Action: {
        // Returns the number of rows changed or deleted, which is what expected means for this
        // kind. DeleteEntityAccounts, for instance, must report 3, the three Farm accounts of
        // kFixture.
        long long n = db->execute(c.sql, c.params);
        if (c.expected >= 0) {
          EXPECT_EQ(n, c.expected) << c.sql;
        }
        break;
      }
      case Kind::SavedQuery: {
        try {
          // Clears the name first so that createQueryDef does not meet a query already stored
          // under it. Whether one exists depends on the shipped books, so both outcomes are
          // allowed for.
          db->deleteQueryDef(c.name);
        } catch (const DbError& e) {
          // ItemNotFound just means there was nothing to delete. The inner catch is needed because
          // the outer one would turn that harmless case into a failure. Any other error ends the
          // test here, since ASSERT_EQ returns.
          ASSERT_EQ(e.number(), err::ItemNotFound) << e.description();
        }
        db->createQueryDef(c.name, c.sql);
        // The saved text is kept as written, less trailing blanks.
        std::string kept = c.sql.substr(0, c.sql.find_last_not_of(' ') + 1);
        // kDetailDBorCRT and kRecordDBorCRT end in "[Date] ", so one blank must be gone from what
        // is read back, while the blanks inside must be unchanged. kTheYear has no blank at its
        // end, so kept equals the whole text.
        EXPECT_EQ(db->querySql(c.name), kept);
        // Opened by name, so the stored definition is what runs, not c.sql. The count should agree
        // with the matching Text row: DetailDBorCRTText and DetailDBorCRTSaved both expect 8.
        auto rs = db->openRecordset(c.name);
        long n = countRows(*rs);
        if (c.expected >= 0) {
          EXPECT_EQ(n, c.expected) << c.sql;
        }
        break;
      }
      case Kind::Criterion: {
        // c.params is not passed here, because its values belong to the "?" marks of the criterion
        // and not to the source.
        auto rs = db->openRecordset(c.source);
        rs->FindFirst(c.sql, c.params);
        // NoMatch is the opposite of found. SearchByNumberMisses looks for transaction 1, a
        // receipt, in a source limited to purchases, so NoMatch must be true and !c.found is true
        // as well. Only the fact of a match is checked, not which row it landed on.
        EXPECT_EQ(rs->NoMatch(), !c.found) << c.sql;
        break;
      }
    }
  } catch (const DbError& e) {
    // The number and description come from the database layer, and the text is quoted because many
    // rows share this one line of code.
    FAIL() << c.sql << "\n  -> error " << e.number() << ": " << e.description();
  }
}

// The rows copy std::string constants such as kDetailDBorCRT, which are defined higher up in this
// same file and are therefore set up before this point. A new row in allTexts becomes a test
// without any change here.
INSTANTIATE_TEST_SUITE_P(ScreenTexts, JetTextTest, ::testing::ValuesIn(allTexts()),
                         [](const ::testing::TestParamInfo<JetText>& info) {
                           // Gives names such as ScreenTexts/JetTextTest.RunsAsWritten/VendorFile
                           // in place of a running index, so one text can be picked with
                           // --gtest_filter and keeps its name when rows are added above it.
                           return std::string(info.param.name);
                         });

}  // namespace qv::db::jettexts
