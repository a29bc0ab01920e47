#include "platform/print/Printers.h"

#include <QPrinterInfo>
#include <optional>

namespace qv::print {

namespace {

struct PrinterChoice {
  std::optional<QStringList> fakeNames;
  QString fakeDefault;
  std::optional<QString> defaultName;
  std::optional<QString> currentName;
};

PrinterChoice& choice() {
  static PrinterChoice c;
  return c;
}

QStringList systemNames() {
  if (choice().fakeNames) return *choice().fakeNames;
  return QPrinterInfo::availablePrinterNames();
}

}  // namespace

QStringList Printers::deviceNames() {
  QStringList names = systemNames();
  names.removeAll(QString::fromLatin1(PdfFile));
  names.append(QString::fromLatin1(PdfFile));
  return names;
}

bool Printers::exists(const QString& deviceName) { return deviceNames().contains(deviceName); }

bool Printers::isPdfFile(const QString& deviceName) { return deviceName == QLatin1String(PdfFile); }

QString Printers::systemDefaultName() {
  QString name;
  if (choice().fakeNames) {
    name = choice().fakeDefault;
    if (name.isEmpty() && !choice().fakeNames->isEmpty()) name = choice().fakeNames->first();
  } else {
    name = QPrinterInfo::defaultPrinterName();
  }
  return name.isEmpty() ? QString::fromLatin1(PdfFile) : name;
}

QString Printers::defaultName() {
  return choice().defaultName ? *choice().defaultName : systemDefaultName();
}

void Printers::setDefaultName(const QString& deviceName) { choice().defaultName = deviceName; }

QString Printers::currentName() {
  return choice().currentName ? *choice().currentName : defaultName();
}

void Printers::setCurrentName(const QString& deviceName) { choice().currentName = deviceName; }

void Printers::setSystemPrinters(const QStringList& deviceNames, const QString& defaultName) {
  choice() = PrinterChoice{deviceNames, defaultName, std::nullopt, std::nullopt};
}

void Printers::useSystemPrinters() { choice() = PrinterChoice{}; }

}  // namespace qv::print
