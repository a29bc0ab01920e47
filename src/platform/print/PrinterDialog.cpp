#include "platform/print/PrinterDialog.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include "platform/basic/DialogOpening.h"
#include "platform/print/Printers.h"

namespace qv::print {

namespace {

// A file of the folder of the path whose name no file has yet: the path itself, else its name
// with " (2)", " (3)", ... A folder that does not exist gives way to the home folder.
QString unusedFile(const QString& path) {
  const QFileInfo info(path);
  const QDir folder(info.dir().exists() ? info.absolutePath() : QDir::homePath());
  QString candidate = folder.filePath(info.fileName());
  for (int n = 2; QFileInfo::exists(candidate) && n < 1000; ++n)
    candidate = folder.filePath(QStringLiteral("%1 (%2).pdf").arg(info.completeBaseName()).arg(n));
  return candidate;
}

class QtPrinterDialog : public PrinterDialog {
 public:
  std::optional<QString> choosePrinter(const QString& deviceName) override {
    QPrinter printer;
    const bool pdf = Printers::isPdfFile(deviceName);
    const QString file =
        pdf ? unusedFile(proposedPdfPath(QStringLiteral("Document.pdf"))) : QString();
    // Qt's dialog shows its "Print to File (PDF)" entry chosen for a printer that writes a PDF
    // file when the dialog is shown, with the printer's file in its file box; while it is made
    // it takes the system's default printer, so the file printer is set again after. The file
    // is one no file has yet, so that OK asks about no file; the file itself is asked for when
    // the document begins.
    const auto toFile = [&] {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(file);
    };
    if (pdf)
      toFile();
    else
      printer.setPrinterName(deviceName);
    QPrintDialog dialog(&printer);
    if (pdf) toFile();
    dialog.setObjectName(QStringLiteral("PrinterDialog"));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    if (printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty())
      return QString::fromLatin1(Printers::PdfFile);
    return printer.printerName();
  }

  QString pdfFileName(const QString& suggestedName) override {
    return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Print to PDF File"),
                                        proposedPdfPath(suggestedName),
                                        QStringLiteral("PDF files (*.pdf)"));
  }
};

PrinterDialog*& installed() {
  static PrinterDialog* dialog = nullptr;
  return dialog;
}

QString& documentNameStore() {
  static QString name;
  return name;
}

// A name typed by users (a payee, a company) made fit for a file name on every system.
QString fileNameOf(const QString& text) {
  QString name;
  for (QChar c : text) {
    if (c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c))
      name += QLatin1Char(' ');
    else
      name += c;
  }
  name = name.simplified();
  while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
  return name.left(120).trimmed();
}

}  // namespace

PrinterDialog& PrinterDialog::current() {
  static QtPrinterDialog qtDialog;
  return installed() ? *installed() : qtDialog;
}

void PrinterDialog::install(PrinterDialog* dialog) { installed() = dialog; }

std::optional<QString> PrinterDialog::askPrinter(const QString& deviceName) {
  const qv::basic::DialogOpening asking;
  return current().choosePrinter(deviceName);
}

QString PrinterDialog::askPdfFileName(const QString& suggestedName) {
  const qv::basic::DialogOpening asking;
  return current().pdfFileName(suggestedName);
}

QString PrinterDialog::documentName() { return documentNameStore(); }

void PrinterDialog::setDocumentName(const QString& name) { documentNameStore() = name; }

QString PrinterDialog::suggestedPdfName(const QString& what) {
  const QString name = fileNameOf(what);
  return (name.isEmpty() ? QStringLiteral("Document") : name) + QStringLiteral(".pdf");
}

QString PrinterDialog::proposedPdfPath(const QString& suggestedName) {
  QString name = fileNameOf(documentName());
  if (name.isEmpty()) name = fileNameOf(QFileInfo(suggestedName).completeBaseName());
  if (name.isEmpty()) name = QStringLiteral("Document");
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  return folder + QLatin1Char('/') + name + QStringLiteral(".pdf");
}

PdfDocumentName::PdfDocumentName(const QString& name) : previous_(PrinterDialog::documentName()) {
  PrinterDialog::setDocumentName(name);
}

PdfDocumentName::~PdfDocumentName() { PrinterDialog::setDocumentName(previous_); }

bool showPrinterDialog(const QString& proposedPrinter) {
  const std::optional<QString> chosen = PrinterDialog::askPrinter(proposedPrinter);
  if (!chosen) return false;
  Printers::setCurrentName(*chosen);
  return true;
}

void ScriptedPrinterDialog::queueChoice(std::optional<QString> deviceName) {
  choices_.push_back(Choice{deviceName.has_value(), deviceName.value_or(QString())});
}

void ScriptedPrinterDialog::queuePdfFileName(const QString& fileName) {
  fileNames_.push_back(fileName);
}

std::optional<QString> ScriptedPrinterDialog::choosePrinter(const QString& deviceName) {
  openings_.push_back(deviceName);
  if (choices_.empty()) return deviceName;
  const Choice answer = choices_.front();
  choices_.pop_front();
  if (!answer.ok) return std::nullopt;
  return answer.deviceName;
}

QString ScriptedPrinterDialog::pdfFileName(const QString& suggestedName) {
  pdfQuestions_.push_back(suggestedName);
  if (fileNames_.empty()) return suggestedName;
  QString answer = fileNames_.front();
  fileNames_.pop_front();
  return answer;
}

ScopedPrinterDialog::ScopedPrinterDialog(PrinterDialog& dialog) : previous_(installed()) {
  PrinterDialog::install(&dialog);
}

ScopedPrinterDialog::~ScopedPrinterDialog() { PrinterDialog::install(previous_); }

}  // namespace qv::print
