// The editor's whole round trip through the real window: open a game file,
// choose a character, export it, import it back, save. Proves that every
// command reaches its editor operation and that the port shows what it says.
#include "WindowFixture.h"
#include "app/PreviewImage.h"
#include "editors/page/Editors.h"
#include "qvdib/QvDIB.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

class WindowRoundTripTest : public QObject {
    Q_OBJECT

private slots:
    void openingAUnitFileFillsThePageAndShowsCharacterZeroOnce()
    {
        WindowFixture s;
        ModalScript script;
        script.File(QString::fromStdString(s.unitBin));
        // Trigger runs the action; the script answers the modal file dialog with the file given.
        s.Trigger("actUNIT_OpenFile", script);
        // script.shown records each modal that appeared; here there is only the open dialog.
        QCOMPARE(script.shown, QStringList({QStringLiteral("dialog:opdF")}));
        QCOMPARE(s.window->StatusText(), std::string("BIN file (UNIT.BIN) opened"));
        QCOMPARE(s.window->PageMarker(TPage::UNIT), TPageMarker::Unchanged);
        // The list holds 82 characters, named by two-digit hexadecimal numbers starting at "00".
        QCOMPARE(s.Find<QComboBox>("cboUNIT_No")->count(), 82);
        QCOMPARE(s.Find<QComboBox>("cboUNIT_No")->currentText(), QStringLiteral("00"));
        QVERIFY(s.Find<QComboBox>("cboUNIT_No")->isEnabled());
        QVERIFY(s.Find<QPushButton>("btnUNIT_Save")->isEnabled());
        QVERIFY(s.Find<QRadioButton>("rdgUNIT_Item0")->isChecked());
        // Character 00 offers a single palette, so the second radio item is disabled.
        QVERIFY(!s.Find<QRadioButton>("rdgUNIT_Item1")->isEnabled());
        QCOMPARE(s.Find<QLabel>("lblUNIT_FName")->toolTip().toStdString(), s.unitBin);
        auto* preview = s.Find<TPreviewImage>("imgUNIT");
        // Character 00 is 24 x 40, so the preview takes the same box PreviewBounds gives the
        // soldier row.
        QCOMPARE(preview->geometry(), QRect(40, 32, 48, 80));
        // Drawing happens later in the event loop, so QTRY waits for it. A count of 1 shows the
        // preview is drawn once, not once for each control the open fills.
        QTRY_COMPARE(preview->DrawCount(), 1);
        QCOMPARE(preview->Shown().size(), QSize(48, 80));
        // windowTitle keeps Qt's "[*]" placeholder. The marker is shown only while the window is
        // marked modified.
        QCOMPARE(s.window->windowTitle(), QStringLiteral("UNIT.BIN[*] - VXR UNIT/WLDFACE"));
    }

    void choosingALargeCharacterResizesThePreviewAndOffersItsPalettes()
    {
        WindowFixture s;
        ModalScript script;
        script.File(QString::fromStdString(s.unitBin));
        s.Trigger("actUNIT_OpenFile", script);
        auto* preview = s.Find<TPreviewImage>("imgUNIT");
        QTRY_COMPARE(preview->DrawCount(), 1);
        // Character 70 is 48 x 48 and offers three palettes, so the box grows and the third radio
        // item is enabled.
        s.ChooseCharacter("cboUNIT_No", 70);
        QCOMPARE(preview->geometry(), QRect(16, 24, 96, 96));
        QVERIFY(s.Find<QRadioButton>("rdgUNIT_Item2")->isEnabled());
        QTRY_COMPARE(preview->DrawCount(), 2);
        // The picture keeps the character's own size; only the preview doubles it.
        QCOMPARE(preview->Picture()->GetWidth(), 48);
        QTest::mouseClick(s.Find<QRadioButton>("rdgUNIT_Item2"), Qt::LeftButton);
        QCOMPARE(s.window->ChosenRadioItem(TPage::UNIT), 2);
        // Choosing a palette redraws the preview, a third draw after the open and the change of
        // character.
        QTRY_COMPARE(preview->DrawCount(), 3);
    }

    void exportImportAndSaveLeaveTheFileAsItWas()
    {
        WindowFixture s;
        const auto before = ReadWholeFile(s.wldfBin);
        ModalScript script;
        script.File(QString::fromStdString(s.wldfBin));
        s.Trigger("actWLDF_OpenFile", script);
        s.ChooseCharacter("cboWLDF_No", 70);
        // Character 70 is 46 in hexadecimal, and exported names number the first palette 0.
        const QString bmp = QString::fromStdString(s.folder / "WLDFACE-46-0.bmp");
        const QString pal = QString::fromStdString(s.folder / "WLDFACE-46-0.pal");

        // Then hands the next modal to this callback, which checks the proposed name before
        // choosing the path.
        script.Then([&](QWidget* modal) {
            // The save dialog proposes the export's name.
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->selectedFiles().value(0).section('/', -1), QStringLiteral("WLDFACE-46-0.bmp"));
            dialog->selectFile(bmp);
            static_cast<QDialog*>(dialog)->accept();
        });
        s.Click("btnWLDF_SaveBmp", script);
        QCOMPARE(s.window->StatusText(), std::string("Bitmap (WLDFACE-46-0.bmp) saved"));
        script.File(pal);
        s.Click("btnWLDF_SavePal", script);
        QCOMPARE(s.window->StatusText(), std::string("Palette (WLDFACE-46-0.pal) saved"));
        // Exporting only writes other files, so the page stays unchanged.
        QCOMPARE(s.window->PageMarker(TPage::WLDF), TPageMarker::Unchanged);

        script.File(bmp);
        s.Click("btnWLDF_LoadBmp", script);
        QCOMPARE(s.window->StatusText(), std::string("Bitmap (WLDFACE-46-0.bmp) opened"));
        script.File(pal);
        s.Click("btnWLDF_LoadPal", script);
        QCOMPARE(s.window->StatusText(), std::string("Palette (WLDFACE-46-0.pal) opened"));
        // Importing the same picture and palette still marks the page, and the window, as changed.
        QCOMPARE(s.window->PageMarker(TPage::WLDF), TPageMarker::Changed);
        QVERIFY(s.window->isWindowModified());

        s.Click("btnWLDF_Save", script);
        QCOMPARE(s.window->StatusText(), std::string("BIN file (WLDFACE.BIN) saved"));
        QCOMPARE(s.window->PageMarker(TPage::WLDF), TPageMarker::Unchanged);
        // Nothing differs from what was exported, so the save writes back byte for byte what the
        // open read.
        QVERIFY(ReadWholeFile(s.wldfBin) == before);
        // The folder the dialogs used is kept, with a trailing slash.
        QCOMPARE(s.window->Status().WorkUserDir, s.folder.Path().string() + "/");
    }

    void aRefusedImportShowsItsBoxAndChangesNothing()
    {
        WindowFixture s;
        ModalScript script;
        script.File(QString::fromStdString(s.unitBin));
        s.Trigger("actUNIT_OpenFile", script);
        const std::string wrongSize = s.folder / "wrong.bmp";
        {
            // The picture is 4-bit with 16 colours and 24 x 48 pixels, eight rows taller than
            // character 00.
            TQvDIB picture;
            picture.SetPixelFormat(TQvPixelFormat::qvPf4Bit);
            picture.SetPaletteSize(16);
            picture.SetWidth(24);
            picture.SetHeight(48);
            picture.SaveToFile(wrongSize);
        }
        script.File(QString::fromStdString(wrongSize));
        // The file dialog gets the path, and the error box is answered with Ok.
        script.Box(QMessageBox::Ok);
        s.Click("btnUNIT_LoadBmp", script);
        QCOMPARE(script.shown.last(), QStringLiteral("error:\nBitmap has wrong resolution.\nthe picture is 24 x 48 pixels, the character 24 x 40"));
        QCOMPARE(s.window->StatusText(), std::string("Could not load bitmap"));
        QCOMPARE(s.window->PageMarker(TPage::UNIT), TPageMarker::Unchanged);
    }

    void theBitmapImportDialogPreviewsThePictureWithOurReader()
    {
        WindowFixture s;
        ModalScript script;
        script.File(QString::fromStdString(s.unitBin));
        s.Trigger("actUNIT_OpenFile", script);
        const std::string bmp = s.folder / "face.bmp";
        // The picture saved is the one the UNIT page shows, so the pane has a valid BMP to read.
        s.window->Editors().Picture(TPage::UNIT).SaveToFile(bmp);
        bool previewed = false;
        script.Then([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            auto* pane = dialog->findChild<QLabel*>(QStringLiteral("picturePane"));
            QVERIFY(pane != nullptr);
            // Emitting currentChanged does what highlighting the file in the dialog does, so the
            // pane loads the picture.
            emit dialog->currentChanged(QString::fromStdString(bmp));
            previewed = !pane->pixmap().isNull();
            // Rejecting closes the dialog without importing anything.
            dialog->reject();
        });
        s.Click("btnUNIT_LoadBmp", script);
        QVERIFY(previewed);
    }
};

QTEST_MAIN(WindowRoundTripTest)
#include "WindowRoundTripTest.moc"
