// The entry grid filled with a long list, as the bank reconciliation fills its items: a grid of
// eight columns (two of them out of sight, one right-aligned) and its hidden one-column twin,
// sized to the list, given the list's rows, and painted. Beside it the plainest Qt way to show
// the same texts: one table view over a model that holds the rows as given, with the grid's
// look (its column widths, the same two columns out of sight, no wrapping or eliding). Each side
// is handed its rows as it keeps them, made before the clock starts: the grid its packed rows,
// the plain model its lists of texts. Each side runs in a fresh process; both read every text
// back from what they show, and their figures (per column, a count of cells, of characters and
// a hash of the texts) must agree.
//
//   bench_grid [rows] [--rounds=n]   50,000 rows and 3 rounds unless told
#include <QAbstractTableModel>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QProcess>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "BenchTiming.h"
#include "platform/basic/NumberText.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"

using qv::bench::KeyedCents;
using qv::forms::FlexGrid;

namespace {

constexpr int kCols = 8;
// The columns' widths in twips (the last two out of sight), and the right-aligned one.
constexpr int kWidths[kCols] = {1100, 900, 1200, 1100, 2500, 1200, 1, 1};
constexpr int kRightAligned = 5;
int gRows = qv::bench::sized(50000, 500);
int gRounds = qv::bench::sized(3, 1);

// Rows as the reconciliation lists them: state, side, date, reference, name, amount,
// transaction and line.
std::vector<QStringList> listRows(int n) {
  std::vector<QStringList> rows;
  rows.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const int month = 1 + i % 12, day = 1 + i % 28;
    rows.push_back({i % 3 ? QStringLiteral("Uncleared") : QStringLiteral("Cleared"),
                    i % 2 ? QStringLiteral("W(CR)") : QStringLiteral("D(DB)"),
                    QStringLiteral("%1/%2/2025")
                        .arg(month, 2, 10, QLatin1Char('0'))
                        .arg(day, 2, 10, QLatin1Char('0')),
                    QString::number(1000 + i), QStringLiteral("Payee number %1").arg(i % 997),
                    QString::number((i * 37 % 100000) / 100.0, 'f', 2), QString::number(10 + i),
                    QString::number(1 + i % 3)});
  }
  return rows;
}

// The list's rows and the hidden twin's: each row's state alone.
std::pair<std::vector<QStringList>, std::vector<QStringList>> listAndStates(int n) {
  std::vector<QStringList> rows = listRows(n);
  std::vector<QStringList> states;
  states.reserve(rows.size());
  for (const QStringList& r : rows) states.push_back({r[0]});
  return {std::move(rows), std::move(states)};
}

// The figures of the texts read back: per column the cells, characters and a hash.
void keyText(KeyedCents& k, int col, const QString& text) {
  const std::string c = std::to_string(col);
  k["cells " + c] += 1;
  k["chars " + c] += text.size();
  long long& h = k["hash " + c];
  for (QChar ch : text) h = (h * 131 + ch.unicode()) % 1000000007LL;
}

// Paints what the window has pending, as the user's display would: the events delivered, the
// pending regions painted into the window and shown. No grab: a grab renders the whole window
// once more into a picture, which no user waits for. The paint events are counted, so that a
// side that painted nothing is told.
int gPaints = 0;
class PaintCount : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++gPaints;
    return false;
  }
};

// A window's pending update is painted once the platform's idle time has passed; the children
// run with none (QT_QPA_UPDATE_IDLE_TIME=0), so that the events delivered twice paint it.
void paint(QWidget&) {
  QApplication::processEvents();
  QApplication::processEvents();
}

struct Outcome {
  double seconds = 0;
  KeyedCents keyed;
};

Outcome ours(int n) {
  QWidget window;
  window.resize(1000, 600);
  auto* layout = new QVBoxLayout(&window);
  auto* grid = new FlexGrid(&window);
  auto* twin = new FlexGrid(&window);
  layout->addWidget(grid);
  layout->addWidget(twin);
  grid->setCols(kCols);
  twin->setCols(1);
  twin->hide();
  for (int c = 0; c < kCols; ++c) grid->setColWidth(c, kWidths[c]);
  grid->setColAlignment(kRightAligned, FlexGrid::Alignment::Right);
  for (int c = 0; c < kCols; ++c) grid->setTextMatrix(0, c, QStringLiteral("Heading %1").arg(c));
  window.show();
  paint(window);

  // The lists the rows were packed from stay until the end, as the plain side's stay in its
  // model: freeing them here would leave the allocator's clean-up to the timed part.
  const auto [lists, stateLists] = listAndStates(n);
  qv::forms::FlexGridRows rows, states;
  for (const QStringList& r : lists) rows.append(r);
  for (const QStringList& r : stateLists) states.append(r);
  Outcome o;
  gPaints = 0;
  o.seconds = qv::bench::seconds([&] {
    grid->setRows(n + 1);
    twin->setRows(n + 1);
    grid->setRowTexts(1, std::move(rows));
    twin->setRowTexts(1, std::move(states));
    paint(window);
  });
  for (int r = 1; r < grid->Rows(); ++r) {
    for (int c = 0; c < kCols; ++c) keyText(o.keyed, c, grid->TextMatrix(r, c));
    keyText(o.keyed, kCols, twin->TextMatrix(r, 0));
  }
  return o;
}

// The least a view of these texts needs: the rows kept as given.
class PlainModel : public QAbstractTableModel {
 public:
  PlainModel(int cols) : cols_(cols) {}
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : cols_;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::TextAlignmentRole && index.column() == kRightAligned)
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    const QStringList& row = rows_[static_cast<std::size_t>(index.row())];
    return index.column() < row.size() ? row[index.column()] : QString();
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QStringLiteral("Heading %1").arg(section);
  }
  void setRows(std::vector<QStringList> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }

 private:
  int cols_;
  std::vector<QStringList> rows_;
};

Outcome plain(int n) {
  QWidget window;
  window.resize(1000, 600);
  auto* layout = new QVBoxLayout(&window);
  PlainModel model(kCols), twinModel(1);
  auto* view = new QTableView(&window);
  auto* twin = new QTableView(&window);
  view->setModel(&model);
  twin->setModel(&twinModel);
  layout->addWidget(view);
  layout->addWidget(twin);
  twin->hide();
  for (QTableView* v : {view, twin}) {
    v->verticalHeader()->hide();
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setDefaultSectionSize(qv::forms::fromTwips(FlexGrid::DefaultRowHeight));
    v->setWordWrap(false);
    v->setTextElideMode(Qt::ElideNone);
  }
  view->horizontalHeader()->setMinimumSectionSize(0);
  for (int c = 0; c < kCols; ++c) view->setColumnWidth(c, qv::forms::fromTwips(kWidths[c]));
  window.show();
  paint(window);

  auto [rows, states] = listAndStates(n);
  Outcome o;
  gPaints = 0;
  o.seconds = qv::bench::seconds([&] {
    model.setRows(std::move(rows));
    twinModel.setRows(std::move(states));
    paint(window);
  });
  for (int r = 0; r < model.rowCount(); ++r) {
    for (int c = 0; c < kCols; ++c)
      keyText(o.keyed, c, model.data(model.index(r, c), Qt::DisplayRole).toString());
    keyText(o.keyed, kCols, twinModel.data(twinModel.index(r, 0), Qt::DisplayRole).toString());
  }
  return o;
}

Outcome runChild(const char* side) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(),
              {QString::fromLatin1(side), QString::number(gRows)});
  if (!child.waitForFinished(600 * 1000) || child.exitCode() != 0) {
    std::fprintf(stderr, "the child %s failed\n", side);
    std::exit(1);
  }
  Outcome o;
  const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).trimmed().split('\n');
  for (const QString& line : lines) {
    const QStringList parts = line.split(QLatin1Char('\t'));
    if (parts.size() == 3 && parts[0] == QLatin1String("K"))
      o.keyed[parts[1].toStdString()] = parts[2].toLongLong();
    else if (parts.size() == 2 && parts[0] == QLatin1String("S"))
      o.seconds = parts[1].toDouble();
  }
  return o;
}

void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc == 3 && (std::string(argv[1]) == "--ours" || std::string(argv[1]) == "--plain")) {
    qInstallMessageHandler(quietMessages);
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    int one = 1;
    QApplication app(one, argv);
    qv::basic::keepNumbersPlain();  // Qt took the system's decimal point
    const int n = std::atoi(argv[2]);
    PaintCount paints;
    app.installEventFilter(&paints);
    const Outcome o = std::string(argv[1]) == "--ours" ? ours(n) : plain(n);
    if (gPaints == 0) {
      std::fprintf(stderr, "the %s side painted nothing\n", argv[1]);
      return 1;
    }
    for (const auto& [key, value] : o.keyed) std::printf("K\t%s\t%lld\n", key.c_str(), value);
    std::printf("S\t%.6f\n", o.seconds);
    std::fflush(stdout);
    std::_Exit(0);  // the windows' teardown is not what is timed
  }
  int one = 1;
  QCoreApplication app(one, argv);
  qv::basic::keepNumbersPlain();  // Qt took the system's decimal point
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]).rfind("--rounds=", 0) == 0)
      gRounds = std::max(1, std::atoi(argv[i] + 9));
    else if (std::atoi(argv[i]) > 0)
      gRows = std::atoi(argv[i]);
  }
  std::vector<double> o, p, r;
  bool same = true;
  for (int i = 0; i < gRounds; ++i) {
    const Outcome a = runChild("--ours");
    const Outcome b = runChild("--plain");
    same = qv::bench::sameFigures("grid texts", a.keyed, b.keyed) && same;
    o.push_back(a.seconds);
    p.push_back(b.seconds);
    r.push_back(qv::bench::ratio(a.seconds, b.seconds));
  }
  qv::bench::Ratios out;
  out.min = *std::min_element(r.begin(), r.end());
  out.max = *std::max_element(r.begin(), r.end());
  out.median = qv::bench::median(r);
  out.ours = qv::bench::median(o);
  out.plain = qv::bench::median(p);
  const std::string what = "fill a grid of " + std::to_string(gRows) + " x 8 and its twin";
  qv::bench::printRatios(what.c_str(), out, 2.0);
  if (!same) std::printf("the texts differ\n");
  return same ? 0 : 1;
}
