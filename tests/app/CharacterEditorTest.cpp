// The character editor window driven as a user drives it, on the real main
// window: mouse strokes on the canvas at 8x give exactly the pixels expected,
// each is one step of the page's history (undo and redo in either window),
// the main window's preview follows, and the colour editor stores a typed
// colour snapped to the game's steps.
#include "WindowFixture.h"
#include "app/CharacterCanvas.h"
#include "app/ColourEditor.h"
#include "app/PalettePanel.h"
#include "app/PreviewImage.h"
#include "app/TfrmCharacter.h"
#include "editors/art/CharacterArt.h"
#include "editors/page/Editors.h"
#include "editors/page/PageEditor.h"
#include "editors/game/UnitLayout.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

constexpr int kCharacter = 0x46; // 48 x 48, three palettes

// Sends one mouse event at the pixel's centre; a move carries the button held.
void Send(TCharacterCanvas& canvas, QEvent::Type type, TArtPoint pixel, Qt::MouseButton button = Qt::LeftButton,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF at = canvas.CentreOf(pixel);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
    QMouseEvent event(type, at, canvas.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      modifiers);
    QApplication::sendEvent(&canvas, &event);
}

// One press-move-release gesture through the pixels' centres, as a mouse makes it.
void Stroke(TCharacterCanvas& canvas, const std::vector<TArtPoint>& pixels, Qt::MouseButton button = Qt::LeftButton,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    Send(canvas, QEvent::MouseButtonPress, pixels.front(), button, modifiers);
    for (std::size_t i = 1; i < pixels.size(); ++i)
        Send(canvas, QEvent::MouseMove, pixels[i], button, modifiers);
    Send(canvas, QEvent::MouseButtonRelease, pixels.back(), button, modifiers);
}

} // namespace

class CharacterEditorTest : public QObject {
    Q_OBJECT

    // The demo UNIT.BIN open at the character, and its editor.
    struct Editing : WindowFixture {
        TfrmCharacter* editor = nullptr;
        Editing()
        {
            ModalScript script;
            script.File(QString::fromStdString(unitBin));
            Trigger("actUNIT_OpenFile", script);
            ChooseCharacter("cboUNIT_No", kCharacter);
            Action("actEditCharacter")->trigger();
            editor = window->CharacterEditor();
            if (editor == nullptr)
                qFatal("no character editor");
            QVERIFY(QTest::qWaitForWindowExposed(editor));
        }
        TCharacterArt Art() { return ReadCharacterArt(kUnitLayout, window->Editors().PageEditor(TPage::UNIT).Buffer(), kCharacter); }
        TCharacterCanvas& Canvas() { return editor->Canvas(); }
        void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
        {
            QTest::keyClick(&Canvas(), Qt::Key(key), modifiers);
        }
        // The index of a pixel as the main window's preview shows it.
        int PreviewIndex(TArtPoint p)
        {
            TQvDIB& shown = const_cast<TQvDIB&>(*Find<TPreviewImage>("imgUNIT")->Picture());
            const std::uint8_t pair = shown.GetScanLine(p.Y)[p.X / 2];
            return p.X % 2 == 0 ? pair >> 4 : pair & 15;
        }
    };

private slots:
    void opensOnTheChosenCharacterAndFollowsThePage()
    {
        Editing e;
        QCOMPARE(e.editor->Editing().Character(), kCharacter);
        QCOMPARE(e.editor->windowTitle(), QStringLiteral("Character 46, palette 1 - UNIT.BIN"));
        QCOMPARE(e.Canvas().Zoom(), 8);
        QCOMPARE(e.Canvas().size(), QSize(48 * 8, 48 * 8));
        // A palette chosen in the main window shows in the editor, and back.
        QTest::mouseClick(e.Find<QRadioButton>("rdgUNIT_Item2"), Qt::LeftButton);
        QCOMPARE(e.editor->Editing().Slot(), 2);
        QTest::mouseClick(&e.editor->Panel(), Qt::LeftButton, {}, e.editor->Panel().PaletteRect(1).center());
        QCOMPARE(e.window->ChosenRadioItem(TPage::UNIT), 1);
        QVERIFY(e.Find<QRadioButton>("rdgUNIT_Item1")->isChecked());
    }

    void pencilLineRectangleAndFillStrokesGiveExactlyTheirPixels()
    {
        Editing e;
        const TCharacterArt before = e.Art();
        e.Key(Qt::Key_5);
        e.Key(Qt::Key_C, Qt::ShiftModifier);
        QCOMPARE(e.editor->Primary(), 5);
        QCOMPARE(e.editor->Secondary(), 12);

        // While the stroke lasts the main window's preview shows it already;
        // the page's bytes change at the release.
        Send(e.Canvas(), QEvent::MouseButtonPress, {40, 40});
        Send(e.Canvas(), QEvent::MouseMove, {40, 41});
        QCOMPARE(e.PreviewIndex({40, 41}), 5);
        QCOMPARE(e.Art(), before);
        Send(e.Canvas(), QEvent::MouseButtonRelease, {40, 41});
        QCOMPARE(e.Art().At({40, 41}), 5);
        e.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(e.Art(), before);
        QCOMPARE(e.PreviewIndex({40, 40}), int(before.At({40, 40})));

        // Pencil: every pixel the pointer passed over, corner included.
        Stroke(e.Canvas(), {{2, 3}, {6, 3}, {6, 7}});
        TCharacterArt expected = before;
        for (int x = 2; x <= 6; ++x)
            expected.Set({x, 3}, 5);
        for (int y = 3; y <= 7; ++y)
            expected.Set({6, y}, 5);
        QCOMPARE(e.Art(), expected);
        int changed = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                changed += before.At({x, y}) != expected.At({x, y});
        QCOMPARE(e.window->StatusText(), "Drawn: " + std::to_string(changed) + " pixels");
        QCOMPARE(e.PreviewIndex({6, 7}), 5);
        QCOMPARE(e.window->PageMarker(TPage::UNIT), TPageMarker::Changed);
        QCOMPARE(e.window->windowTitle(), QStringLiteral("UNIT.BIN[*] - VXR UNIT/WLDFACE"));
        QVERIFY(e.window->isWindowModified());

        // Line with the right button: the secondary, only its last end counts.
        e.Key(Qt::Key_L);
        Stroke(e.Canvas(), {{10, 40}, {10, 47}, {14, 40}}, Qt::RightButton);
        for (int x = 10; x <= 14; ++x)
            expected.Set({x, 40}, 12);
        QCOMPARE(e.Art(), expected);

        // Rectangle with Shift: filled; then a flood fill inside nothing else.
        e.Key(Qt::Key_R);
        Stroke(e.Canvas(), {{20, 20}, {23, 22}}, Qt::LeftButton, Qt::ShiftModifier);
        for (int y = 20; y <= 22; ++y)
            for (int x = 20; x <= 23; ++x)
                expected.Set({x, y}, 5);
        QCOMPARE(e.Art(), expected);
        e.Key(Qt::Key_G);
        e.Key(Qt::Key_E);
        Stroke(e.Canvas(), {{21, 21}});
        for (int y = 20; y <= 22; ++y)
            for (int x = 20; x <= 23; ++x)
                expected.Set({x, y}, 14);
        QCOMPARE(e.Art(), expected);
        QCOMPARE(e.window->StatusText(), std::string("Filled: 12 pixels"));

        // Alt+click picks the index under the pointer with any tool.
        e.Key(Qt::Key_P);
        Stroke(e.Canvas(), {{6, 7}}, Qt::LeftButton, Qt::AltModifier);
        QCOMPARE(e.editor->Primary(), 5);
        QCOMPARE(e.Art(), expected);
    }

    void undoAndRedoGoThroughThePageHistoryInEitherWindow()
    {
        Editing e;
        const TCharacterArt opened = e.Art();
        e.Key(Qt::Key_9);
        Stroke(e.Canvas(), {{0, 0}, {3, 0}});
        const TCharacterArt drawn = e.Art();
        QVERIFY(drawn != opened);
        e.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(e.Art(), opened);
        QCOMPARE(e.editor->Editing().Art(), opened);
        QCOMPARE(e.window->PageMarker(TPage::UNIT), TPageMarker::Unchanged);
        QCOMPARE(e.PreviewIndex({1, 0}), int(opened.At({1, 0})));
        e.Key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(e.Art(), drawn);
        QCOMPARE(e.editor->Editing().Art(), drawn);
        // The main window's undo shows in the editor at once.
        e.Action("actUndo")->trigger();
        QCOMPARE(e.editor->Editing().Art(), opened);
        e.Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(e.Art(), drawn);
        QCOMPARE(e.PreviewIndex({1, 0}), 9);
        // Saved as today: the file holds the drawing.
        e.Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ReadCharacterArt(kUnitLayout, ReadWholeFile(e.unitBin), kCharacter), drawn);
        QCOMPARE(e.window->PageMarker(TPage::UNIT), TPageMarker::Unchanged);
    }

    void selectionMovesFlipsAndDeletes()
    {
        Editing e;
        e.Key(Qt::Key_0, Qt::ShiftModifier);
        e.Key(Qt::Key_M);
        Stroke(e.Canvas(), {{4, 4}, {7, 5}});
        QCOMPARE(e.editor->Selection(), std::optional<TArtRect>(TArtRect{4, 4, 4, 2}));
        const TCharacterArt before = e.Art();
        Stroke(e.Canvas(), {{5, 4}, {6, 5}, {7, 6}});
        TCharacterArt expected = before;
        for (int y = 4; y < 6; ++y)
            for (int x = 4; x < 8; ++x)
                expected.Set({x, y}, 0);
        for (int y = 4; y < 6; ++y)
            for (int x = 4; x < 8; ++x)
                expected.Set({x + 2, y + 2}, before.At({x, y}));
        QCOMPARE(e.Art(), expected);
        QCOMPARE(e.editor->Selection(), std::optional<TArtRect>(TArtRect{6, 6, 4, 2}));
        e.Key(Qt::Key_H);
        for (int y = 6; y < 8; ++y)
            for (int x = 6; x < 10; ++x)
                expected.Set({x, y}, before.At({4 + 9 - x, y - 2}));
        QCOMPARE(e.Art(), expected);
        e.Key(Qt::Key_Delete);
        for (int y = 6; y < 8; ++y)
            for (int x = 6; x < 10; ++x)
                expected.Set({x, y}, 0);
        QCOMPARE(e.Art(), expected);
    }

    void theEditorKeepsItsSizeInTheSettings()
    {
        Editing e;
        e.editor->resize(640, 480);
        e.editor->close();
        QTRY_VERIFY(e.window->CharacterEditor() == nullptr);
        e.window.reset(); // the settings are written at exit
        e.Start();
        ModalScript script;
        script.File(QString::fromStdString(e.unitBin));
        e.Trigger("actUNIT_OpenFile", script);
        QTest::mouseDClick(e.Find<TPreviewImage>("imgUNIT"), Qt::LeftButton);
        QVERIFY(e.window->CharacterEditor() != nullptr);
        QCOMPARE(e.window->CharacterEditor()->size(), QSize(640, 480));
        QCOMPARE(e.window->CharacterEditor()->Editing().Character(), 0);
    }

    void theColourEditorSnapsATypedColourAndStoresIt()
    {
        Editing e;
        ModalScript script;
        script.Then([](QWidget* modal) {
            auto* dialog = qobject_cast<TColourEditor*>(modal);
            QVERIFY(dialog != nullptr);
            QLineEdit* hex = dialog->HexField();
            hex->setText(QStringLiteral("#F8D8B3"));
            emit hex->editingFinished();
            QCOMPARE(hex->text(), QStringLiteral("#F7D6B5"));
            QCOMPARE(::Find<QLabel>(*dialog, "lblWord")->text(), QStringLiteral("0x5B5E"));
            dialog->accept();
        });
        QTest::mouseDClick(&e.editor->Panel(), Qt::LeftButton, {}, e.editor->Panel().EntryRect(5).center());
        QTRY_VERIFY(script.Done());
        QCOMPARE(e.window->StatusText(), std::string("Colour 5 set to #F7D6B5"));
        QCOMPARE(e.Art().Palettes[0][5], std::uint16_t(0x5B5E));
        QCOMPARE(e.Find<TPreviewImage>("imgUNIT")->Picture()->GetColors(5), RGB(0xF7, 0xD6, 0xB5));
    }
};

QTEST_MAIN(CharacterEditorTest)
#include "CharacterEditorTest.moc"
