/*
 * Runs a scheduler out of one temporary folder and drives it with the CUPS command-line tools.
 * prepare() makes the folder and exports the socket path; start() writes the configuration and the
 * printer description there, launches cupsd and polls it with lpstat until it answers. The queue
 * and job methods then go through run(), which finds the tool, waits for it and turns a failure
 * into an empty optional with the reason in error_. The order matters: start() needs the folder of
 * prepare(), and addQueue() needs the queue.ppd that start() wrote.
 */
#include "print_cups/PrivateCups.h"

#include <sys/prctl.h>
#include <sys/stat.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <csignal>

namespace qv::test {

namespace {

// Searched before PATH, since an ordinary user's PATH may leave out the sbin folders where cupsd
// and lpadmin are usually installed.
const QStringList kToolFolders = {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                  QStringLiteral("/sbin"), QStringLiteral("/bin")};

// Replaces the file's whole content, so a repeated start() leaves no old lines behind. The QFile
// closes, and so flushes, on return, before cupsd is launched to read it.
bool writeFile(const QString& path, const QString& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(text.toUtf8()) >= 0;
}

// A letter-size printer that takes PDF: the scheduler's PDF filter is the only step between
// the document and the queue's file, so the file holds the PDF the program sent.
const char* const kQueuePpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "QVCHECK.PPD"
*Manufacturer: "Qv"
*Product: "(Qv Check Queue)"
*ModelName: "Qv Check Queue"
*ShortNickName: "Qv Check Queue"
*NickName: "Qv Check Queue"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Page Size: PickOne
*DefaultPageSize: Letter
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Page Region: PickOne
*DefaultPageRegion: Letter
*PageRegion Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter/Letter: "18 18 594 774"
*DefaultPaperDimension: Letter
*PaperDimension Letter/Letter: "612 792"
)ppd";

}  // namespace

// Built at the first call and kept until the program exits, so main and the tests share one
// scheduler and one folder.
PrivateCups& PrivateCups::instance() {
  static PrivateCups cups;
  return cups;
}

// Empty until prepare() has run; start() tests dir_ before it builds any path on this.
QString PrivateCups::folder() const { return dir_ ? dir_->path() : QString(); }
QString PrivateCups::socket() const { return folder() + QStringLiteral("/cups.sock"); }

// An empty result means the tool is in neither the fixed folders nor PATH; both callers test for
// it.
QString PrivateCups::tool(const QString& name) const {
  QString found = QStandardPaths::findExecutable(name, kToolFolders);
  if (found.isEmpty()) found = QStandardPaths::findExecutable(name);
  return found;
}

void PrivateCups::prepare() {
  // The X's become random characters, which keeps the folders of programs running at once apart.
  // On failure CUPS_SERVER stays as it was.
  dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qv-cups-XXXXXX"));
  if (!dir_->isValid()) {
    error_ = QStringLiteral("no temporary folder for the scheduler");
    return;
  }
  // Child processes inherit the variable, so lpstat and lpadmin need no server argument. The value
  // is an absolute path, which CUPS takes for a local socket rather than a host name.
  qputenv("CUPS_SERVER", QFile::encodeName(socket()));
}

bool PrivateCups::start() {
  running_ = false;
  // error_ is left alone here, so the reason recorded by prepare() is still what error() gives.
  if (!dir_ || !dir_->isValid()) return false;
  const QString cupsd = tool(QStringLiteral("cupsd"));
  if (cupsd.isEmpty()) {
    error_ = QStringLiteral("cupsd is not installed (scripts/setup.sh installs cups)");
    return false;
  }
  const QString root = folder();
  // The scheduler's filters run as another user: they must reach the folder and its temp.
  QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                  QFileDevice::ExeOther);
  // mkpath accepts a folder that already exists, so start() can be repeated. tmp then gets mode
  // 01777, as /tmp has: different users can create files in it without removing each other's.
  for (const char* sub : {"spool", "cache", "state", "tmp", "log", "ppd"})
    QDir(root).mkpath(QString::fromLatin1(sub));
  ::chmod(QFile::encodeName(root + QStringLiteral("/tmp")).constData(), 01777);
  const QString conf = root + QStringLiteral("/cupsd.conf");
  const QString files = root + QStringLiteral("/cups-files.conf");
  // The chain stops at the first file that fails. One arg(root) fills each %1 of the second text.
  // FileDevice Yes is what lets addQueue() use a file: address as the printer.
  const bool written =
      writeFile(conf, QStringLiteral("Listen %1\n"
                                     "Browsing No\n"
                                     "WebInterface No\n"
                                     "LogLevel info\n"
                                     "DefaultAuthType None\n"
                                     "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                     "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                     "  </Limit>\n</Policy>\n")
                          .arg(socket())) &&
      writeFile(files, QStringLiteral("ServerRoot %1\n"
                                      "RequestRoot %1/spool\n"
                                      "CacheDir %1/cache\n"
                                      "StateDir %1/state\n"
                                      "TempDir %1/tmp\n"
                                      "ErrorLog %1/log/error_log\n"
                                      "AccessLog %1/log/access_log\n"
                                      "PageLog %1/log/page_log\n"
                                      "Printcap %1/printcap\n"
                                      "ServerBin /usr/lib/cups\n"
                                      "DataDir /usr/share/cups\n"
                                      "FileDevice Yes\n")
                           .arg(root)) &&
      writeFile(root + QStringLiteral("/queue.ppd"), QString::fromLatin1(kQueuePpd));
  if (!written) {
    error_ = QStringLiteral("the scheduler's configuration cannot be written in ") + root;
    return false;
  }
  daemon_ = std::make_unique<QProcess>();
  // Joins cupsd's error output to its normal output, so that the failure message below can read
  // both at once.
  daemon_->setProcessChannelMode(QProcess::MergedChannels);
  // Ends with the test program, however it ends.
  daemon_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  // -f keeps cupsd in the foreground; otherwise it would detach and daemon_ would no longer hold
  // the scheduler's own process.
  daemon_->start(cupsd,
                 {QStringLiteral("-f"), QStringLiteral("-c"), conf, QStringLiteral("-s"), files});
  // This only tells that the program was launched; whether it takes requests is found out by the
  // loop below.
  if (!daemon_->waitForStarted(60000)) {
    error_ = QStringLiteral("cupsd does not start: ") + daemon_->errorString();
    return false;
  }
  const QDeadlineTimer deadline(60000);
  while (!deadline.hasExpired()) {
    if (daemon_->state() != QProcess::Running) break;
    // The socket file appears before an answer can come, so no lpstat is spent earlier than that.
    if (QFileInfo::exists(socket())) {
      const auto answer = run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, 30000);
      // The words are matched as a phrase: "scheduler is not running" does not contain them.
      if (answer && answer->contains(QStringLiteral("is running"))) {
        running_ = true;
        return true;
      }
    }
    QThread::msleep(100);
  }
  // Composed before stop(), which destroys daemon_ and with it the output still to be read. It
  // also replaces what a failed lpstat left in error_.
  error_ = QStringLiteral("cupsd did not answer within a minute: ") +
           QString::fromLocal8Bit(daemon_->readAll()).trimmed() + QLatin1Char(' ') + logTail();
  stop();
  return false;
}

// Asks politely first and kills after ten seconds. Without a daemon only running_ is cleared, so a
// second call, or one after a failed start(), does nothing more. The folder stays.
void PrivateCups::stop() {
  running_ = false;
  if (!daemon_) return;
  if (daemon_->state() != QProcess::NotRunning) {
    daemon_->terminate();
    if (!daemon_->waitForFinished(10000)) {
      daemon_->kill();
      daemon_->waitForFinished(5000);
    }
  }
  daemon_.reset();
}

QString PrivateCups::logTail() const {
  QFile log(folder() + QStringLiteral("/log/error_log"));
  if (!log.open(QIODevice::ReadOnly)) return {};
  const QStringList lines = QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'));
  // A final newline leaves an empty last piece: a log of 10 lines splits into 11, mid(5) keeps
  // six, and these are the last five lines and the empty one.
  return lines.mid(std::max<qsizetype>(0, lines.size() - 6)).join(QLatin1Char('\n'));
}

std::optional<QString> PrivateCups::run(const QString& program, const QStringList& arguments,
                                        int milliseconds) {
  const QString path = tool(program);
  if (path.isEmpty()) {
    error_ = program + QStringLiteral(" is not installed");
    return std::nullopt;
  }
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(path, arguments);
  // Starting has its own 30 seconds; milliseconds limits only the wait for the end.
  if (!process.waitForStarted(30000) || !process.waitForFinished(milliseconds)) {
    process.kill();
    process.waitForFinished(2000);
    error_ = program + QStringLiteral(" did not finish in time");
    return std::nullopt;
  }
  const QString output = QString::fromLocal8Bit(process.readAll());
  // The exit code has a meaning only after a normal exit, so the status is tested first.
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    error_ = program + QStringLiteral(": ") + output.trimmed();
    return std::nullopt;
  }
  return output;
}

// -E after -p enables the queue and lets it accept jobs; placed before -p it would ask for
// encryption instead.
bool PrivateCups::addQueue(const QString& name, const QString& outputFile, bool makeDefault) {
  if (!run(QStringLiteral("lpadmin"),
           {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
            QStringLiteral("file:") + outputFile, QStringLiteral("-P"),
            folder() + QStringLiteral("/queue.ppd")}))
    return false;
  // A second call, made once the queue exists. If it fails the queue stays, though the result is
  // false.
  if (makeDefault && !run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name})) return false;
  return true;
}

bool PrivateCups::removeQueue(const QString& name) {
  return run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name}).has_value();
}

QStringList PrivateCups::completedJobs(const QString& queue) {
  const auto out = run(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("completed"),
                                                  QStringLiteral("-o"), queue});
  // A failed lpstat gives an empty list, just as a queue without finished jobs does. Skipping
  // empty parts drops the piece after the last newline, so the size is the number of lines.
  return out ? out->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

QStringList PrivateCups::allJobs(const QString& queue) {
  const auto out = run(QStringLiteral("lpstat"),
                       {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue});
  return out ? out->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

}  // namespace qv::test
