#pragma once

#include <QListWidget>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Screens.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::test {

// A temporary program folder with the shipped databases, the sample company and a second
// company "Acme" made from the books template, for the set-of-books screens.
class SetupScreensTest : public ShellProgramFolder {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::shared_ptr<qv::db::Database> books(const std::string& company = "Acme") const;
  std::shared_ptr<qv::db::Database> defaults() const { return open("QvDefault.MDB"); }

  // Two entities of Acme whose names differ only in case: "Farm" (owner Jo) and "farm" (Al).
  void addFarmEntities() const;
  // The screen, loaded and shown.
  template <class Screen>
  static Screen& shown() {
    Screen& s = qv::forms::Screens::get<Screen>();
    s.showForm();
    return s;
  }

  // Clicks the line of a list whose text is exactly this one (case included), as the user
  // does: it becomes the current line and the list's click handler runs.
  static void click(QListWidget* list, const QString& text);
  // Clicks the line of a show/hide list that stands for this stored name.
  static void clickName(QListWidget* list, const QString& name);
  static QStringList lines(const QListWidget* list);

  // Rows of a table as texts, one text per row with its fields joined by "|", in the given
  // column order; the where clause and its parameters select the rows.
  static std::vector<std::string> rows(qv::db::Database& db, const std::string& table,
                                       const std::vector<std::string>& columns,
                                       const std::string& where = {},
                                       const std::vector<qv::db::Value>& params = {});
  // The accounts a chart template gives an entity, and the rules a rule template gives it,
  // in the layout of entityAccounts() and entityRules().
  std::vector<std::string> templateAccounts(const std::string& chart) const;
  std::vector<std::string> templateRules(const std::string& entity, const std::string& chart) const;
  static std::vector<std::string> entityAccounts(qv::db::Database& books,
                                                 const std::string& entity);
  static std::vector<std::string> entityRules(qv::db::Database& books, const std::string& entity);
  static long count(qv::db::Database& db, const std::string& sql,
                    const std::vector<qv::db::Value>& params = {});
};

}  // namespace qv::test
