#pragma once

#include <QListWidget>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "platform/db/Database.h"
#include "platform/forms/Screens.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::test {

// A temporary program folder with the shipped databases, the invoicing template and Sample
// Farm as the current company; the invoicing menu is loaded (it provisions Sample Farm).
class InvoicingScreensTest : public ShellProgramFolder {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::shared_ptr<qv::db::Database> invoices() const {
    return open("Sample Farm/SimpleInvoice.MDB");
  }
  // The screen, opened from the invoicing menu.
  template <class Screen>
  static Screen& shown() {
    Screen& s = qv::forms::Screens::get<Screen>();
    s.showForm();
    return s;
  }
  static QStringList lines(const QListWidget* list);
  static void click(QListWidget* list, const QString& text);
  long count(const std::string& sql) const;
  std::string value(const std::string& sql) const;
};

}  // namespace qv::test
