#pragma once

#include <QString>

namespace qv::print {

// The printer object the printing code draws with, in twips from the top left of the page's
// printable area. Set the font and the position, then Print:
//
//   Printer& p = Printer::current();
//   p.FontName = "Times New Roman";  p.FontSize = 12;  p.FontBold = false;
//   p.CurrentX = 1440;  p.CurrentY = 720;
//   p.Print("Pay to the order of");   // CurrentX back to 0, CurrentY one line lower
//   p.NewPage();  ...  p.EndDoc();    // the document goes to the printer
//
// The first Print after EndDoc or KillDoc starts a new document on page 1. A line that would
// run past the bottom of the page begins a new page first, as the original object did.
class Printer {
 public:
  Printer() = default;
  virtual ~Printer() = default;
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  QString FontName = QStringLiteral("Times New Roman");
  double FontSize = 12;
  bool FontBold = false;
  bool FontItalic = false;
  double CurrentX = 0;
  double CurrentY = 0;

  // Prints the text at (CurrentX, CurrentY); then CurrentX is 0 and CurrentY moves down by
  // the text's height.
  void Print(const QString& text = {});
  // Prints the text and leaves the position just after it on the same line (the original's
  // "Print text;").
  void PrintInline(const QString& text);

  // The size of the text in the current font, in twips; TextHeight of any text is one line.
  double TextWidth(const QString& text) const;
  double TextHeight(const QString& text = QStringLiteral("X")) const;

  // Ends the page; the position goes back to the top left.
  void NewPage();
  // Ends the document and sends it to the printer (or writes the PDF file).
  void EndDoc();
  // Abandons the document: nothing of it is printed.
  void KillDoc();

  // The page number being printed (1 on the first page).
  int Page() const { return page_; }
  // The printable area in twips.
  virtual double ScaleWidth() const = 0;
  virtual double ScaleHeight() const = 0;
  virtual QString DeviceName() const = 0;

  // The printer object of the program: the one a test installed, else one drawing on the
  // current printer (Printers::currentName()), made anew when the current printer changed.
  static Printer& current();
  // Installs a printer object (not owned); nullptr goes back to the current printer's.
  static void install(Printer* printer);

 protected:
  bool inDocument() const { return inDocument_; }

  // What a device does; positions in twips.
  virtual void beginDocument() = 0;
  virtual void drawText(const QString& text, double x, double y) = 0;
  virtual void beginPage() = 0;
  virtual void endDocument() = 0;
  virtual void abandonDocument() = 0;

 private:
  void startIfNeeded();
  // Out of the document: page 1, the position at the top left corner.
  void leaveDocument();
  void printAt(const QString& text);

  bool inDocument_ = false;
  int page_ = 1;
};

}  // namespace qv::print
