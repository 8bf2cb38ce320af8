// The window among other programs' files: a FIFO where a file was expected is
// refused at once, and a game file changed on disk by another program is
// neither overwritten nor shown stale without asking.
#include "WindowFixture.h"
#include "support/StuckFifo.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>

#include <sys/stat.h>

namespace {

// Another program replaces the file, as a save through a temporary file does:
// the game file with the first byte changed.
void ChangeOnDisk(const std::string& path)
{
    std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    bytes[0] ^= 0xFF;
    const std::string written = path + ".new";
    WriteWholeFile(written, bytes);
    std::filesystem::rename(written, path);
}

// The user comes back to the window from another program.
void ComeBack()
{
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
}

const QString kReplaceQuestion =
    QStringLiteral("question:UNIT.BIN was changed by another program since it was opened. Replace it?");
const QString kReloadQuestion =
    QStringLiteral("question:UNIT.BIN was changed by another program. Reload it?");

} // namespace

class OutsideFilesTest : public QObject {
    Q_OBJECT

private slots:
    void aFifoIsRefusedAtOnceNamingIt_data()
    {
        QTest::addColumn<QString>("fifo");   // its name in the test folder
        QTest::addColumn<bool>("openFirst"); // UNIT.BIN is open before the FIFO is dropped
        QTest::addColumn<bool>("dropFifo");  // the FIFO is dropped; else UNIT.BIN is
        QTest::newRow("game file") << "pipe.bin" << false << true;
        QTest::newRow("name list") << "hintunit.txt" << false << false;
        QTest::newRow("bitmap") << "pipe.bmp" << true << true;
        QTest::newRow("palette") << "pipe.pal" << true << true;
    }

    void aFifoIsRefusedAtOnceNamingIt()
    {
        QFETCH(QString, fifo);
        QFETCH(bool, openFirst);
        QFETCH(bool, dropFifo);
        WindowFixture s;
        if (openFirst)
            s.window->DropFiles({s.unitBin});
        const StuckFifo stuck(s.folder / fifo.toStdString());
        ModalScript script;
        script.Box(QMessageBox::Ok);
        QElapsedTimer clock;
        clock.start();
        s.window->DropFiles({dropFifo ? stuck.Path() : s.unitBin});
        QTRY_VERIFY(script.Done());
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(script.shown.size(), 1);
        const QString quoted = QLatin1Char('"') + QString::fromStdString(stuck.Path()) + QLatin1Char('"');
        QVERIFY2(script.shown[0].contains(quoted) && script.shown[0].contains(QStringLiteral("FIFO")),
                 qPrintable(script.shown[0]));
    }

    // One script answers every box of a test in turn; a box it has no answer
    // for is recorded as unanswered.
    void saveAsksBeforeReplacingAFileChangedOnDisk()
    {
        WindowFixture s;
        s.window->DropFiles({s.unitBin});
        s.window->DropFiles({s.OffStepPalette()});
        ChangeOnDisk(s.unitBin);
        const std::vector<std::uint8_t> theirs = ReadWholeFile(s.unitBin);
        ModalScript script;

        script.Box(QMessageBox::No);
        s.Action("actSaveFile")->trigger();
        QTRY_VERIFY(script.Done());
        QCOMPARE(script.shown, QStringList{kReplaceQuestion});
        QVERIFY(ReadWholeFile(s.unitBin) == theirs);
        QCOMPARE(s.window->StatusText(), std::string("BIN file was not saved."));
        QCOMPARE(s.window->PageMarker(TPage::UNIT), TPageMarker::Changed);

        script.Box(QMessageBox::Yes);
        s.Action("actSaveFile")->trigger();
        QTRY_VERIFY(script.Done());
        QCOMPARE(script.shown, QStringList({kReplaceQuestion, kReplaceQuestion}));
        QVERIFY(ReadWholeFile(s.unitBin) != theirs);
        QCOMPARE(s.window->PageMarker(TPage::UNIT), TPageMarker::Unchanged);

        s.Action("actSaveFile")->trigger(); // the file is the window's own again
        QCOMPARE(script.shown.size(), 2);
        QCOMPARE(s.window->StatusText(), std::string("BIN file (UNIT.BIN) saved"));
    }

    void comingBackOffersToReloadAnUnchangedPage()
    {
        WindowFixture s;
        s.window->DropFiles({s.unitBin});
        ModalScript script;
        ComeBack();
        QCOMPARE(script.shown, QStringList{});

        ChangeOnDisk(s.unitBin);
        script.Box(QMessageBox::No);
        ComeBack();
        QTRY_VERIFY(script.Done());
        QCOMPARE(script.shown, QStringList{kReloadQuestion});
        ComeBack(); // a declined change is not offered again
        QCOMPARE(script.shown, QStringList{kReloadQuestion});

        ChangeOnDisk(s.unitBin);
        const std::vector<std::uint8_t> theirs = ReadWholeFile(s.unitBin);
        script.Box(QMessageBox::Yes);
        s.window->SetStatusText("");
        ComeBack();
        QTRY_VERIFY(script.Done());
        QCOMPARE(script.shown, QStringList({kReloadQuestion, kReloadQuestion}));
        QCOMPARE(s.window->StatusText(), std::string("BIN file (UNIT.BIN) opened"));
        s.Action("actSaveFile")->trigger(); // what was reloaded is saved without asking, unchanged
        QCOMPARE(script.shown.size(), 2);
        QVERIFY(ReadWholeFile(s.unitBin) == theirs);
    }

    void comingBackLeavesAPageWithUnsavedChangesAlone()
    {
        WindowFixture s;
        s.window->DropFiles({s.unitBin});
        s.window->DropFiles({s.OffStepPalette()});
        ChangeOnDisk(s.unitBin);
        ModalScript script;
        ComeBack();
        QCOMPARE(script.shown, QStringList{});
        QCOMPARE(s.window->PageMarker(TPage::UNIT), TPageMarker::Changed);
    }
};

QTEST_MAIN(OutsideFilesTest)
#include "OutsideFilesTest.moc"
