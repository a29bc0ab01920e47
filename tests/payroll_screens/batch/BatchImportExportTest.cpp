// The import/export screen as a user meets it: from the payroll menu, a new check date, a
// time-sheet file with a bad line shown with its reason, Finalize into batch sheets, the
// export files, Delete, and Exit with the working database compacted.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <string>
#include <vector>

#include "payroll/Figures.h"
#include "payroll/batch/TimeSheetBatchStore.h"
#include "payroll/batch/screens/QvPayrollImport_Export.h"
#include "payroll/screens/PayrollScreens.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "payroll_screens/PayrollScreensFolder.h"
#include "platform/db/Recordset.h"
#include "platform/db/StepFault.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "shell/CompanyContext.h"
#include "shell/screens/QvMenu.h"
#include "support/qt/Keys.h"
#include "support/qt/LayoutCheck.h"

namespace {

using namespace qv::test::figures;

using qv::forms::Answer;
using qv::forms::Screens;
using qv::payroll::QvPayrollImport_Export;
using qv::payroll::QvPayrollMenu;
using qv::test::processDeletes;

QString line(std::initializer_list<std::pair<int, const char*>> fields) {
  QStringList f;
  for (int i = 0; i < 30; ++i) f << QString();
  for (const auto& [n, text] : fields) f[n - 1] = QString::fromLatin1(text);
  return f.join(QLatin1Char(','));
}

class BatchImportExportTest : public qv::test::PayrollScreensFolder {
 protected:
  void SetUp() override {
    PayrollScreensFolder::SetUp();
    installBatchFiles();
    auto payroll = open("Sample Farm/CompanyPayroll.MDB");
    payroll->execute(
        "Insert Into Employees (ID, [First], Middle, [Last], FirstLast, HourlyRate, OT1, OT2, "
        "Salary, PerUnit, Active, StateTaxTable, Local1TaxTable, Local2TaxTable) Values (41, "
        "'Jo', ' ', 'Field', 'Jo Field', 12.5, 1.5, 2, 0, 0, True, ' ', ' ', ' ')");
    std::filesystem::create_directory(file("timekeeping"));
    QFile hours(QString::fromStdString(file("timekeeping/hours.txt")));
    hours.open(QIODevice::WriteOnly);
    hours.write(
        (line({{19, "UnitCode"}}) + "\r\n" +
         line({{1, "a"}, {2, "41"}, {3, "c"}, {4, "w1"}, {5, "e"}, {15, "8"}, {26, "Field Work"}}) +
         "\r\n" +
         line({{1, "a"}, {2, "77"}, {3, "c"}, {4, "w2"}, {5, "e"}, {15, "8"}, {26, "Field Work"}}) +
         "\r\n")
            .toLatin1());
    hours.close();
    QvPayrollImport_Export::setImportExportStartFolder(QString::fromStdString(file("timekeeping")));
    qv::payroll::registerPayrollScreens();
  }
  void TearDown() override {
    QvPayrollImport_Export::setImportExportStartFolder(QString());
    PayrollScreensFolder::TearDown();
  }
  QvPayrollImport_Export* openScreen() {
    qv::shell::QvMenu& menu = Screens::get<qv::shell::QvMenu>();
    menu.showForm();
    menu.button(QStringLiteral("Command18"))->click();
    processDeletes();
    Screens::find<QvPayrollMenu>()->button(QStringLiteral("Command17"))->click();
    processDeletes();
    return Screens::find<QvPayrollImport_Export>();
  }
  // The first date of the list clicked and answered with 03/15/26.
  void pickTheCheckDate(QvPayrollImport_Export* screen) {
    prompter_.queueText(QStringLiteral("031526"));
    screen->dateList->setCurrentRow(0);
    emit screen->dateList->itemClicked(screen->dateList->item(0));
  }
  static void clickItem(QListWidget* list, const QString& text) {
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << text.toStdString();
    list->setCurrentItem(items.first());
    emit list->itemClicked(items.first());
  }
  // The batch time sheets the screen finalizes into.
  qv::payroll::TimeSheetBatchStore timeSheets() const {
    return qv::payroll::TimeSheetBatchStore(
        QString::fromStdString(file("Sample Farm/CompanyTimeSheet.MDB")));
  }
  // The references of the lines on Jo Field's sheet of the check date, 03/15/26, in their order;
  // none without that sheet.
  std::vector<std::string> referencesOnTheSheet() const {
    const qv::payroll::TimeSheetBatchStore batch = timeSheets();
    std::vector<std::string> references;
    if (const auto sheet = batch.findSheet(41, qv::basic::Date{2026, 3, 15}))
      for (const auto& l : batch.regularLines(*sheet))
        references.push_back(l.Reference.toStdString());
    return references;
  }
};

TEST_F(BatchImportExportTest, AFileWithABadLineIsReviewedFinalizedExportedAndLeft) {
  auto* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->exportPathLabel->text(),
            QDir::toNativeSeparators(QString::fromStdString(file("timekeeping"))));
  EXPECT_TRUE(screen->replaceOption->isChecked());
  EXPECT_EQ(screen->hoursFileList->count(), 1);
  EXPECT_TRUE(screen->hoursPathLabel->text().isEmpty());
  EXPECT_TRUE(exists("Sample Farm/QvImportExceptions.MDB"));

  // Import refuses without a date.
  screen->importButton->click();
  EXPECT_EQ(messages().last(), "Choose a Date for the Timesheet First");

  // A new date through the list: six digits.
  pickTheCheckDate(screen);
  EXPECT_EQ(screen->dateBox->text(), "03, 15, 2026");

  clickItem(screen->hoursFileList, QStringLiteral("hours.txt"));
  EXPECT_EQ(screen->hoursPathLabel->text(),
            QString::fromStdString(file("timekeeping")) + QStringLiteral("/hours.txt"));
  prompter_.queueAnswer(Answer::Yes);
  screen->importButton->click();
  EXPECT_TRUE(messages().contains(QStringLiteral("Do you want to import from ") +
                                  screen->exportPathLabel->text() + QStringLiteral("?")));
  EXPECT_TRUE(messages().last().startsWith("There are record(s) that will fail"));
  EXPECT_TRUE(screen->rejectedFrame->isVisibleTo(screen));
  ASSERT_EQ(screen->rejectedList->count(), 1);
  EXPECT_EQ(screen->rejectedList->item(0)->text(),
            "Hours a,77,c,w2,e This hour import line will fail is because  Employee ID 77 is "
            "invalid");
  clickItem(screen->rejectedList, screen->rejectedList->item(0)->text());
  EXPECT_EQ(screen->rejectedTextLabel->text(), screen->rejectedList->item(0)->text());
  EXPECT_TRUE(screen->finalizeButton->isVisibleTo(screen));
  EXPECT_FALSE(screen->exitButton->isVisibleTo(screen));

  screen->finalizeButton->click();
  EXPECT_FALSE(screen->rejectedFrame->isVisibleTo(screen));
  EXPECT_TRUE(screen->exitButton->isVisibleTo(screen));
  const auto batch = timeSheets();
  const auto sheet = batch.findSheet(41, qv::basic::Date{2026, 3, 15});
  ASSERT_TRUE(sheet.has_value());
  const auto lines = batch.regularLines(*sheet);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Reference, QStringLiteral("H41 w1"));
  EXPECT_EQ(lines[0].Amount, 100.0_m);
  EXPECT_EQ(screen->dateList->count(), 2);  // " New Date" and the date now in use

  // Export into the folder on show.
  prompter_.queueAnswer(Answer::Yes);
  screen->exportButton->click();
  QFile employees(QString::fromStdString(file("timekeeping/QvExpEmp.txt")));
  ASSERT_TRUE(employees.open(QIODevice::ReadOnly));
  EXPECT_TRUE(employees.readAll().contains("41,Jo, ,Field,Jo Field,12.5,1.5,2,0,0\r\n"));
  EXPECT_TRUE(exists("timekeeping/QvExpLab.txt"));
  EXPECT_TRUE(exists("timekeeping/QvExpPmt.txt"));

  // Delete the date's sheets, answering No first.
  prompter_.queueAnswer(Answer::No);
  screen->deleteButton->click();
  EXPECT_EQ(messages().last(), "Do you want to delete all group timesheet entries dated 3/15/26?");
  EXPECT_TRUE(batch.findSheet(41, qv::basic::Date{2026, 3, 15}).has_value());
  prompter_.queueAnswer(Answer::Yes);
  screen->deleteButton->click();
  EXPECT_FALSE(batch.findSheet(41, qv::basic::Date{2026, 3, 15}).has_value());

  screen->exitButton->click();
  processDeletes();
  EXPECT_NE(Screens::find<QvPayrollMenu>(), nullptr);
  EXPECT_TRUE(exists("Sample Farm/QvImportExceptions.MDB"));
  EXPECT_FALSE(exists("Sample Farm/NewQvImportExceptions.MDB"));
}

// Hours no figure holds are one more bad line of the review, and an empty file is told.
TEST_F(BatchImportExportTest, HoursTooLargeAreABadLineAndAnEmptyFileIsTold) {
  {
    QFile hours(QString::fromStdString(file("timekeeping/hours.txt")));
    hours.open(QIODevice::WriteOnly);
    hours.write(
        (line({{19, "UnitCode"}}) + "\r\n" +
         line({{1, "a"},
               {2, "41"},
               {3, "c"},
               {4, "w1"},
               {5, "e"},
               {15, "1e308"},
               {26, "Field Work"}}) +
         "\r\n" +
         line({{1, "a"}, {2, "41"}, {3, "c"}, {4, "w2"}, {5, "e"}, {15, "8"}, {26, "Field Work"}}) +
         "\r\n")
            .toLatin1());
    QFile(QString::fromStdString(file("timekeeping/units.txt"))).open(QIODevice::WriteOnly);
  }
  auto* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  pickTheCheckDate(screen);
  clickItem(screen->hoursFileList, QStringLiteral("hours.txt"));
  clickItem(screen->unitsFileList, QStringLiteral("units.txt"));
  prompter_.queueAnswer(Answer::Yes);
  screen->importButton->click();
  EXPECT_TRUE(messages().contains(QStringLiteral("The import file ") +
                                  screen->unitsPathLabel->text() +
                                  QStringLiteral(" is empty: there is nothing to import from it.")))
      << messages().join(u'|').toStdString();
  ASSERT_EQ(screen->rejectedList->count(), 1);
  EXPECT_EQ(screen->rejectedList->item(0)->text(),
            "Hours a,41,c,w1,e This hour import line will fail is because  The hours on an "
            "hourly input are too large");
  screen->finalizeButton->click();
  EXPECT_EQ(referencesOnTheSheet(), std::vector<std::string>{"H41 w2"});
}

// An hours import, then a units import: each reads the files chosen for it alone. The first's
// hours file is no longer chosen once it landed, and a file unchosen by Ctrl and a click, or by
// Ctrl+Space, leaves its path.
TEST_F(BatchImportExportTest, TheHoursAndTheUnitsImportsInTurnEachReadOnlyTheirOwnFile) {
  {
    QFile units(QString::fromStdString(file("timekeeping/units.txt")));
    units.open(QIODevice::WriteOnly);
    units.write(
        (line({{19, "ClientCode"}}) + "\r\n" +
         line(
             {{1, "a"}, {2, "41"}, {3, "c"}, {4, "u1"}, {5, "e"}, {17, "10"}, {26, "Field Work"}}) +
         "\r\n")
            .toLatin1());
  }
  auto* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(shownActive(screen));
  pickTheCheckDate(screen);
  clickItem(screen->hoursFileList, QStringLiteral("hours.txt"));
  prompter_.queueAnswer(Answer::Yes);
  screen->importButton->click();
  ASSERT_EQ(screen->rejectedList->count(), 1);  // employee 77 of the hours file
  screen->finalizeButton->click();
  EXPECT_TRUE(screen->hoursPathLabel->text().isEmpty());
  EXPECT_TRUE(screen->hoursFileList->selectedItems().isEmpty());

  // The units import, appended to the sheet the hours made.
  screen->appendOption->setChecked(true);
  clickItem(screen->unitsFileList, QStringLiteral("units.txt"));
  EXPECT_TRUE(screen->hoursPathLabel->text().isEmpty());
  EXPECT_EQ(screen->unitsPathLabel->text(),
            QString::fromStdString(file("timekeeping")) + QStringLiteral("/units.txt"));
  prompter_.queueAnswer(Answer::Yes);
  screen->importButton->click();
  EXPECT_EQ(screen->rejectedList->count(), 0) << messages().join(u'|').toStdString();
  screen->finalizeButton->click();
  EXPECT_EQ(referencesOnTheSheet(), (std::vector<std::string>{"H41 w1", "U41 u1"}));
  EXPECT_TRUE(screen->unitsPathLabel->text().isEmpty());

  // Chosen and unchosen again: by the keys, then by Ctrl and a click.
  screen->hoursFileList->setFocus();
  QTest::keyClick(screen->hoursFileList, Qt::Key_Down);
  QTest::keyClick(screen->hoursFileList, Qt::Key_Up);
  ASSERT_EQ(screen->hoursFileList->currentItem()->text(), "hours.txt");
  QTest::keyClick(screen->hoursFileList, Qt::Key_Space);
  EXPECT_FALSE(screen->hoursPathLabel->text().isEmpty());
  QTest::keyClick(screen->hoursFileList, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_TRUE(screen->hoursPathLabel->text().isEmpty());
  clickItem(screen->unitsFileList, QStringLiteral("units.txt"));
  ASSERT_FALSE(screen->unitsPathLabel->text().isEmpty());
  const QRect chosen = screen->unitsFileList->visualItemRect(
      screen->unitsFileList->findItems(QStringLiteral("units.txt"), Qt::MatchExactly).first());
  QTest::mouseClick(screen->unitsFileList->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    chosen.center());
  EXPECT_TRUE(screen->unitsFileList->selectedItems().isEmpty());
  EXPECT_TRUE(screen->unitsPathLabel->text().isEmpty());
  screen->importButton->click();
  EXPECT_EQ(messages().last(), "You must first select a path for the import");
  EXPECT_EQ(referencesOnTheSheet().size(), 2u);
}

// A whole import by the keys alone: the folder opened from the one below it ("..", marked by
// Home, space) and again after a visit to a folder in it (typed letters, Enter), the hours file
// chosen, a new check date asked for from the date list, Import, and the review of the line that
// will fail, then Finalize. No list acts on the keys that only browse it.
TEST_F(BatchImportExportTest, AWholeImportByTheKeysAlone) {
  using qv::test::pressKey;
  std::filesystem::create_directory(file("timekeeping/old"));
  QvPayrollImport_Export::setImportExportStartFolder(
      QString::fromStdString(file("timekeeping/old")));
  auto* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(qv::test::activate(screen));
  const QString timekeeping = QString::fromStdString(file("timekeeping"));
  const auto shows = [&](const QString& folder) {
    return screen->exportPathLabel->text() == QDir::toNativeSeparators(folder);
  };
  ASSERT_TRUE(shows(timekeeping + "/old"));
  EXPECT_EQ(screen->hoursFileList->count(), 0);

  // The folders.
  ASSERT_TRUE(qv::test::tabTo(screen->folderList));
  pressKey(Qt::Key_End);
  pressKey(Qt::Key_Home);
  EXPECT_TRUE(shows(timekeeping + "/old"));  // marked, not opened
  ASSERT_EQ(screen->folderList->currentItem()->text(), "..");
  pressKey(Qt::Key_Space);
  EXPECT_TRUE(shows(timekeeping));
  EXPECT_TRUE(screen->folderList->hasFocus());
  qv::test::typeKeys("ol");
  EXPECT_TRUE(shows(timekeeping));
  pressKey(Qt::Key_Return);
  EXPECT_TRUE(shows(timekeeping + "/old"));
  pressKey(Qt::Key_Down);
  pressKey(Qt::Key_Return);
  ASSERT_TRUE(shows(timekeeping));
  ASSERT_EQ(screen->hoursFileList->count(), 1);

  // The hours file.
  ASSERT_TRUE(qv::test::tabTo(screen->hoursFileList));
  pressKey(Qt::Key_Down);
  EXPECT_TRUE(screen->hoursPathLabel->text().isEmpty());  // marked, not chosen
  pressKey(Qt::Key_Return);
  EXPECT_EQ(screen->hoursPathLabel->text(), timekeeping + QStringLiteral("/hours.txt"));
  EXPECT_TRUE(screen->unitsPathLabel->text().isEmpty());

  // The check date: a new one, asked for when " New Date" is chosen by the keys.
  ASSERT_TRUE(qv::test::tabTo(screen->dateBox, true));
  ASSERT_TRUE(screen->dateList->isVisible());
  ASSERT_TRUE(qv::test::tabTo(screen->dateList));
  prompter_.queueText(QStringLiteral("031526"));
  pressKey(Qt::Key_Home);
  EXPECT_EQ(prompter_.pending(), 1u);  // marked, not chosen
  pressKey(Qt::Key_Return);
  EXPECT_EQ(prompter_.pending(), 0u);
  EXPECT_EQ(screen->dateBox->text(), "03, 15, 2026");
  EXPECT_FALSE(screen->dateList->isVisible());
  ASSERT_TRUE(screen->importButton->hasFocus());

  // Import, and the review.
  prompter_.queueAnswer(Answer::Yes);
  pressKey(Qt::Key_Space);
  EXPECT_TRUE(messages().contains(QStringLiteral("Do you want to import from ") +
                                  QDir::toNativeSeparators(timekeeping) + QStringLiteral("?")));
  EXPECT_TRUE(messages().last().startsWith("There are record(s) that will fail"));
  ASSERT_TRUE(screen->rejectedFrame->isVisible());
  ASSERT_EQ(screen->rejectedList->count(), 1);
  ASSERT_TRUE(qv::test::tabTo(screen->rejectedList));
  pressKey(Qt::Key_Home);
  EXPECT_TRUE(screen->rejectedTextLabel->text().isEmpty());  // marked, not chosen
  pressKey(Qt::Key_Return);
  EXPECT_EQ(screen->rejectedTextLabel->text(), screen->rejectedList->item(0)->text());
  pressKey(Qt::Key_F, Qt::AltModifier);
  EXPECT_FALSE(screen->rejectedFrame->isVisible());
  EXPECT_TRUE(screen->exitButton->isVisible());
  EXPECT_EQ(referencesOnTheSheet(), std::vector<std::string>{"H41 w1"});
}

// A click opens a folder at once, and a double click one folder alone.
TEST_F(BatchImportExportTest, AClickOpensAFolderAndADoubleClickOnlyOne) {
  std::filesystem::create_directories(file("timekeeping/old/older"));
  auto* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(qv::test::activate(screen));
  const QString timekeeping = QString::fromStdString(file("timekeeping"));
  QListWidget* folders = screen->folderList;
  const auto at = [folders](const char* name) {
    const auto found = folders->findItems(QString::fromLatin1(name), Qt::MatchExactly);
    EXPECT_EQ(found.size(), 1) << name;
    return found.isEmpty() ? QPoint() : folders->visualItemRect(found.first()).center();
  };
  QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, at("old"));
  EXPECT_EQ(screen->exportPathLabel->text(), QDir::toNativeSeparators(timekeeping + "/old"));
  QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, at(".."));
  ASSERT_EQ(screen->exportPathLabel->text(), QDir::toNativeSeparators(timekeeping));
  // "old" is the second entry; in it, "older" is the second too.
  QWindow* window = screen->windowHandle();
  ASSERT_NE(window, nullptr);
  QTest::mouseDClick(window, Qt::LeftButton, {}, folders->viewport()->mapTo(screen, at("old")));
  EXPECT_EQ(screen->exportPathLabel->text(), QDir::toNativeSeparators(timekeeping + "/old"));
}

// The review laid over the pickers: on either display its labels stand apart, each with its
// whole text, and nothing on the page is cut or covered.
TEST_F(BatchImportExportTest, TheReviewsLabelsStandApartWithTheirWholeTexts) {
  for (const qv::test::DisplaySize& display : qv::test::kDisplays) {
    SCOPED_TRACE(qv::test::displayName(display));
    const qv::test::ScopedDisplay room(display.width, display.height);
    auto* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    qv::test::showOnDisplay(*screen);
    pickTheCheckDate(screen);
    clickItem(screen->hoursFileList, QStringLiteral("hours.txt"));
    prompter_.queueAnswer(Answer::Yes);
    screen->importButton->click();
    ASSERT_TRUE(screen->rejectedFrame->isVisible());
    clickItem(screen->rejectedList, screen->rejectedList->item(0)->text());
    qv::test::settle();
    qv::test::keepPicture(*screen, "ImportReview", display);
    // The labels a user reads on the page: the frame's two and the three paths with their
    // captions, each apart from every other.
    std::vector<const QLabel*> shown;
    for (const QLabel* label : screen->findChildren<QLabel*>())
      if (label->isVisible() && !label->text().isEmpty()) shown.push_back(label);
    ASSERT_GE(shown.size(), 4u);
    for (std::size_t i = 0; i < shown.size(); ++i)
      for (std::size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(
            qv::test::placeIn(shown[i], *screen).intersects(qv::test::placeIn(shown[j], *screen)))
            << shown[i]->objectName().toStdString() << " and "
            << shown[j]->objectName().toStdString();
    // Nothing else shows through the frame, and no text is cut.
    EXPECT_EQ(qv::test::layoutFaults(*screen).join('\n').toStdString(), "");
    Screens::reset();
    processDeletes();
  }
}

// A file made by a spreadsheet on Linux is UTF-8, with or without a byte-order mark; one of an
// older Windows program Latin-1: the screen reads each as it is written, so "Café" shows as
// "Café" in the review and is stored so on the sheet; a plain ASCII file reads as before.
TEST_F(BatchImportExportTest, AFilesTextIsReadAsUtf8WhenItIsUtf8AndAsLatin1Otherwise) {
  const QString cafe = QStringLiteral("Caf\u00e9");
  const struct {
    const char* name;
    QByteArray bom, word;
    QString shown;
  } files[] = {
      {"UTF-8", "", "Caf\xC3\xA9", cafe},
      {"UTF-8 after its byte-order mark", "\xEF\xBB\xBF", "Caf\xC3\xA9", cafe},
      {"Latin-1", "", "Caf\xE9", cafe},
      {"ASCII", "", "Cafe", QStringLiteral("Cafe")},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    {
      // The word is the good line's reference and the first field of the line refused.
      QFile hours(QString::fromStdString(file("timekeeping/hours.txt")));
      ASSERT_TRUE(hours.open(QIODevice::WriteOnly));
      hours.write(f.bom + line({{19, "UnitCode"}}).toLatin1() + "\r\n" +
                  line({{2, "41"}, {4, "REF"}, {15, "8"}, {26, "Field Work"}})
                      .toLatin1()
                      .replace("REF", f.word) +
                  "\r\n" +
                  line({{1, "FIRST"}, {2, "77"}, {4, "w2"}, {15, "8"}, {26, "Field Work"}})
                      .toLatin1()
                      .replace("FIRST", f.word) +
                  "\r\n");
    }
    Screens::reset();
    processDeletes();
    auto* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    pickTheCheckDate(screen);
    clickItem(screen->hoursFileList, QStringLiteral("hours.txt"));
    prompter_.queueAnswer(Answer::Yes);
    screen->importButton->click();
    ASSERT_EQ(screen->rejectedList->count(), 1) << messages().join(u'|').toStdString();
    EXPECT_EQ(screen->rejectedList->item(0)->text().toStdString(),
              ("Hours " + f.shown +
               ",77,,w2, This hour import line will fail is because  Employee ID 77 is invalid")
                  .toStdString());
    screen->finalizeButton->click();
    ASSERT_EQ(referencesOnTheSheet(), std::vector<std::string>{("H41 " + f.shown).toStdString()});
    prompter_.queueAnswer(Answer::Yes);
    screen->deleteButton->click();
    ASSERT_FALSE(timeSheets().findSheet(41, qv::basic::Date{2026, 3, 15}).has_value());
  }
}

TEST_F(BatchImportExportTest, ADateOutsideTheBusinessYearAnsweredNoEmptiesTheBox) {
  auto* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  prompter_.queueText(QStringLiteral("123125"));
  prompter_.queueAnswer(Answer::No);
  screen->dateList->setCurrentRow(0);
  emit screen->dateList->itemClicked(screen->dateList->item(0));
  ASSERT_FALSE(messages().isEmpty());
  EXPECT_EQ(messages().last(),
            "The Date you have entered is before 01, 01, 2026\rDo you want to use this date ?");
  EXPECT_EQ(screen->dateBox->text(), QString());
  // The first day of the year asks nothing.
  const auto before = messages().size();
  screen->dateBox->setText(QStringLiteral("01, 01, 2026"));
  EXPECT_EQ(messages().size(), before);
}

// A database step failing in the import, the finalize or the delete: the screen tells the
// failure, nothing of that save is kept, and the screen is back at rest for the next try.
TEST_F(BatchImportExportTest, AFailedStepIsToldAndTheScreenGoesOn) {
  using qv::db::StepFault;
  auto* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  pickTheCheckDate(screen);
  clickItem(screen->hoursFileList, QStringLiteral("hours.txt"));
  auto failed = [&] {
    return open("Sample Farm/QvImportExceptions.MDB")
        ->openRecordset("Select Count(*) from FailedRecords")
        ->field(0)
        .toInt();
  };
  auto atRest = [&] {
    EXPECT_TRUE(screen->importButton->isVisibleTo(screen));
    EXPECT_TRUE(screen->deleteButton->isVisibleTo(screen));
    EXPECT_TRUE(screen->exitButton->isVisibleTo(screen));
    EXPECT_FALSE(screen->finalizeButton->isVisibleTo(screen));
  };
  auto toldFailure = [&] {
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().last().startsWith(QStringLiteral("Run-time error '3000':\r\r")))
        << messages().last().toStdString();
  };
  const qv::basic::Date date{2026, 3, 15};
  const auto batch = timeSheets();

  // The import: its third step fails, after the staging tables began to empty.
  prompter_.queueAnswer(Answer::Yes);
  StepFault::failStep(3);
  screen->importButton->click();
  StepFault::disarm();
  toldFailure();
  atRest();
  EXPECT_EQ(failed(), 0);
  EXPECT_EQ(screen->rejectedList->count(), 0);

  // Again, through; then the finalize fails at the staged line, after the new sheet's header.
  prompter_.clear();
  prompter_.queueAnswer(Answer::Yes);
  screen->importButton->click();
  EXPECT_EQ(failed(), 1);
  StepFault::failStep(11);
  screen->finalizeButton->click();
  StepFault::disarm();
  toldFailure();
  atRest();
  EXPECT_FALSE(batch.findSheet(41, date).has_value());

  // Imported and finalized again: the sheet is there; its delete fails, then goes through.
  prompter_.clear();
  prompter_.queueAnswer(Answer::Yes);
  screen->importButton->click();
  screen->finalizeButton->click();
  ASSERT_TRUE(batch.findSheet(41, date).has_value());
  screen->dateBox->setText(QStringLiteral("03, 15, 2026"));
  prompter_.clear();
  prompter_.queueAnswer(Answer::Yes);
  StepFault::failStep(4);
  screen->deleteButton->click();
  StepFault::disarm();
  toldFailure();
  atRest();
  EXPECT_TRUE(batch.findSheet(41, date).has_value());
  prompter_.queueAnswer(Answer::Yes);
  screen->deleteButton->click();
  EXPECT_FALSE(batch.findSheet(41, date).has_value());
}

}  // namespace
