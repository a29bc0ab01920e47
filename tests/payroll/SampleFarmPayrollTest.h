#pragma once

// Sample Farm's program folder as the installation leaves it, its payroll without the shipped
// employees, made the program folder for each test and let go after; the paycheck controller's
// messages kept, each answered as `answer_` says.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>

#include "payroll/SampleFarmFolder.h"
#include "payroll/paychecks/PaycheckController.h"
#include "platform/db/Database.h"
#include "platform/files/ProgramFolder.h"
#include "shell/CompanyContext.h"
#include "support/TempDir.h"

namespace qv::test {

class SampleFarmPayrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installSampleFarmPayroll(dir_);
    useAsProgramFolder(dir_);
    removeSampleEmployees(*payroll());
  }
  void TearDown() override {
    qv::shell::CompanyContext::forget();
    qv::files::ProgramFolder::setPath(QString());
  }

  std::shared_ptr<qv::db::Database> payroll() const {
    return qv::db::Database::open(dir_.file("Sample Farm/CompanyPayroll.MDB"));
  }
  qv::payroll::PaycheckController::Prompt recorder() {
    return [this](const QString& text, qv::forms::Buttons, qv::forms::Icon, const QString& title,
                  qv::forms::DefaultButton) {
      told_ << text;
      titles_ << title;
      return answer_;
    };
  }

  TempDir dir_;
  QStringList told_, titles_;
  qv::forms::Answer answer_ = qv::forms::Answer::Ok;
};

}  // namespace qv::test
