#include "invoicing_screens/InvoicingScreensFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "invoicing/screens/QvSimpleInvoiceMenu.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ListBox.h"

namespace qv::test {

void InvoicingScreensTest::SetUp() {
  ShellProgramFolder::SetUp();
  install(Layout::Working);
  dir_.copyFromProgram("SimpleInvoice.MDB");
  for (const char* rpt : {"SimpleInvoice.rpt", "SimplePayment.rpt", "SimpleStatement.rpt",
                          "SimpleSales.rpt", "SimpleCustomerSales.rpt"}) {
    if (std::filesystem::exists(programDir() / rpt)) dir_.copyFromProgram(rpt);
  }
  setLastPath(std::string("Sample Farm"));
  qv::forms::Screens::get<qv::invoicing::QvSimpleInvoiceMenu>().showForm();
}

void InvoicingScreensTest::TearDown() {
  qv::forms::Screens::reset();
  processDeletes();
  ShellProgramFolder::TearDown();
}

QStringList InvoicingScreensTest::lines(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

void InvoicingScreensTest::click(QListWidget* list, const QString& text) {
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->text() == text) {
      auto* box = static_cast<qv::forms::ListBox*>(list);
      box->setListIndex(-1);
      box->setListIndex(i);
      return;
    }
  }
  ADD_FAILURE() << "no line " << text.toStdString();
}

long InvoicingScreensTest::count(const std::string& sql) const {
  return invoices()->openRecordset(sql)->RecordCount();
}

std::string InvoicingScreensTest::value(const std::string& sql) const {
  auto rs = invoices()->openRecordset(sql);
  return rs->EOF() ? std::string("<none>") : rs->field(0).toString();
}

}  // namespace qv::test
