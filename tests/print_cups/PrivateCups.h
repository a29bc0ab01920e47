#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace qv::test {

// A CUPS scheduler of the test program's own: its configuration, spool, logs and socket in a
// temporary folder, reached through CUPS_SERVER by this process and the tools it starts, so
// that the tests add and print to real queues without touching the machine's printers, and
// test programs running at once do not meet. It ends with the test program (also when the
// program is killed).
class PrivateCups {
 public:
  static PrivateCups& instance();

  // Lays out the folder and points CUPS_SERVER at its socket: before anything asks for
  // printers, since the system's printing library reads the variable once.
  void prepare();
  // Starts the scheduler and waits until it answers; false, with the reason in error(), when
  // it cannot run here.
  bool start();
  void stop();
  bool running() const { return running_; }
  QString error() const { return error_; }
  QString folder() const;

  // Adds a queue that writes the PDF of each job it is sent into outputFile, and makes it the
  // system's default printer when asked. False with the tool's words in error().
  bool addQueue(const QString& name, const QString& outputFile, bool makeDefault);
  bool removeQueue(const QString& name);
  // The jobs the queue has finished, one line each (lpstat's).
  QStringList completedJobs(const QString& queue);
  // Every job the queue was sent, finished or not.
  QStringList allJobs(const QString& queue);

  // Runs a CUPS tool on this scheduler, within the time limit; its output, or nothing when it
  // failed or did not finish in time (then it is killed).
  std::optional<QString> run(const QString& program, const QStringList& arguments,
                             int milliseconds = 60000);

 private:
  QString tool(const QString& name) const;
  QString socket() const;
  QString logTail() const;

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<QProcess> daemon_;
  bool running_ = false;
  QString error_;
};

}  // namespace qv::test
