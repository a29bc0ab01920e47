/*
 * Converts a set of books to market values in one transaction: it remakes two stored queries, then
 * changes account marks and transaction types by SQL. The queries are definitions evaluated when
 * opened, so they can be made before the marks they test are set.
 */
#include "books/ConvertToMarket.h"

#include "platform/db/Database.h"

namespace qv::books {

// Each name is matched as a whole against Accounts.Account, so its spelling here matters; a name
// no entity has updates no row and raises no error.
const QStringList& MarketInventoryAccounts() {
  static const QStringList accounts = {
      QStringLiteral("Bldgs and Imprmts - Dep"),
      QStringLiteral("Marketable Bonds"),
      QStringLiteral("Stocks"),
      QStringLiteral("Other Investments"),
      QStringLiteral("Business Mach & Equip"),
      QStringLiteral("Office Equip - Dep"),
      QStringLiteral("Other Business Assets - Depr"),
      QStringLiteral("Business Real Estate"),
      QStringLiteral("Business Vehicles"),
      QStringLiteral("Personal Vehicles"),
      QStringLiteral("Other Personal Assets"),
      QStringLiteral("Primary Residence"),
      QStringLiteral("Other Personal Real Estate"),
      QStringLiteral("Pre-Paid Expense (Asset)"),
      QStringLiteral("Purchased Breeding Livestock"),
  };
  return accounts;
}

// The name is the same as CompanyRegister::SampleCompany, so the two must change together. "sample
// farm" matches; "Sample Farm 2" does not.
bool IsSampleCompany(const QString& company) {
  return company.compare(QLatin1String("Sample Farm"), Qt::CaseInsensitive) == 0;
}

namespace {

void remakeQuery(qv::db::Database& books, const char* name, const std::string& sql) {
  if (books.hasQuery(name)) books.deleteQueryDef(name);
  books.createQueryDef(name, sql);
}

}  // namespace

void ConvertToMarketValue(qv::db::Database& books) {
  qv::db::TransactionGuard convert(books);
  // AccountSort5 stands on AccountPreSort5: it goes first.
  if (books.hasQuery("AccountSort5")) books.deleteQueryDef("AccountSort5");
  // And binds before Or in Expr2: an AstF or AstC account gets 0 while Inv is False and 1 once it
  // is True; other schedules get 1. AccountSort5 keeps only rows with 1, so marking an AstF
  // account Inv brings it into that list.
  remakeQuery(
      books, "AccountPreSort5",
      std::string("Select All Entity, ") +
          "IIf([Type]='Income',2,IIf([Type]='Expense',1,IIf([Type]='Asset',3,IIf([Type]="
          "'Liability',4,5)))) as MainIndexer, " +
          "Account, Class, Type, Indicator, [Tax Schedule], Visible, Secondary, Capital, " +
          "IIf([Tax Schedule]='Bldg',0,IIf([Tax Schedule]='Mach',0,IIf([Tax Schedule]='Offi',0,"
          "IIf([Tax Schedule]='Othe',0,IIf([Tax Schedule]='Vehc',0,1))))) as Expr1, " +
          "IIf([Tax Schedule]='AstF' And [Inv]=False Or [Tax Schedule]='AstC' And [Inv]=False,0,"
          "1) As Expr2, " +
          "IIf([Tax Schedule]='Real',0,IIf([Tax Schedule]='Ivst',0,IIf([Tax Schedule]='Pers',0,"
          "1))) As Expr3 " +
          "from Accounts where Entity <> 'Cash' and [Type] = 'Asset' and Visible = True " +
          "Order By Entity, Account");
  remakeQuery(books, "AccountSort5",
              std::string("Select Entity, ") + "MainIndexer, " +
                  "Account, Class, Type, Indicator, [Tax Schedule], Visible, Secondary, Capital, " +
                  "Expr1, Expr2, Expr3 from AccountPreSort5 where Expr2 = 1 or Expr2 = 1");

  const std::string clearMarks =
      "Update Accounts Set Secondary = False, Inv = False, Capital = False ";
  // This must run before the loop: it also clears Inv, and would take the new mark off a listed
  // account that had Capital set.
  books.execute(clearMarks + "where Capital = True");
  for (const QString& account : MarketInventoryAccounts())
    books.execute("Update Accounts Set Inv = True where Account = ?",
                  {qv::db::Value(account.toStdString())});
  // These two are cleared by name, whether or not Capital was set.
  books.execute(clearMarks + "where Account = 'Capital Gain'");
  books.execute(clearMarks + "where Account = 'Capital Loss'");
  books.execute("Update Details Set [Type] = 'Purchases' where [Type] = 'CapitalP'");
  books.execute("Update Details Set [Type] = 'Receipts' where [Type] = 'CapitalS'");
  convert.commit();
}

}  // namespace qv::books
