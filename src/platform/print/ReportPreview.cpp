#include "platform/print/ReportPreview.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/print/PrinterDialog.h"
#include "platform/print/Printers.h"
#include "platform/print/ReportPainter.h"
#include "platform/report/ReportModel.h"

namespace qv::print {

class ReportPreview::PageView : public QWidget {
 public:
  explicit PageView(ReportPreview& owner) : QWidget(nullptr), owner_(owner) {
    setObjectName(QStringLiteral("PageView"));
    setAutoFillBackground(false);
  }

  double pixelsPerTwip() const { return owner_.zoom_ / 100.0 * logicalDpiX() / 1440.0; }

  void resizeToPage() {
    const report::ReportModel& m = *owner_.model_;
    const double s = pixelsPerTwip();
    setFixedSize(static_cast<int>(m.pageWidth * s) + 1, static_cast<int>(m.pageHeight * s) + 1);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::darkGray);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const double s = pixelsPerTwip();
    painter.scale(s, s);
    paintReportPage(painter, *owner_.model_, owner_.page_);
  }

 private:
  ReportPreview& owner_;
};

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);
  return b;
}

}  // namespace

ReportPreview::ReportPreview(std::shared_ptr<const report::ReportModel> model, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(std::move(model)) {
  setObjectName(QStringLiteral("ReportPreview"));
  const QString title =
      model_->title.isEmpty() ? QFileInfo(model_->templateName).completeBaseName() : model_->title;
  setWindowTitle(title);

  first_ = button(this, "FirstPage", QStringLiteral("|<"));
  previous_ = button(this, "PreviousPage", QStringLiteral("<"));
  next_ = button(this, "NextPage", QStringLiteral(">"));
  last_ = button(this, "LastPage", QStringLiteral(">|"));
  pageLabel_ = new QLabel(this);
  pageLabel_->setObjectName(QStringLiteral("PageLabel"));
  zoomBox_ = new QComboBox(this);
  zoomBox_->setObjectName(QStringLiteral("Zoom"));
  for (int percent : {50, 75, 100, 125, 150, 200})
    zoomBox_->addItem(QStringLiteral("%1%").arg(percent), percent);
  zoomBox_->setCurrentIndex(2);
  print_ = button(this, "PrintReport", QStringLiteral("&Print"));
  pdf_ = button(this, "SaveAsPdf", QStringLiteral("Save as P&DF"));
  close_ = button(this, "ClosePreview", QStringLiteral("&Close"));
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("StatusLabel"));

  auto* bar = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{first_, previous_, pageLabel_, next_, last_,
                                                    zoomBox_, print_, pdf_, close_})
    bar->addWidget(w);
  bar->addWidget(status_, 1);

  view_ = new PageView(*this);
  area_ = new QScrollArea(this);
  area_->setObjectName(QStringLiteral("PageArea"));
  area_->setBackgroundRole(QPalette::Dark);
  area_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  area_->setWidget(view_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(area_, 1);

  // The page keys turn the pages wherever the focus is: the zoom list and the scroll area
  // would take them for themselves.
  for (QWidget* w :
       std::initializer_list<QWidget*>{first_, previous_, next_, last_, zoomBox_, print_, pdf_,
                                       close_, area_, area_->viewport(), view_})
    w->installEventFilter(this);

  connect(first_, &QPushButton::clicked, this, [this] { showPage(0); });
  connect(previous_, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
  connect(next_, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
  connect(last_, &QPushButton::clicked, this, [this] { showPage(model_->pageCount() - 1); });
  connect(zoomBox_, &QComboBox::currentIndexChanged, this,
          [this](int index) { setZoom(zoomBox_->itemData(index).toInt()); });
  connect(print_, &QPushButton::clicked, this, [this] { printOnCurrentPrinter(); });
  connect(pdf_, &QPushButton::clicked, this, [this] { saveAsPdf(); });
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
  refresh();
}

ReportPreview::~ReportPreview() = default;

QString ReportPreview::status() const { return status_->text(); }

void ReportPreview::showPage(int page) {
  page_ = std::clamp(page, 0, std::max(0, model_->pageCount() - 1));
  refresh();
}

void ReportPreview::setZoom(int percent) {
  zoom_ = std::clamp(percent, 10, 400);
  const int index = zoomBox_->findData(zoom_);
  if (index >= 0 && index != zoomBox_->currentIndex()) zoomBox_->setCurrentIndex(index);
  refresh();
}

void ReportPreview::refresh() {
  const int count = model_->pageCount();
  pageLabel_->setText(QStringLiteral("Page %1 of %2").arg(count ? page_ + 1 : 0).arg(count));
  first_->setEnabled(page_ > 0);
  previous_->setEnabled(page_ > 0);
  next_->setEnabled(page_ + 1 < count);
  last_->setEnabled(page_ + 1 < count);
  view_->resizeToPage();
  view_->update();
}

bool ReportPreview::printOnCurrentPrinter() {
  const QString printer = Printers::currentName();
  QString error;
  bool cancelled = false;
  if (!printReport(*model_, printer, &error, &cancelled)) {
    status_->setText(error);
    return false;
  }
  status_->setText(cancelled ? QString() : QStringLiteral("Printed on %1").arg(printer));
  return !cancelled;
}

bool ReportPreview::saveAsPdf() {
  const QString file = PrinterDialog::askPdfFileName(reportPdfName(*model_));
  if (file.isEmpty()) return false;
  QString error;
  if (!renderPdf(*model_, file, &error)) {
    status_->setText(error);
    return false;
  }
  status_->setText(QStringLiteral("Saved as %1").arg(file));
  return true;
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && pageKey(static_cast<QKeyEvent*>(event))) return true;
  return QWidget::eventFilter(watched, event);
}

bool ReportPreview::pageKey(const QKeyEvent* event) {
  const bool control = event->modifiers() & Qt::ControlModifier;
  switch (event->key()) {
    case Qt::Key_PageDown:
      showPage(page_ + 1);
      return true;
    case Qt::Key_PageUp:
      showPage(page_ - 1);
      return true;
    case Qt::Key_Home:
      if (!control) return false;
      showPage(0);
      return true;
    case Qt::Key_End:
      if (!control) return false;
      showPage(model_->pageCount() - 1);
      return true;
    default:
      return false;
  }
}

void ReportPreview::keyPressEvent(QKeyEvent* event) {
  if (pageKey(event)) return;
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace qv::print
