// The workflow beyond the original in the real window: undo and redo, the
// desktop clipboard, dropped files, recent files, the row of palette pictures,
// Ctrl+S and the rounding report.
#include "WindowFixture.h"
#include "app/ClipboardBridge.h"
#include "app/PaletteThumbnails.h"
#include "app/PictureRendering.h"
#include "app/PreviewImage.h"
#include "editors/page/Editors.h"
#include "qvdib/QvDIB.h"

#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

// Collects a 4-bit picture's pixel bytes row by row, so two pictures can be compared without their
// colour tables or any row padding.
std::vector<std::uint8_t> Pixels(const TQvDIB& picture)
{
    TQvDIB copy;
    copy.Assign(&picture);
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < copy.GetHeight(); ++y) {
        const std::uint8_t* row = copy.GetScanLine(y);
        // Two pixels share a byte, so a row takes (width + 1) / 2 bytes: 12 for a width of 24, 13
        // for a width of 25.
        bytes.insert(bytes.end(), row, row + (copy.GetWidth() + 1) / 2);
    }
    return bytes;
}

} // namespace

class WorkflowWindowTest : public QObject {
    Q_OBJECT

private slots:
    void undoAndRedoFollowThePageInFront()
    {
        WindowFixture s;
        s.window->DropFiles({s.unitBin});
        QVERIFY(!s.Action("actUndo")->isEnabled());
        QCOMPARE(s.Action("actUndo")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
        QCOMPARE(s.Action("actRedo")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
        // A dropped palette goes into the page in front, UNIT here. This marks the page changed
        // and gives it a step to undo.
        s.window->DropFiles({s.OffStepPalette()});
        QCOMPARE(s.window->PageMarker(TPage::UNIT), TPageMarker::Changed);
        QVERIFY(s.Action("actUndo")->isEnabled());
        // Undo's state follows the page in front. WLDF has no step, so Undo is disabled even
        // though UNIT has one.
        s.window->BringPageToFront(TPage::WLDF);
        QVERIFY(!s.Action("actUndo")->isEnabled()); // nothing to undo on WLDFACE.BIN
        s.window->BringPageToFront(TPage::UNIT);
        s.Action("actUndo")->trigger();
        // Undo returns the page to its state after the open, so it reads as unchanged again.
        QCOMPARE(s.window->PageMarker(TPage::UNIT), TPageMarker::Unchanged);
        QVERIFY(s.Action("actRedo")->isEnabled());
        s.Action("actRedo")->trigger();
        QCOMPARE(s.window->PageMarker(TPage::UNIT), TPageMarker::Changed);
    }

    // The keys as typed: Ctrl+O opens into the page in front, Ctrl+Y redoes
    // as Ctrl+Shift+Z does.
    void ctrlOOpensIntoThePageInFrontAndCtrlYRedoes()
    {
        WindowFixture s;
        // Key clicks reach the window's shortcuts only once the window is active, so the test
        // waits for that.
        s.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
        s.window->BringPageToFront(TPage::WLDF);
        ModalScript script;
        script.File(QString::fromStdString(s.wldfBin));
        // With WLDF in front, Ctrl+O opens the scripted file into WLDF, and UNIT stays without a
        // file.
        QTest::keyClick(s.window.get(), Qt::Key_O, Qt::ControlModifier);
        // The dialog is shown from the event loop, so the test waits until the script has answered
        // it.
        QTRY_VERIFY(script.Done());
        QCOMPARE(s.window->PageMarker(TPage::WLDF), TPageMarker::Unchanged);
        QCOMPARE(s.window->PageMarker(TPage::UNIT), TPageMarker::NoFile);

        s.window->DropFiles({s.OffStepPalette()});
        QCOMPARE(s.window->PageMarker(TPage::WLDF), TPageMarker::Changed);
        s.window->activateWindow(); // as after the dialog closes on a desktop
        QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
        // Ctrl+Z undoes and Ctrl+Y redoes. Then Ctrl+Z and Ctrl+Shift+Z undo and redo once more,
        // so the page ends changed.
        QTest::keyClick(s.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(s.window->PageMarker(TPage::WLDF), TPageMarker::Unchanged);
        QTest::keyClick(s.window.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(s.window->PageMarker(TPage::WLDF), TPageMarker::Changed);
        QTest::keyClick(s.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(s.window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(s.window->PageMarker(TPage::WLDF), TPageMarker::Changed);
    }

    void ctrlSSavesThePageInFront()
    {
        WindowFixture s;
        s.window->DropFiles({s.wldfBin});
        s.window->DropFiles({s.OffStepPalette()});
        // The action uses the platform's standard Save key.
        QCOMPARE(s.Action("actSaveFile")->shortcut(), QKeySequence(QKeySequence::Save));
        // Triggering saves the page in front, WLDF here, and clears its change marker.
        s.Action("actSaveFile")->trigger();
        QCOMPARE(s.window->StatusText(), std::string("BIN file (WLDFACE.BIN) saved"));
        QCOMPARE(s.window->PageMarker(TPage::WLDF), TPageMarker::Unchanged);
    }

    void theRoundingReportSaysWhatTheGameStepsChanged()
    {
        WindowFixture s;
        s.window->DropFiles({s.unitBin});
        s.window->DropFiles({s.OffStepPalette()});
        const QString report = QString::fromStdString(s.window->RoundingReport());
        // The palette's colours lie off the game's steps, and the report names the most any colour
        // moved. qPrintable prints the whole report if the check fails.
        QVERIFY2(report.contains(QStringLiteral("colours rounded, at most 7")), qPrintable(report));
    }

    // After an open the character list has the focus, so that the arrow keys
    // walk through the characters at once, each shown as it is reached.
    void anOpenedFileLeavesTheArrowKeysToItsCharacterList()
    {
        WindowFixture s;
        s.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
        s.window->DropFiles({s.unitBin});
        auto* list = s.Find<QComboBox>("cboUNIT_No");
        // Focus moves only after the open returns, so QTRY waits for it.
        QTRY_COMPARE(QApplication::focusWidget(), list);
        const QImage first = s.Find<TPreviewImage>("imgUNIT")->Shown();
        // Down moves the list to character 1, and the window's chosen item follows.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(list->currentIndex(), 1);
        QCOMPARE(s.window->ChosenComboItem(TPage::UNIT), 1);
        // The new character is drawn later, so the image differs only after the event loop has
        // run.
        QTRY_VERIFY(s.Find<TPreviewImage>("imgUNIT")->Shown() != first);
    }

    void droppedFilesOpenOnTheirPageOrImportIntoTheFrontPage()
    {
        WindowFixture s;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(s.wldfBin))});
        // A drop reaches the widget that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The enter event must be accepted first, or the drop reaches no widget.
        QCoreApplication::sendEvent(s.window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // A dropped WLDFACE.BIN opens on its own page.
        QCoreApplication::sendEvent(s.window.get(), &drop);
        QCOMPARE(QString::fromStdString(s.window->StatusText()), QStringLiteral("BIN file (WLDFACE.BIN) opened"));
        QCOMPARE(s.window->PageMarker(TPage::WLDF), TPageMarker::Unchanged);

        const std::string other = s.folder / "notes.txt";
        // A two-byte file is refused by its size, and the box names the size of each game file.
        WriteWholeFile(other, {'h', 'i'});
        ModalScript script;
        script.Box(QMessageBox::Ok);
        s.window->DropFiles({other});
        QTRY_VERIFY(script.Done());
        QCOMPARE(script.shown, QStringList({QStringLiteral(
            "error:\nFile size incorrect.\nthe file has 2 bytes; a UNIT.BIN has 65,536, a WLDFACE.BIN 131,072")}));
        // The refusal leaves the open WLDF page unchanged.
        QCOMPARE(s.window->PageMarker(TPage::WLDF), TPageMarker::Unchanged);
    }

    // The character on screen saved with its colour table the other way round:
    // the same colours, every index another.
    void aResortedPictureAsksWithYesNoAndCancel()
    {
        WindowFixture s;
        s.window->DropFiles({s.unitBin});
        TQvDIB resorted;
        resorted.Assign(&s.window->Editors().Picture(TPage::UNIT));
        TQvDIB shown;
        shown.Assign(&resorted);
        // Colour i takes colour 15 - i, which reverses the table.
        for (int i = 0; i < 16; ++i)
            resorted.SetColors(i, shown.GetColors(15 - i));
        // Inverting a byte turns the 4-bit index n in each half into 15 - n. For example, 0x3A
        // becomes 0xC5 (3 to 12, 10 to 5), so each pixel keeps its colour under the reversed
        // table.
        for (int y = 0; y < resorted.GetHeight(); ++y)
            for (int x = 0; x < (resorted.GetWidth() + 1) / 2; ++x)
                resorted.GetScanLine(y)[x] = std::uint8_t(~shown.GetScanLine(y)[x]);
        const std::string path = s.folder / "resorted.bmp";
        resorted.SaveToFile(path);
        // These are the pixel bytes shown before any import, for comparison after the renumbering.
        const std::vector<std::uint8_t> before = Pixels(s.window->Editors().Picture(TPage::UNIT));
        const QString question = QStringLiteral("question:The picture's 16 colours are Palette 1's in another order.\n"
                                                "Keep the palette's order and renumber the pixels?");

        ModalScript script;
        // Cancel must import nothing, so the page stays unchanged.
        script.Box(QMessageBox::Cancel);
        s.window->DropFiles({path});
        QTRY_VERIFY(script.Done());
        QCOMPARE(script.shown, QStringList({question}));
        QCOMPARE(s.window->PageMarker(TPage::UNIT), TPageMarker::Unchanged);

        // Yes keeps Palette 1's order and renumbers the pixels, so the pixel bytes come back
        // exactly as they were.
        script.Box(QMessageBox::Yes);
        s.window->DropFiles({path});
        QTRY_VERIFY(script.Done());
        const std::string status = s.window->StatusText();
        QVERIFY2(status.starts_with("Bitmap (resorted.bmp) opened, pixels renumbered to Palette 1's order"), status.c_str());
        QCOMPARE(Pixels(s.window->Editors().Picture(TPage::UNIT)), before); // twins keep their own index too
    }

    void theTransparentIndexChoiceIsKeptInTheSettings()
    {
        WindowFixture s;
        QAction* choice = s.Action("actTransparentIndex0");
        // The menu item can be checked and starts unchecked.
        QVERIFY(choice->isCheckable());
        QVERIFY(!choice->isChecked());
        choice->trigger();
        QVERIFY(s.window->Status().TransparentIndex0);
        // Destroying the window and starting a new one reads the settings the first window wrote.
        s.window.reset();
        s.Start();
        QVERIFY(s.Action("actTransparentIndex0")->isChecked());
        QVERIFY(s.window->Status().TransparentIndex0);
    }

    void recentFilesReopenAndSurviveARestart()
    {
        WindowFixture s;
        s.window->DropFiles({s.unitBin});
        s.window->DropFiles({s.wldfBin});
        // The most recent file comes first; WLDF was dropped last.
        QCOMPARE(s.window->RecentFiles().Paths(), (std::vector<std::string>{s.wldfBin, s.unitBin}));
        s.window.reset();
        s.Start();
        QCOMPARE(s.window->RecentFiles().Paths(), (std::vector<std::string>{s.wldfBin, s.unitBin}));
        // After the restart the menu is built from the stored list.
        const QList<QAction*> items = s.Find<QMenu>("mnuRecent")->actions();
        QVERIFY(items.size() >= 2);
        // items[1] is UNIT.BIN, second in the list, and its text ends with the full path.
        QVERIFY(items[1]->text().endsWith(QString::fromStdString(s.unitBin)));
        items[1]->trigger();
        QCOMPARE(s.window->StatusText(), std::string("BIN file (UNIT.BIN) opened"));
    }

    void clickingAPalettePictureChoosesThatPalette()
    {
        WindowFixture s;
        s.window->DropFiles({s.unitBin});
        auto* row = s.Find<TPaletteThumbnails>("thbUNIT_All");
        // Character 00 offers one palette, so the row holds one picture; character 70 offers
        // three.
        QCOMPARE(row->Count(), 1);
        s.ChooseCharacter("cboUNIT_No", 70);
        QCOMPARE(row->Count(), 3);
        QCOMPARE(row->Chosen(), 0);
        const int draws = s.Find<TPreviewImage>("imgUNIT")->DrawCount();
        // Clicking the centre of the third cell chooses palette 2, just as its radio item would.
        QTest::mouseClick(row, Qt::LeftButton, {}, row->CellRect(2).center());
        QCOMPARE(s.window->ChosenRadioItem(TPage::UNIT), 2);
        QCOMPARE(row->Chosen(), 2);
        // The choice redraws the preview, so the count passes the value taken before the click.
        QTRY_VERIFY(s.Find<TPreviewImage>("imgUNIT")->DrawCount() > draws);
    }

    void aCopiedPictureOffersThreeFormatsAndPastesBackIntoAnotherCharacter()
    {
        WindowFixture s;
        s.window->DropFiles({s.unitBin});
        s.Action("actCopyPicture")->trigger();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data != nullptr);
        const QByteArray dib = data->data(QString::fromLatin1(kPackedDibMimeType));
        // 40 + 64 + 480 = 584 bytes. A row of 24 four-bit pixels is 12 bytes, already a multiple
        // of four, so the rows have no padding.
        QCOMPARE(dib.size(), 40 + 16 * 4 + 40 * 12); // header, 16 colours, 40 rows of 12 bytes
        // A packed DIB begins with its header's size, 40, as a little-endian 32-bit number.
        QCOMPARE(dib.left(4), QByteArray("\x28\0\0\0", 4));
        // The BMP form carries a file header, so it starts with "BM".
        QVERIFY(data->data(QStringLiteral("image/bmp")).startsWith("BM"));
        QImage png;
        QVERIFY(png.loadFromData(data->data(QStringLiteral("image/png")), "PNG"));
        QCOMPARE(png.size(), QSize(24, 40));

        const auto copied = Pixels(s.window->Editors().Picture(TPage::UNIT));
        // Character 5 has other pixels, so the paste can be seen to replace them.
        s.ChooseCharacter("cboUNIT_No", 5);
        QVERIFY(Pixels(s.window->Editors().Picture(TPage::UNIT)) != copied);
        s.Action("actPastePicture")->trigger();
        QCOMPARE(s.window->PageMarker(TPage::UNIT), TPageMarker::Changed);
        // The paste puts character 00's pixels into character 5 and marks the page changed.
        QCOMPARE(Pixels(s.window->Editors().Picture(TPage::UNIT)), copied);
    }

    void aTrueColourImageOnTheClipboardIsMatchedToThePalette()
    {
        WindowFixture s;
        s.window->DropFiles({s.unitBin});
        const TQvDIB& shown = s.window->Editors().Picture(TPage::UNIT);
        // Matching a colour gives the lowest index that has it, so the expected bytes use that
        // index even if it is not 5.
        int index = 0; // the lowest index of palette entry 5's colour
        while (shown.GetColors(index) != shown.GetColors(5))
            ++index;
        const TColor colour = shown.GetColors(5);
        // A true-colour image of the character's size, every pixel in that colour.
        QImage image(24, 40, QImage::Format_RGB32);
        image.fill(qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
        QGuiApplication::clipboard()->setImage(image);
        {
            // No box may appear; any modal that does is recorded, and the check below prints it.
            ModalScript unexpected;
            s.Action("actPastePicture")->trigger();
            QVERIFY2(unexpected.shown.isEmpty(), qPrintable(unexpected.shown.join('|').replace('\n', ' ')));
        }
        QCOMPARE(s.window->PageMarker(TPage::UNIT), TPageMarker::Changed);
        // Each byte holds the index in both halves, which is index * 17 (index 5 gives 0x55), over
        // 12 bytes per row and 40 rows.
        QCOMPARE(Pixels(shown), std::vector<std::uint8_t>(12 * 40, std::uint8_t(index * 17)));

        // One pixel outside every palette makes the next paste fail.
        image.setPixel(3, 7, qRgb(1, 2, 250)); // no palette has this colour
        QGuiApplication::clipboard()->setImage(image);
        ModalScript script;
        script.Box(QMessageBox::Ok);
        s.Action("actPastePicture")->trigger();
        QTRY_VERIFY(script.Done());
        // The box names the first pixel with no match by its coordinates.
        QVERIFY2(script.shown.value(0).contains(QStringLiteral("(3, 7)")), qPrintable(script.shown.value(0)));
    }

    void pastingWithoutAPictureSaysSo()
    {
        WindowFixture s;
        s.window->DropFiles({s.unitBin});
        QGuiApplication::clipboard()->setText(QStringLiteral("just text"));
        ModalScript script;
        script.Box(QMessageBox::Ok);
        s.Action("actPastePicture")->trigger();
        QTRY_VERIFY(script.Done());
        QCOMPARE(script.shown, QStringList({QStringLiteral("error:\nThe clipboard holds no picture.")}));
        // The refusal leaves the page unchanged.
        QCOMPARE(s.window->PageMarker(TPage::UNIT), TPageMarker::Unchanged);
    }
};

QTEST_MAIN(WorkflowWindowTest)
#include "WorkflowWindowTest.moc"
