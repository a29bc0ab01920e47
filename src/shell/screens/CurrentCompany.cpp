#include "shell/screens/CurrentCompany.h"

#include "platform/forms/Prompter.h"
#include "shell/CompanyContext.h"

namespace qv::shell {

QString NoCompanyMessage(const QString& secondLine) {
  return QStringLiteral("You will have to set up a company before") + QChar(u'\r') + secondLine;
}

CompanyContext& CurrentCompanyOrEnd(const QString& secondLine) {
  CompanyContext& context = CompanyContext::current();
  if (!context.hasCompany()) {
    qv::forms::msgBox(NoCompanyMessage(secondLine));
    qv::forms::endProgram();
  }
  return context;
}

}  // namespace qv::shell
