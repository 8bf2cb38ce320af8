// The window among other programs' files: a FIFO where a file was expected is
// refused at once.
#include "WindowFixture.h"
#include "support/StuckFifo.h"

#include <QElapsedTimer>
#include <QTest>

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
};

QTEST_MAIN(OutsideFilesTest)
#include "OutsideFilesTest.moc"
