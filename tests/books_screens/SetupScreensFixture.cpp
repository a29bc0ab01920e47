/*
 * Sets up the company folder for the tests of the set-of-books screens and gives them two kinds of
 * helper. The click helpers send real mouse events to a list's viewport, so a screen's own
 * handlers run as they do for a user. The row helpers turn table rows into plain texts: the
 * template side reads the defaults database, the entity side reads a company's books, and both
 * produce the same layout. A test can therefore compare what a screen wrote with what the template
 * promised by comparing two vectors.
 */
#include "books_screens/SetupScreensFixture.h"

#include <QTest>

#include "books/screens/SetupControls.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Screens.h"

namespace qv::test {

using qv::db::Value;

namespace {

// templateAccounts and entityAccounts both read these columns in this order. entityAccounts adds
// Visible at the end, so a column added here must stay before that one.
const std::vector<std::string> AccountColumns = {"Class",        "Account",   "Type", "Indicator",
                                                 "Tax Schedule", "Secondary", "Inv",  "Capital"};
// The four entity columns are left out: templateRules fills them in with the entity's name, and
// entityRules reads them ahead of these.
const std::vector<std::string> RuleColumns = {
    "AccountUsed", "AccountAdjusted", "AdjustedSign", "AdjustedDBorCR",
    "Calculate",   "AccountNo",       "AccountYes",   "Ask",
    "Message",     "YesDBorCR",       "NoDBorCR"};

// A Null becomes "<null>" so that it cannot pass for an empty text. The bar follows the last field
// too, so a single True field reads "-1|".
std::string joined(const qv::db::Recordset& rs, const std::vector<std::string>& columns) {
  std::string row;
  for (const std::string& c : columns) {
    const Value v = rs.field(c);
    row += (v.isNull() ? std::string("<null>") : v.toString()) + "|";
  }
  return row;
}

}  // namespace

void SetupScreensTest::SetUp() {
  ShellProgramFolder::SetUp();
  install(Layout::Working);
  makeCompany("Acme");
}

void SetupScreensTest::TearDown() {
  // Loaded screens are reached through static calls and would outlast the test, so they are
  // dropped before the base takes its folder down.
  qv::forms::Screens::reset();
  ShellProgramFolder::TearDown();
}

std::shared_ptr<qv::db::Database> SetupScreensTest::books(const std::string& company) const {
  return open(company + "/CompanyDefault.MDB");
}

void SetupScreensTest::addFarmEntities() const {
  auto db = books();
  db->execute(
      "INSERT INTO Entities (Entity, Owner, FederalID, TypeofBusiness) VALUES ('Farm', 'Jo', "
      "'1', 'Default Farm')");
  db->execute(
      "INSERT INTO Entities (Entity, Owner, FederalID, TypeofBusiness) VALUES ('farm', 'Al', "
      "'2', 'Default Farm')");
}

namespace {

// A click of the mouse on the line, as the user gives it.
void clickItem(QListWidget* list, QListWidgetItem* item) {
  // The rectangle is in viewport coordinates, so a line scrolled out of view would have its centre
  // outside the viewport and the click would miss it.
  list->scrollToItem(item);
  const QRect rect = list->visualItemRect(item);
  // A failed ASSERT leaves only this function; the caller carries on, with the failure recorded.
  ASSERT_FALSE(rect.isEmpty()) << list->objectName().toStdString() << " is not laid out";
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

}  // namespace

void SetupScreensTest::click(QListWidget* list, const QString& text) {
  ASSERT_TRUE(list->isEnabled() && list->isVisibleTo(list->window()))
      << list->objectName().toStdString() << " cannot be clicked now";
  // Case has to count here because the lists can hold both "Farm" and "farm". Of several equal
  // lines the topmost is clicked.
  const auto found = list->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  ASSERT_FALSE(found.isEmpty()) << "no line " << text.toStdString() << " in "
                                << list->objectName().toStdString();
  clickItem(list, found.first());
}

void SetupScreensTest::clickName(QListWidget* list, const QString& name) {
  ASSERT_TRUE(list->isEnabled() && list->isVisibleTo(list->window()));
  for (int i = 0; i < list->count(); ++i) {
    // The stored name is compared, not the text of the line, which starts with "Show" or "Hide"
    // and may show the name cut.
    if (list->item(i)->data(qv::books::ShownName).toString() == name) {
      clickItem(list, list->item(i));
      return;
    }
  }
  FAIL() << "no line for " << name.toStdString();
}

QStringList SetupScreensTest::lines(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

std::vector<std::string> SetupScreensTest::rows(qv::db::Database& db, const std::string& table,
                                                const std::vector<std::string>& columns,
                                                const std::string& where,
                                                const std::vector<Value>& params) {
  std::vector<std::string> out;
  // The brackets admit table names with a blank, such as "Adjustments " plus a chart name. There
  // is no ORDER BY, so rows come in the order the database gives them.
  auto rs = db.openRecordset(
      "SELECT * FROM [" + table + "]" + (where.empty() ? std::string() : " WHERE " + where),
      params);
  for (; !rs->EOF(); rs->MoveNext()) out.push_back(joined(*rs, columns));
  return out;
}

std::vector<std::string> SetupScreensTest::templateAccounts(const std::string& chart) const {
  std::vector<std::string> out;
  // The added "-1|" stands for Visible, which the template is not asked for: an account taken from
  // a chart is expected to be visible.
  for (const std::string& row : rows(*defaults(), chart, AccountColumns))
    out.push_back(row + "-1|");
  return out;
}

std::vector<std::string> SetupScreensTest::templateRules(const std::string& entity,
                                                         const std::string& chart) const {
  std::vector<std::string> out;
  // One name each for EntityUsed, EntityAdjusted, EntityYes and EntityNo; for "Farm" the row
  // starts "Farm|Farm|Farm|Farm|".
  const std::string owners = entity + "|" + entity + "|" + entity + "|" + entity + "|";
  for (const std::string& row : rows(*defaults(), "Adjustments " + chart, RuleColumns))
    out.push_back(owners + row);
  return out;
}

std::vector<std::string> SetupScreensTest::entityAccounts(qv::db::Database& books,
                                                          const std::string& entity) {
  std::vector<std::string> columns = AccountColumns;
  columns.push_back("Visible");
  // StrComp with 0 compares binary, so the accounts of "farm" stay out when "Farm" is asked for.
  return rows(books, "Accounts", columns, "StrComp(Entity, ?, 0) = 0", {Value(entity)});
}

std::vector<std::string> SetupScreensTest::entityRules(qv::db::Database& books,
                                                       const std::string& entity) {
  std::vector<std::string> columns = {"EntityUsed", "EntityAdjusted", "EntityYes", "EntityNo"};
  columns.insert(columns.end(), RuleColumns.begin(), RuleColumns.end());
  return rows(books, "Adjustments", columns, "StrComp(EntityUsed, ?, 0) = 0", {Value(entity)});
}

long SetupScreensTest::count(qv::db::Database& db, const std::string& sql,
                             const std::vector<Value>& params) {
  auto rs = db.openRecordset(sql, params);
  // Reads the first field of the first row, so the statement must return a row with a number in
  // front, as a Count(*) does.
  return static_cast<long>(rs->field(0).toInt());
}

}  // namespace qv::test
