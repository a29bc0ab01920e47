// The date a new document opens with: today, unless the business year does not hold it.
#include <gtest/gtest.h>

#include <optional>

#include <QPushButton>

#include "invoicing/screens/InvoicingScreens.h"
#include "invoicing/screens/QvSimpleInvoice.h"
#include "invoicing_screens/InvoicingScreensFixture.h"
#include "platform/basic/Date.h"
#include "platform/forms/TextBox.h"
#include "shell/CompanyContext.h"

namespace qv::test {
namespace {

using qv::basic::Date;

class DocumentDateTest : public InvoicingScreensTest {
 protected:
  void setBusinessYear(int year) {
    open("Sample Farm/CompanyDefault2.MDB")
        ->execute("Update BusinessYear Set BeginDate = ?, EndDate = ?",
                  {qv::db::Value(Date{year, 1, 1}.isoText()),
                   qv::db::Value(Date{year, 12, 31}.isoText())});
    qv::shell::CompanyContext::current().reloadBusinessYear();
  }
  void storeDocument(long number, const Date& date) {
    invoices()->execute(
        "Insert Into Details (Document, Type, Customer, [Date], Total) Values (?, 'Cash', "
        "'Jones', ?, 10)",
        {qv::db::Value(number), qv::db::Value(date.isoText())});
  }
  QString dateOnAdd() {
    auto& s = shown<qv::invoicing::QvSimpleInvoice>();
    s.addButton->click();
    return s.dateBox->text();
  }
};

TEST_F(DocumentDateTest, TodayWhileTheBusinessYearHoldsIt) {
  const Date today = Date::today();
  setBusinessYear(today.year);
  storeDocument(1, Date{today.year - 1, 12, 30});
  EXPECT_EQ(dateOnAdd(), qv::invoicing::shownDate(today));
}

TEST_F(DocumentDateTest, OtherwiseTheLastDateUsedInTheYearElseItsFirstDay) {
  const int next = Date::today().year + 1;
  setBusinessYear(next);
  EXPECT_EQ(dateOnAdd(), qv::invoicing::shownDate(Date{next, 1, 1}));
  qv::forms::Screens::reset();
  storeDocument(1, Date{next, 3, 2});
  storeDocument(2, Date{next + 1, 1, 9});  // a document of the year after
  EXPECT_EQ(dateOnAdd(), qv::invoicing::shownDate(Date{next, 3, 2}));
}

}  // namespace
}  // namespace qv::test
