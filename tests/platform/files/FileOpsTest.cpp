/*
 * Exercises the file operations on real files in a temporary folder that each test gets afresh:
 * copying, renaming, deleting by pattern, finding a path whatever its case, and clearing away what
 * an interrupted run left. Tests set up files, call one operation and then compare contents and
 * often the whole folder listing, hidden names included, so that a stray or lost file shows as
 * well as a wrong result. The clean-up tests also use other processes and file locks, because
 * whether a leftover may go depends on whether somebody still holds it.
 */
#include "platform/files/FileOps.h"

#include <gtest/gtest.h>

#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "platform/files/WorkFolder.h"
#include "support/FileStepChild.h"
#include "support/OtherProgram.h"
#include "support/TempDir.h"

namespace {

using qv::files::FileOps;

QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// The ASSERT leaves this helper only, not the test that called it. The file is closed on return,
// so its content is there for the next call to read.
void writeFile(const QString& path, const QByteArray& content) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(content);
}

// A file that can't be opened gives a marker instead of empty bytes, so a comparison of contents
// also proves that the file exists.
QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll();
}

// Names in the folder, hidden ones included, to see that nothing is left behind.
QStringList entries(const QString& folder) {
  // Sorted by name, so the lists the tests expect must be written in that order.
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class FileOpsTest : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return root + "/" + name; }
  qv::test::TempDir dir;
  // Initialised from dir, which must therefore stay declared above it.
  QString root = q(dir.path());
};

TEST_F(FileOpsTest, CopyMakesAnIdenticalFile) {
  QByteArray content(200000, 'a');
  // One odd byte deep in the file makes a block that is lost, repeated or put in the wrong place
  // show up in the comparison.
  content[123456] = 'b';
  writeFile(path("CompanyDefault2.MDB"), content);
  ASSERT_TRUE(QDir(root).mkdir("New Co"));
  QString error;
  EXPECT_TRUE(FileOps::copyFile(path("CompanyDefault2.MDB"), path("New Co/CompanyDefault2.MDB"),
                                FileOps::Overwrite::No, &error))
      << error.toStdString();
  EXPECT_EQ(readFile(path("New Co/CompanyDefault2.MDB")), content);
  EXPECT_EQ(entries(path("New Co")), QStringList({"CompanyDefault2.MDB"}));
}

TEST_F(FileOpsTest, CopyKeepsAnExistingTargetUnlessToldToOverwrite) {
  writeFile(path("template.MDB"), "new");
  writeFile(path("books.MDB"), "user data");
  QString error;
  EXPECT_FALSE(
      FileOps::copyFile(path("template.MDB"), path("books.MDB"), FileOps::Overwrite::No, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(readFile(path("books.MDB")), "user data");

  EXPECT_TRUE(FileOps::copyFile(path("template.MDB"), path("books.MDB"), FileOps::Overwrite::Yes));
  EXPECT_EQ(readFile(path("books.MDB")), "new");
  EXPECT_EQ(entries(root), QStringList({"books.MDB", "template.MDB"}));
}

TEST_F(FileOpsTest, CopyFailsCleanlyOnAMissingSourceOrFolder) {
  writeFile(path("a.MDB"), "a");
  EXPECT_FALSE(FileOps::copyFile(path("missing.MDB"), path("b.MDB")));
  EXPECT_FALSE(FileOps::copyFile(path("a.MDB"), path("No Such Folder/a.MDB")));
  EXPECT_FALSE(FileOps::copyFile(root, path("folder-copy")));  // a folder is not a file
  EXPECT_EQ(entries(root), QStringList({"a.MDB"}));
}

// The hidden copies of a folder (what copyFile writes under before the rename).
QStringList hiddenCopies(const QString& folder) {
  // The pattern asks for a leading dot and exactly six characters after the last dot that it
  // matches. Without QDir::Hidden such names would not be listed at all.
  return QDir(folder).entryList({".*.??????"}, QDir::Files | QDir::Hidden, QDir::Name);
}

TEST_F(FileOpsTest, ACopyKilledBeforeItsRenameLeavesAHiddenCopyTheNextCopyRemoves) {
  writeFile(path("template.MDB"), QByteArray(100000, 'p'));
  // The process is killed at its first file step, the rename: the bytes have been written under
  // the hidden name, but the target's name was never given.
  ASSERT_TRUE(qv::test::killedAtFileStep(
      1, [&] { FileOps::copyFile(path("template.MDB"), path("CompanyPayroll.MDB")); }));
  ASSERT_EQ(hiddenCopies(root).size(), 1);
  EXPECT_TRUE(hiddenCopies(root)[0].startsWith(".QvCopy-CompanyPayroll.MDB."));
  EXPECT_FALSE(QFile::exists(path("CompanyPayroll.MDB")));

  // A copy to the same target clears the dead one's hidden file on its way. The system dropped
  // that process's lock when it died, so nothing marks the file as in use.
  EXPECT_TRUE(FileOps::copyFile(path("template.MDB"), path("CompanyPayroll.MDB")));
  EXPECT_EQ(entries(root), QStringList({"CompanyPayroll.MDB", "template.MDB"}));
  EXPECT_EQ(readFile(path("CompanyPayroll.MDB")), QByteArray(100000, 'p'));
}

TEST_F(FileOpsTest, ACopyAtWorkIsNeverTakenForALeftover) {
  writeFile(path("template.MDB"), QByteArray(100000, 't'));
  // Another program's copy, stalled just before its rename: its hidden copy stays through a
  // tidy of the folder and through a copy of this program, and the stalled copy then ends well.
  qv::test::StoppedAtFileStep other(
      1, [&] { FileOps::copyFile(path("template.MDB"), path("SimpleInvoice.MDB")); });
  ASSERT_TRUE(other.stopped());
  const QStringList atWork = hiddenCopies(root);
  // Must hold before atWork[0] is used below.
  ASSERT_EQ(atWork.size(), 1);
  // The copy holds its file's lock (seen also where another program's processes are not, as
  // from another sandbox), and the file is open in it.
  const int fd = ::open(QFile::encodeName(path(atWork[0])).constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // A flock lock belongs to the open file description, so this separate descriptor meets the other
  // program's lock. LOCK_NB makes the call fail at once instead of waiting for the stalled copy,
  // which would never end.
  EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ::close(fd);
  EXPECT_TRUE(FileOps::openElsewhere(path(atWork[0])));
  EXPECT_EQ(FileOps::removeUnfinishedCopies(root), 0);
  EXPECT_TRUE(FileOps::copyFile(path("template.MDB"), path("QvBudget.MDB")));
  // Comparing the names, not just their number, shows that the same hidden copy is still there and
  // that the copy just made left none of its own.
  EXPECT_EQ(hiddenCopies(root), atWork);
  EXPECT_TRUE(other.resume());
  EXPECT_EQ(entries(root), QStringList({"QvBudget.MDB", "SimpleInvoice.MDB", "template.MDB"}));
  EXPECT_EQ(readFile(path("SimpleInvoice.MDB")), QByteArray(100000, 't'));
}

TEST_F(FileOpsTest, OnlyTheHiddenCopiesNobodyHoldsAreRemoved) {
  // What an earlier version's copy cut off holds: the start of a database, or nothing yet.
  const QByteArray database("SQLite format 3\0\x10\0\1\1", 20);
  // One file in the folder: its name, its content, and whether the first clean-up should take it.
  // The content matters for names without the QvCopy mark, where the name alone does not decide.
  struct Case {
    const char* name;
    QByteArray holds;
    bool removed;
  };
  // Six rows are marked as removed. Among the unmarked names, a full database start, its first 7
  // bytes and an empty file all go, as each could be a copy cut off early, while "notes" under the
  // same kind of name stays.
  const Case cases[] = {
      {".QvCopy-CompanyPayroll.MDB.aB3dE9", "x", true},
      {".QvCopy-CompanyTimeSheet.MDB.ZZZZZZ", "x", true},
      {".QvCopy-QvLast.MDB.damaged.a1b2c3", "x", true},
      {".QvCopy-SimpleInvoice.MDB.Q1w2E3", "x", false},   // a copy at work holds its lock
      {".QvCopy-H2AHours.MDB.Xy7Xy7", "x", false},        // another tool has it open
      {".CompanyDefault.MDB.qvnew", "x", false},          // a replacement's, not a copy's
      {"QvCopy-CompanyPayroll.MDB.aB3dE9", "x", false},   // not hidden
      {".QvCopy-CompanyPayroll.MDB.aB3-E9", "x", false},  // not of the copy's letters
      {".QvCopy-.aB3dE9", "x", false},                    // no target
      // An earlier version's copy: told by its pattern only, so only a database's start goes.
      {".QvBudget.MDB.a1b2c3", database, true},
      {".CompanyDefault2.mdb.Qq1Qq1", database.left(7), true},
      {".CompanyPayroll.MDB.e5E5e5", "", true},
      // The user's own: never a copy's, whatever the name looks like.
      {".CompanyPayroll.MDB.aB3dE9", "notes", false},
      {".Budget.xlsx.AbC123", database, false},
      {".notes.backup", database, false},
      {"..MDB.aB3dE9", database, false},
  };
  for (const Case& c : cases) writeFile(path(c.name), c.holds);
  // A folder and a link whose names fit a copy's pattern exactly: only their kind keeps them. The
  // link points at a file that does not exist in this test.
  ASSERT_TRUE(QDir(root).mkdir(".QvCopy-Folder.MDB.aB3dE9"));
  ASSERT_TRUE(QFile::link(path("template.MDB"), path(".QvCopy-Link.MDB.aB3dE9")));
  const qv::test::OpenInAnotherProgram tool(path(".QvCopy-H2AHours.MDB.Xy7Xy7").toStdString());
  ASSERT_TRUE(tool.opened());
  const QByteArray locked = QFile::encodeName(path(".QvCopy-SimpleInvoice.MDB.Q1w2E3"));
  const int lock = ::open(locked.constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(lock, 0);
  // The lock is taken through the test's own descriptor, yet it counts against any other
  // descriptor opened on the file, in this process too. It lasts until that descriptor is closed.
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);

  EXPECT_EQ(FileOps::removeUnfinishedCopies(root), 6);
  for (const Case& c : cases) {
    EXPECT_EQ(QFile::exists(path(c.name)), !c.removed) << c.name;
    if (!c.removed) {
      // A kept file must also be unchanged, not emptied or rewritten while it was being looked at.
      EXPECT_EQ(readFile(path(c.name)), c.holds) << c.name;
    }
  }
  EXPECT_TRUE(QFileInfo(path(".QvCopy-Folder.MDB.aB3dE9")).isDir());
  // Asked with isSymLink because the link's target is missing, and QFile::exists follows links and
  // would answer false.
  EXPECT_TRUE(QFileInfo(path(".QvCopy-Link.MDB.aB3dE9")).isSymLink());
  ::close(lock);
  // Once nobody holds it, the copy that was at work is a leftover too.
  EXPECT_EQ(FileOps::removeUnfinishedCopies(root), 1);
  EXPECT_FALSE(QFile::exists(path(".QvCopy-SimpleInvoice.MDB.Q1w2E3")));
}

// A work folder's maker holds it from its making until it has its name or has gone; what a run
// cut short left goes, a folder held, open in another program or not a folder stays.
TEST_F(FileOpsTest, OnlyTheWorkFoldersNobodyHoldsAreRemoved) {
  // Held in an optional so that the test can end the maker's life at a chosen point with reset().
  std::optional<qv::files::WorkFolder> atWork(std::in_place, root, QStringLiteral(".work-"));
  ASSERT_TRUE(atWork->made());
  writeFile(atWork->path() + "/CompanyDefault.MDB", "books");
  // The leftover has a folder inside it with a file, so the removal has to go down the whole tree.
  ASSERT_TRUE(QDir(root).mkpath(".left-over/inner"));
  writeFile(path(".left-over/inner/CompanyDefault.MDB"), "x");
  ASSERT_TRUE(QDir(root).mkdir(".held-elsewhere"));
  ASSERT_TRUE(QDir(root).mkdir(".open-elsewhere"));
  ASSERT_TRUE(QFile::link(path(".left-over"), path(".link")));
  // A shared lock is enough to keep a folder; the holder need not have it exclusively.
  const qv::test::OtherProgram holder(path(".held-elsewhere").toStdString(),
                                      qv::files::FolderLock::Mode::Shared);
  ASSERT_TRUE(holder.took());
  const qv::test::OpenInAnotherProgram tool(path(".open-elsewhere").toStdString());
  ASSERT_TRUE(tool.opened());

  EXPECT_FALSE(FileOps::removeUnfinishedFolder(atWork->path()));
  EXPECT_FALSE(FileOps::removeUnfinishedFolder(path(".held-elsewhere")));
  EXPECT_FALSE(FileOps::removeUnfinishedFolder(path(".open-elsewhere")));
  // Tried while .left-over still exists, so the link leads to a folder that could be removed. The
  // link is refused all the same, and the next line shows that its target was not touched through
  // it.
  EXPECT_FALSE(FileOps::removeUnfinishedFolder(path(".link")));
  EXPECT_TRUE(FileOps::removeUnfinishedFolder(path(".left-over")));
  EXPECT_TRUE(QFileInfo(path(".link")).isSymLink());
  ASSERT_TRUE(QFile::remove(path(".link")));
  // The work folder's name is partly generated, so it is taken from its path, and the list is
  // sorted to match the order of entries().
  QStringList kept = {".held-elsewhere", ".open-elsewhere", QFileInfo(atWork->path()).fileName()};
  kept.sort();
  EXPECT_EQ(entries(root), kept);
  EXPECT_EQ(readFile(atWork->path() + "/CompanyDefault.MDB"), "books");

  // Renamed into place, the folder is kept when its maker goes; unnamed, it goes with it.
  ASSERT_TRUE(atWork->renameTo(path("Acme")));
  // Ends the maker. The books are then read under the new name, which shows that its clean-up no
  // longer applies to a folder that has been renamed.
  atWork.reset();
  EXPECT_EQ(readFile(path("Acme/CompanyDefault.MDB")), "books");
  {
    const qv::files::WorkFolder dropped(root, QStringLiteral(".work-"));
    ASSERT_TRUE(dropped.made());
  }
  EXPECT_EQ(entries(root), QStringList({".held-elsewhere", ".open-elsewhere", "Acme"}));
}

TEST_F(FileOpsTest, RenameNeverReplacesAnExistingFile) {
  writeFile(path("1QvLast.MDB"), "shipped");
  writeFile(path("QvLast.MDB"), "working");
  QString error;
  // A plain POSIX rename would silently replace the target, so the refusal has to come from
  // renameFile itself.
  EXPECT_FALSE(FileOps::renameFile(path("1QvLast.MDB"), path("QvLast.MDB"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(readFile(path("QvLast.MDB")), "working");
  EXPECT_EQ(readFile(path("1QvLast.MDB")), "shipped");
}

TEST_F(FileOpsTest, RenameGivesTheWorkingName) {
  writeFile(path("1QvDefault.MDB"), "shipped");
  EXPECT_TRUE(FileOps::renameFile(path("1QvDefault.MDB"), path("QvDefault.MDB")));
  EXPECT_EQ(entries(root), QStringList({"QvDefault.MDB"}));
  EXPECT_EQ(readFile(path("QvDefault.MDB")), "shipped");
  // The source is gone now: a second rename fails and changes nothing.
  EXPECT_FALSE(FileOps::renameFile(path("1QvDefault.MDB"), path("Other.MDB")));
  EXPECT_EQ(entries(root), QStringList({"QvDefault.MDB"}));
}

TEST_F(FileOpsTest, RenameMovesAFolder) {
  ASSERT_TRUE(QDir(root).mkdir("Old Name"));
  writeFile(path("Old Name/CompanyDefault.MDB"), "books");
  EXPECT_TRUE(FileOps::renameFile(path("Old Name"), path("New Name")));
  EXPECT_EQ(readFile(path("New Name/CompanyDefault.MDB")), "books");
  ASSERT_TRUE(QDir(root).mkdir("Taken"));
  // "Taken" is an empty folder, the one kind of existing folder that a POSIX rename would replace
  // without complaint. It must be refused like an existing file.
  EXPECT_FALSE(FileOps::renameFile(path("New Name"), path("Taken")));
  EXPECT_TRUE(QFile::exists(path("New Name/CompanyDefault.MDB")));
}

struct PatternCase {
  const char* name;
  const char* pattern;
  bool matches;
};

class PatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternTest, MatchesLikeTheCommandLine) {
  const PatternCase& c = GetParam();
  EXPECT_EQ(FileOps::matchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

// The pattern has to cover the whole name, in any case. A final ".*" also accepts a name without a
// dot, so "2*.*" takes "2Notes" but not "12Company.MDB". A "?" stands for exactly one character:
// in "H2A?ours" it is the H, while "H2A?Hours" wants one more than the name has. Dots, plus signs
// and brackets stand for themselves, as they would not in a regular expression.
INSTANTIATE_TEST_SUITE_P(Patterns, PatternTest,
                         ::testing::Values(PatternCase{"CompanyDefault.MDB", "*.MDB", true},
                                           PatternCase{"companypayroll.mdb", "*.MDB", true},
                                           PatternCase{"Report.rpt", "*.MDB", false},
                                           PatternCase{"QvLast.MDB.bak", "*.MDB", false},
                                           PatternCase{"2CompanyDefault.MDB", "2*.*", true},
                                           PatternCase{"2Notes", "2*.*", true},
                                           PatternCase{"12Company.MDB", "2*.*", false},
                                           PatternCase{"anything", "*.*", true},
                                           PatternCase{"a.b.c", "*.*", true},
                                           PatternCase{"H2AHours.MDB", "H2A?ours.mdb", true},
                                           PatternCase{"H2AHours.MDB", "H2A?Hours.mdb", false},
                                           PatternCase{"a+b(1).MDB", "a+b(1).*", true},
                                           PatternCase{"axb1.MDB", "a.b1.MDB", false}));

TEST_F(FileOpsTest, DeleteByPatternRemovesOnlyMatchingFiles) {
  for (const char* name : {"2CompanyDefault.MDB", "2CompanyDefault2.MDB", "2Readme", "QvLast.MDB",
                           "CompanyDefault.mdb", ".2hidden.MDB", "12x.MDB"})
    writeFile(path(name), "x");
  ASSERT_TRUE(QDir(root).mkdir("2Folder.MDB"));
  // The three are the two 2CompanyDefault files and 2Readme, which has no extension. The folder
  // 2Folder.MDB fits the pattern too, but only files are deleted.
  EXPECT_EQ(FileOps::deleteMatching(root, "2*.*"), 3);
  EXPECT_EQ(entries(root), QStringList({".2hidden.MDB", "12x.MDB", "2Folder.MDB",
                                        "CompanyDefault.mdb", "QvLast.MDB"}));
  // Takes 12x.MDB, CompanyDefault.mdb and QvLast.MDB. The hidden file stays although its name ends
  // in .MDB.
  EXPECT_EQ(FileOps::deleteMatching(root, "*.MDB"), 3);
  EXPECT_EQ(entries(root), QStringList({".2hidden.MDB", "2Folder.MDB"}));
  // Nothing to delete is a success with a count of 0; a refusal or a missing folder is told apart
  // by -1.
  EXPECT_EQ(FileOps::deleteMatching(root, "*.MDB"), 0);
}

TEST_F(FileOpsTest, DeleteRefusesPatternsThatLeaveTheFolder) {
  ASSERT_TRUE(QDir(root).mkdir("sub"));
  writeFile(path("keep.MDB"), "x");
  QString error;
  // Seen from "sub", this pattern would reach keep.MDB in the parent folder, which is why that
  // file is checked at the end.
  EXPECT_EQ(FileOps::deleteMatching(path("sub"), "../*.MDB", &error), -1);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(FileOps::deleteMatching(path("missing"), "*.MDB"), -1);
  EXPECT_TRUE(QFile::exists(path("keep.MDB")));
}

TEST_F(FileOpsTest, ResolvePathFindsEveryComponentCaseBlind) {
  ASSERT_TRUE(QDir(root).mkpath("Sample Farm"));
  writeFile(path("Sample Farm/CompanyDefault.MDB"), "books");
  writeFile(path("Sample Farm/CompanyPayroll.MDB"), "payroll");
  writeFile(path("qvtaxdescriptions.mdb"), "tax");

  struct Case {
    const char* asked;
    const char* found;  // relative to the folder; nullptr: returned unchanged
  };
  // The cases go from an exact name to a wrong case in the file, the folder or both, then a
  // doubled slash, which comes back single. In the last three some component can't be found: the
  // file, the folder, or something below a plain file.
  const Case cases[] = {
      {"Sample Farm/CompanyDefault.MDB", "Sample Farm/CompanyDefault.MDB"},
      {"Sample Farm/companydefault.mdb", "Sample Farm/CompanyDefault.MDB"},
      {"SAMPLE FARM/COMPANYPAYROLL.MDB", "Sample Farm/CompanyPayroll.MDB"},
      {"sample farm/CompanyPayroll.mdb", "Sample Farm/CompanyPayroll.MDB"},
      {"QvTaxDescriptions.MDB", "qvtaxdescriptions.mdb"},
      {"Sample Farm//CompanyDefault.mdb", "Sample Farm/CompanyDefault.MDB"},
      {"Sample Farm/companyTimeSheet.MDB", nullptr},
      {"Other Farm/CompanyDefault.MDB", nullptr},
      {"Sample Farm/CompanyDefault.MDB/x", nullptr},
  };
  for (const Case& c : cases) {
    QString asked = path(c.asked);
    // An unresolved path must come back exactly as asked, with no part of it respelled, so that a
    // caller can still create or report it under that name.
    QString expected = c.found ? path(c.found) : asked;
    EXPECT_EQ(FileOps::resolvePath(asked), expected) << c.asked;
  }
  EXPECT_EQ(FileOps::resolvePath(""), "");
}

TEST_F(FileOpsTest, ResolvePathPrefersTheExactNameAndThenTheFirstByName) {
  writeFile(path("a.mdb"), "lower");
  writeFile(path("A.MDB"), "upper");
  EXPECT_EQ(FileOps::resolvePath(path("a.mdb")), path("a.mdb"));
  EXPECT_EQ(FileOps::resolvePath(path("A.MDB")), path("A.MDB"));
  // Neither file has this exact name and both fit it when case is ignored. "A.MDB" wins because
  // capitals sort before small letters, so the answer does not depend on the order in which the
  // system lists the folder.
  EXPECT_EQ(FileOps::resolvePath(path("a.MDB")), path("A.MDB"));
}

TEST_F(FileOpsTest, ResolvePathWorksOnRelativePaths) {
  ASSERT_TRUE(QDir(root).mkpath("Farm"));
  writeFile(path("Farm/Books.MDB"), "x");
  // The current folder belongs to the whole process, so it is put back at the end; later tests
  // would otherwise run inside a temporary folder that is gone.
  QString old = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(root));
  // A relative path is answered with a relative one, not made absolute; in the next case the
  // leading "./" is dropped.
  EXPECT_EQ(FileOps::resolvePath("FARM/books.mdb"), "Farm/Books.MDB");
  EXPECT_EQ(FileOps::resolvePath("./farm/BOOKS.MDB"), "Farm/Books.MDB");
  QDir::setCurrent(old);
}

}  // namespace
