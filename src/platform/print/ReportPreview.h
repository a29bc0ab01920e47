#pragma once

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace qv::report {
class ReportModel;
}

namespace qv::print {

// The report control's window: one page of the report at a time, with page navigation, zoom,
// the page count, printing on the current printer and saving as PDF. It stays open beside the
// screen that printed (not modal) until the user closes it.
class ReportPreview : public QWidget {
  Q_OBJECT

 public:
  explicit ReportPreview(std::shared_ptr<const report::ReportModel> model,
                         QWidget* parent = nullptr);
  ~ReportPreview() override;

  const report::ReportModel& model() const { return *model_; }
  int page() const { return page_; }  // from 0
  int zoomPercent() const { return zoom_; }
  QString status() const;

  void showPage(int page);
  void setZoom(int percent);
  // Prints on the current printer ("PDF file" asks for the file); the outcome is shown in the
  // status line. False when nothing was printed.
  bool printOnCurrentPrinter();
  // Asks for a file through the printer dialog's PDF question and writes it.
  bool saveAsPdf();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class PageView;
  void refresh();
  // PgUp, PgDn, Ctrl+Home, Ctrl+End: true when the key turned the page.
  bool pageKey(const QKeyEvent* event);

  std::shared_ptr<const report::ReportModel> model_;
  int page_ = 0;
  int zoom_ = 100;
  QPushButton* first_;
  QPushButton* previous_;
  QPushButton* next_;
  QPushButton* last_;
  QLabel* pageLabel_;
  QComboBox* zoomBox_;
  QPushButton* print_;
  QPushButton* pdf_;
  QPushButton* close_;
  QLabel* status_;
  QScrollArea* area_;
  PageView* view_;
};

}  // namespace qv::print
