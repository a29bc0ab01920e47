#pragma once

#include <QString>
#include <deque>
#include <optional>
#include <vector>

namespace qv::print {

// The printer dialog and the question for a PDF file's name. The program shows Qt's dialogs;
// tests install a scripted dialog that records each opening and gives the answers the test
// set.
class PrinterDialog {
 public:
  virtual ~PrinterDialog() = default;

  // Shows the dialog with the printer named already chosen ("PDF file": printing to a file);
  // the chosen printer's device name, or nothing when the user cancels.
  virtual std::optional<QString> choosePrinter(const QString& deviceName) = 0;
  // The file a print to "PDF file" is written to; an empty text when the user cancels.
  virtual QString pdfFileName(const QString& suggestedName) = 0;

  static PrinterDialog& current();
  // The current dialog's questions, asked with the windows of long work stepped aside
  // (qv::basic::DialogOpening): what the print code calls.
  static std::optional<QString> askPrinter(const QString& deviceName);
  static QString askPdfFileName(const QString& suggestedName);
  // Installs a dialog (not owned); nullptr restores Qt's dialogs.
  static void install(PrinterDialog* dialog);

  // What is being printed ("Check 1043 Smith"), set by the screen that prints for the length
  // of the print (PdfDocumentName); empty when nothing says.
  static QString documentName();
  static void setDocumentName(const QString& name);
  // The file the PDF question proposes: what is printed (else the suggested name) as a file
  // name, in the user's documents folder, never the program folder.
  static QString proposedPdfPath(const QString& suggestedName);
  // A file name for what is printed ("Sample Farm - Journal" -> "Sample Farm - Journal.pdf"),
  // made fit for a file name on every system.
  static QString suggestedPdfName(const QString& what);
};

// Names what is printed while it lives, then gives the name before it back.
class PdfDocumentName {
 public:
  explicit PdfDocumentName(const QString& name);
  ~PdfDocumentName();
  PdfDocumentName(const PdfDocumentName&) = delete;
  PdfDocumentName& operator=(const PdfDocumentName&) = delete;

 private:
  QString previous_;
};

// Opens the printer dialog with the printer named already chosen: the one the printer set-up
// chose for what is about to print, so that OK prints there. On OK the chosen printer becomes
// the current one. True on OK.
bool showPrinterDialog(const QString& proposedPrinter);

// The dialog of tests.
class ScriptedPrinterDialog : public PrinterDialog {
 public:
  // The answer to the next printer dialog: a device name, or nothing for Cancel. Without a
  // queued answer the dialog answers OK on the printer it was opened on.
  void queueChoice(std::optional<QString> deviceName);
  // The answer to the next PDF file question (empty: cancel). Without one: the suggestion.
  void queuePdfFileName(const QString& fileName);

  std::optional<QString> choosePrinter(const QString& deviceName) override;
  QString pdfFileName(const QString& suggestedName) override;

  // The printer each dialog was opened on, in order.
  const std::vector<QString>& openings() const { return openings_; }
  // The suggested names of each PDF file question, in order.
  const std::vector<QString>& pdfQuestions() const { return pdfQuestions_; }

 private:
  struct Choice {
    bool ok = true;
    QString deviceName;
  };
  std::deque<Choice> choices_;
  std::deque<QString> fileNames_;
  std::vector<QString> openings_;
  std::vector<QString> pdfQuestions_;
};

// Installs a dialog for the life of this object, then restores the one that was current.
class ScopedPrinterDialog {
 public:
  explicit ScopedPrinterDialog(PrinterDialog& dialog);
  ~ScopedPrinterDialog();
  ScopedPrinterDialog(const ScopedPrinterDialog&) = delete;
  ScopedPrinterDialog& operator=(const ScopedPrinterDialog&) = delete;

 private:
  PrinterDialog* previous_;
};

}  // namespace qv::print
