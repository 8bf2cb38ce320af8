// The real main window on Qt's offscreen platform: its controls, the page
// change, the close query, the settings files and the command wrapper.
#include "WindowFixture.h"
#include "app/PreviewImage.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <fstream>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

// Reads the whole file into one string; if the file cannot be opened the stream yields nothing, so
// the result is empty and the later find checks fail instead of throwing.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary ofstream truncates the file, writes the text and closes at the end of the
// statement, so the window reads complete contents afterwards.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// Clicks a page's tab as a user does.
void ClickTab(TfrmMain& window, int index)
{
    // Clicks the centre of the tab's rectangle with a real mouse event, so the window sees a
    // user's page change; the tests use this to tell it apart from BringPageToFront, which does
    // not clear the status text.
    QTabBar* bar = Find<QTabWidget>(window, "pgcM")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// Controls that must be disabled while neither page has a file open; the startup test checks each
// one by name.
const char* const kPageControls[] = {
    "cboUNIT_No",      "rdgUNIT",         "btnUNIT_SaveBmp", "btnUNIT_SavePal", "btnUNIT_LoadBmp",
    "btnUNIT_LoadPal", "btnUNIT_Save",    "cboWLDF_No",      "rdgWLDF",         "btnWLDF_SaveBmp",
    "btnWLDF_SavePal", "btnWLDF_LoadBmp", "btnWLDF_LoadPal", "btnWLDF_Save",    "btnWLDF_SaveW4",
};

} // namespace

// A page with a file open, as the page editor shows it, with the marker given.
TPageView Marked(TPageMarker marker)
{
    // Sets only the file, marker and enabled flag; characters, character and palette keep their
    // defaults unless a test sets them.
    TPageView view;
    view.File = "/games/WLDFACE.BIN";
    view.Marker = marker;
    view.Enabled = true;
    return view;
}

class TfrmMainTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithBothPagesEmptyAndOnlyTheMenuWorking()
    {
        TempFolder folder;
        // A fresh folder has no settings files, so the window starts from its defaults.
        auto window = NewWindow(folder);
        QCOMPARE(window->windowTitle(), QStringLiteral("VXR UNIT/WLDFACE"));
        QCOMPARE(Find<QTabWidget>(*window, "pgcM")->currentWidget()->objectName(), QStringLiteral("tabUNIT"));
        // The control's name is the failure message, so a failure says which control was still
        // enabled.
        for (const char* name : kPageControls)
            QVERIFY2(!Find<QWidget>(*window, name)->isEnabled(), name);
        for (TPage page : {TPage::UNIT, TPage::WLDF}) {
            QCOMPARE(window->PageMarker(page), TPageMarker::NoFile);
            // Minus one means no radio item and no combo item is chosen.
            QCOMPARE(window->ChosenRadioItem(page), -1);
            QCOMPARE(window->ChosenComboItem(page), -1);
        }
        QCOMPARE(Find<QLabel>(*window, "lblUNIT_FName")->text(), QStringLiteral("未選択"));
        QCOMPARE(Find<QLabel>(*window, "lblWLDF_FName")->text(), QStringLiteral("未選択"));
        // An empty page has no tab icon; markersShowTheTabImages shows that a page with a file
        // gets one.
        QVERIFY(Find<QTabWidget>(*window, "pgcM")->tabIcon(0).isNull());
        QVERIFY(!Find<TPreviewImage>(*window, "imgUNIT")->HasPicture());
        QCOMPARE(Find<QComboBox>(*window, "cboUNIT_No")->count(), 0);
        QCOMPARE(QString::fromStdString(window->StatusText()), QString());
    }

    void controlsSitWhereTheFormPutsThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        // The name is both the row's tag and the object name looked up; the caption is decoded as
        // UTF-8 so non-Latin text compares correctly.
        const auto row = [](const char* name, QRect geometry, const char* caption) {
            QTest::newRow(name) << QString::fromLatin1(name) << geometry << QString::fromUtf8(caption);
        };
        row("pgcM", QRect(0, 8, 537, 321), "");
        row("lblUNIT_FName", QRect(16, 16, 305, 17), "未選択");
        row("cboUNIT_No", QRect(8, 16, 201, 20), "");
        row("rdgUNIT", QRect(232, 56, 105, 89), "Palettes");
        row("grpUNIT_img", QRect(392, 56, 129, 137), "Preview");
        row("imgUNIT", QRect(16, 24, 96, 96), "");
        row("grpUNIT_Com", QRect(8, 200, 513, 81), "Actions");
        row("btnUNIT_SaveBmp", QRect(8, 16, 153, 25), "Save BMP");
        row("btnUNIT_SavePal", QRect(8, 48, 153, 25), "Save Palette (PAL)");
        row("btnUNIT_LoadBmp", QRect(184, 16, 121, 25), "Import BMP...");
        row("btnUNIT_LoadPal", QRect(184, 48, 121, 25), "Import PAL...");
        row("btnUNIT_Save", QRect(408, 16, 99, 25), "Save file");
        row("GroupBox5", QRect(8, 56, 217, 49), "Character");
        row("imgWLDF", QRect(24, 24, 80, 96), "");
        row("btnWLDF_Save", QRect(344, 16, 161, 25), "Save file");
        row("btnWLDF_SaveW4", QRect(344, 48, 161, 25), "Save WLDFACE4.BIN");
    }

    void controlsSitWhereTheFormPutsThem()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        TempFolder folder;
        auto window = NewWindow(folder);
        // Find takes a C string, and the object names are plain ASCII, so Latin-1 keeps them
        // unchanged.
        QWidget* control = Find<QWidget>(*window, name.toLatin1().constData());
        QCOMPARE(control->geometry(), geometry);
        // Only push buttons and group boxes have their caption compared; for labels, combos and
        // the tab widget the caption column is not checked.
        if (auto* button = qobject_cast<QPushButton*>(control))
            QCOMPARE(button->text(), caption);
        if (auto* group = qobject_cast<QGroupBox*>(control))
            QCOMPARE(group->title(), caption);
    }

    // The height is counted as the central widget plus the status bar, 348 in all; equal minimum
    // and maximum sizes mean the window cannot be resized.
    void clientAreaIsFixedAt537By348()
    {
        TempFolder folder;
        auto window = NewWindow(folder);
        const int below = window->centralWidget()->height() + window->statusBar()->height();
        QCOMPARE(window->centralWidget()->width(), 537);
        QCOMPARE(below, 348);
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    }

    void aUserPageChangeClearsTheStatusTextAndBringingToFrontKeepsIt()
    {
        TempFolder folder;
        auto window = NewWindow(folder);
        window->SetStatusText("BIN file (UNIT.BIN) opened");
        // Bringing a page to the front from code switches the tab to index 1 but must leave the
        // status text as it was.
        window->BringPageToFront(TPage::WLDF);
        QCOMPARE(Find<QTabWidget>(*window, "pgcM")->currentIndex(), 1);
        QCOMPARE(window->StatusText(), std::string("BIN file (UNIT.BIN) opened"));
        ClickTab(*window, 0);
        QCOMPARE(Find<QTabWidget>(*window, "pgcM")->currentIndex(), 0);
        QCOMPARE(window->StatusText(), std::string());
    }

    void markersShowTheTabImages()
    {
        TempFolder folder;
        auto window = NewWindow(folder);
        auto* pages = Find<QTabWidget>(*window, "pgcM");
        window->ShowPage(TPage::WLDF, Marked(TPageMarker::Unchanged));
        QVERIFY(!pages->tabIcon(1).isNull());
        // The icon is rendered at 16 x 16 and compared pixel by pixel, since the Changed marker
        // must draw a different image from Unchanged.
        const QImage plain = pages->tabIcon(1).pixmap(16, 16).toImage();
        window->ShowPage(TPage::WLDF, Marked(TPageMarker::Changed));
        QVERIFY(pages->tabIcon(1).pixmap(16, 16).toImage() != plain);
        QCOMPARE(window->PageMarker(TPage::WLDF), TPageMarker::Changed);
        // Only the WLDF page was shown, so the UNIT tab keeps no icon.
        QVERIFY(pages->tabIcon(0).isNull());
    }

    void theCaptionNamesTheFrontPagesFileAndItsChanges()
    {
        TempFolder folder;
        auto window = NewWindow(folder);
        window->ShowPage(TPage::WLDF, Marked(TPageMarker::Changed));
        // While UNIT is in front the title names only the program, even though the WLDF page is
        // changed.
        QCOMPARE(window->windowTitle(), QStringLiteral("VXR UNIT/WLDFACE")); // UNIT.BIN is in front
        window->BringPageToFront(TPage::WLDF);
        // Qt draws the [*] placeholder as an asterisk while the window is marked modified and
        // hides it otherwise, so the title follows the front page's marker.
        QCOMPARE(window->windowTitle(), QStringLiteral("WLDFACE.BIN[*] - VXR UNIT/WLDFACE"));
        QVERIFY(window->isWindowModified());
        window->ShowPage(TPage::WLDF, Marked(TPageMarker::Unchanged));
        QVERIFY(!window->isWindowModified());
    }

    void choosingFromCodeRunsNoUserHandler()
    {
        TempFolder folder;
        auto window = NewWindow(folder);
        int runs = 0;
        auto* unitNoChange = window->findChild<QAction*>(QStringLiteral("actUNIT_NoChange"));
        auto* unitSelect = window->findChild<QAction*>(QStringLiteral("actUNIT_SelectBmp"));
        // These actions stand for the user's choice of a character and a palette; counting their
        // triggers shows whether ShowPage's own selection fired them.
        connect(unitNoChange, &QAction::triggered, [&] { ++runs; });
        connect(unitSelect, &QAction::triggered, [&] { ++runs; });
        TPageView view = Marked(TPageMarker::Unchanged);
        view.Characters = {"00", "01"};
        view.Character = 1;
        view.Palette = 2;
        window->ShowPage(TPage::UNIT, view);
        QCOMPARE(Find<QComboBox>(*window, "cboUNIT_No")->currentIndex(), 1);
        // Palette 2 from the view checks the radio item with index 2.
        QVERIFY(Find<QRadioButton>(*window, "rdgUNIT_Item2")->isChecked());
        QCOMPARE(runs, 0);
    }

    void closeQueryAsksForUnitThenWldfaceAndClosesAfterDontSave()
    {
        WindowFixture s;
        auto& window = s.window;
        // Each page opened and changed: a palette dropped on the page in front.
        for (const std::string& bin : {s.unitBin, s.wldfBin})
            s.window->DropFiles({bin, s.OffStepPalette()});
        ModalScript script;
        // Answers are used in order: the first Discard answers the UNIT box and the second the
        // WLDFACE box; close() returns true only after both.
        script.Box(QMessageBox::Discard);
        script.Box(QMessageBox::Discard);
        QVERIFY(window->close());
        QCOMPARE(script.shown, QStringList({QStringLiteral("warning:UNIT.BIN has changed.\nDo you want to save?"),
                                            QStringLiteral("warning:WLDFACE.BIN file is changed.\nDo you want to save?")}));
        QCOMPARE(window->StatusText(), std::string("BIN file was not saved."));
    }

    void closingUnchangedPagesAsksNothing()
    {
        WindowFixture s;
        auto& window = s.window;
        s.window->DropFiles({s.unitBin});
        ModalScript script;
        QVERIFY(window->close());
        // Waiting 20 ms gives the script's 5 ms timer several turns, so a box shown after close
        // would be recorded as unanswered.
        QTest::qWait(20);
        QVERIFY(script.shown.isEmpty());
    }

    void settingsAreReadAtStartAndWrittenAtExitKeepingWhatElseTheyHold()
    {
        TempFolder folder;
        WriteText(folder / "VXRTools.ini",
                  "; shared with other tools\n[OTHER_TOOL]\nKEY=kept\n[USER_DATA]\nWORK_ORG_DIR=/games/\nEXTRA=1\n");
        // MAIN_TOP is not a number, so the top falls back to 0 while the valid MAIN_LEFT of 40 is
        // used: the window starts at (40, 0).
        WriteText(folder / "QUILMOTE.ini", "[WINDOW]\nMAIN_TOP=abc\nMAIN_LEFT=40\n");
        {
            auto window = NewWindow(folder);
            QCOMPARE(window->Status().WorkOrgDir, std::string("/games/"));
            QCOMPARE(window->Status().WorkUserDir, std::string());
            // The application path is the settings folder with a trailing slash.
            QCOMPARE(window->Status().AppPath, folder.Path().string() + "/");
            QCOMPARE(window->pos(), QPoint(40, 0));
            window->move(30, 50);
            // Closing and leaving the block destroys the window, and by then both files must be
            // rewritten with the new position.
            window->close();
        }
        const std::string tools = ReadText(folder / "VXRTools.ini");
        QVERIFY2(tools.find("; shared with other tools") != std::string::npos, tools.c_str());
        QVERIFY(tools.find("[OTHER_TOOL]\nKEY=kept") != std::string::npos);
        QVERIFY(tools.find("EXTRA=1") != std::string::npos);
        QVERIFY(tools.find("WORK_ORG_DIR=/games/") != std::string::npos);
        // WORK_USER_DIR was absent from the file and is written back empty.
        QVERIFY(tools.find("WORK_USER_DIR=\n") != std::string::npos);
        const std::string window = ReadText(folder / "QUILMOTE.ini");
        QVERIFY2(window.find("MAIN_TOP=50") != std::string::npos, window.c_str());
        QVERIFY(window.find("MAIN_LEFT=30") != std::string::npos);
    }

    void settingsFilesAreCreatedWhenAbsent()
    {
        TempFolder folder;
        {
            auto window = NewWindow(folder);
            // With no settings files the window opens at (0, 0) and creates both files with their
            // sections.
            QCOMPARE(window->pos(), QPoint(0, 0));
        }
        QVERIFY(ReadText(folder / "VXRTools.ini").find("[USER_DATA]") != std::string::npos);
        QVERIFY(ReadText(folder / "QUILMOTE.ini").find("MAIN_TOP=") != std::string::npos);
    }

    void aSettingsFileThatCannotBeWrittenShowsItsErrorAndTheRestIsSkipped()
    {
        TempFolder folder;
        // A directory with the settings file's name cannot be read or replaced, so the first
        // settings file fails.
        std::filesystem::create_directory(folder / "VXRTools.ini"); // cannot be read nor replaced
        ModalScript script;
        // The box is queued before the window is built, since the error may be shown while the
        // window is created or destroyed inside the block.
        script.Box(QMessageBox::Ok);
        {
            auto window = NewWindow(folder);
        }
        QCOMPARE(script.shown.size(), 1);
        QVERIFY2(script.shown[0].startsWith(QStringLiteral("error:")), qPrintable(script.shown[0]));
        QVERIFY(script.shown[0].contains(QStringLiteral("VXRTools.ini")));
        // QUILMOTE.ini is never created, showing that the settings work after the failing file is
        // skipped.
        QVERIFY(!std::filesystem::exists(folder / "QUILMOTE.ini"));
    }

    // A settings file the window may not rewrite is left byte for byte as it
    // was, the window starts from the defaults, and one box at exit says why:
    // a file that is not INI text (random bytes), and a link that leads to a
    // file of another user (a stand-in for a system file; needs root).
    void settingsFilesTheWindowMayNotRewriteAreLeftAloneWithOneWarning_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("reason");
        QTest::newRow("garbage tools") << QStringLiteral("VXRTools.ini") << false << QStringLiteral("not INI text");
        QTest::newRow("garbage window") << QStringLiteral("QUILMOTE.ini") << false << QStringLiteral("not INI text");
        QTest::newRow("link to another user's file")
            << QStringLiteral("VXRTools.ini") << true << QStringLiteral("a link to a file of another user");
    }

    void settingsFilesTheWindowMayNotRewriteAreLeftAloneWithOneWarning()
    {
        QFETCH(QString, file);
        QFETCH(bool, link);
        QFETCH(QString, reason);
        // Giving a file to another user needs root, so the link row is skipped for other users.
        if (link && ::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        TempFolder folder;
        std::string bytes(4096, '\0');
        std::mt19937 random(19);
        // A generator with a fixed seed writes the same 4096 bytes on each run.
        for (char& byte : bytes)
            byte = char(random());
        if (link)
            bytes = "[USER_DATA]\nWORK_ORG_DIR=/not/yours/\n";
        // The file checked afterwards: the link's target for the link row, otherwise the settings
        // file itself.
        const std::string held = link ? folder / "other.ini" : folder / file.toStdString();
        WriteText(held, bytes);
        if (link) {
            ::chown(held.c_str(), 65534, 65534);
            std::filesystem::create_symlink(held, folder / file.toStdString());
        }
        ModalScript script;
        script.Box(QMessageBox::Ok);
        {
            auto window = NewWindow(folder);
            QCOMPARE(window->pos(), QPoint(0, 0));
        }
        // The held file must be unchanged byte for byte after the window has started and closed.
        QCOMPARE(ReadText(held), bytes);
        QCOMPARE(script.shown.size(), 1);
        QVERIFY2(script.shown[0].contains(file) && script.shown[0].contains(reason), qPrintable(script.shown[0]));
    }

    void anErrorEndsItsCommandInAnErrorBoxAndTheWindowGoesOn()
    {
        TempFolder folder;
        auto window = NewWindow(folder);
        ModalScript script;
        script.Box(QMessageBox::Ok);
        window->SetStatusText("before");
        // RunCommand catches what the command throws and shows its message in an error box, which
        // the script answers with OK.
        window->RunCommand([&] {
            throw std::runtime_error("Cannot open file \"/nowhere/UNIT.BIN\". No such file or directory");
            window->SetStatusText("after"); // never reached
        });
        QCOMPARE(script.shown,
                 QStringList({QStringLiteral("error:Cannot open file \"/nowhere/UNIT.BIN\". No such file or directory")}));
        // The throw skips the line that sets "after", so the status text stays "before".
        QCOMPARE(window->StatusText(), std::string("before"));
        ClickTab(*window, 1);
        // Clicking a tab afterwards still clears the status text, showing the window goes on
        // responding.
        QCOMPARE(window->StatusText(), std::string());
    }
};

// QTEST_MAIN creates the application and runs each private slot; the moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TfrmMainTest)
#include "TfrmMainTest.moc"
