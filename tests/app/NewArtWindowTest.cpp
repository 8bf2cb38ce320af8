// "Import Picture (new palette)..." in the real window: the preview shows the
// source and the result at 4x, the palette and the error, and says that
// other palettes keep the old index meanings; OK commits one undo step,
// Cancel changes nothing.
#include "WindowFixture.h"
#include "editors/game/GameEncoding.h"
#include "pictures/PictureFile.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTest>

namespace {

// A 48 x 48 PNG of 16 colours the game shows, in blocks.
QString SaveArt(const TempFolder& folder)
{
    TQvDIB art;
    art.SetBitCount(24);
    art.SetWidth(48);
    art.SetHeight(48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const unsigned i = unsigned(x / 12 + 4 * (y / 12));
            std::uint8_t* p = art.GetScanLine(y) + 3 * x;
            p[0] = Expand5To8(2 * i), p[1] = Expand5To8(31 - i), p[2] = Expand5To8(i);
        }
    const std::string path = folder / "art.png";
    WriteWholeFile(path, PictureFileBytes(art, TPictureFormat::Png));
    return QString::fromStdString(path);
}

// Looks at the preview, then presses its OK or Cancel.
std::function<void(QWidget*)> Answer(QStringList& seen, QDialogButtonBox::StandardButton button)
{
    return [&seen, button](QWidget* modal) {
        seen << modal->windowTitle();
        const QSize source = modal->findChild<QLabel*>(QStringLiteral("imgSource"))->pixmap().size();
        const QSize result = modal->findChild<QLabel*>(QStringLiteral("imgResult"))->pixmap().size();
        seen << QStringLiteral("%1x%2 %3x%4").arg(source.width()).arg(source.height()).arg(result.width()).arg(result.height());
        seen << modal->findChild<QLabel*>(QStringLiteral("lblError"))->text();
        seen << modal->findChild<QLabel*>(QStringLiteral("lblKept"))->text();
        seen << (modal->findChild<QLabel*>(QStringLiteral("lblOtherPalettes"))->isVisibleTo(modal) ? "others" : "alone");
        modal->findChild<QDialogButtonBox*>(QStringLiteral("btnBox"))->button(button)->click();
    };
}

} // namespace

class NewArtWindowTest : public QObject {
    Q_OBJECT

private slots:
    void okCommitsOneUndoStepAndCancelChangesNothing()
    {
        WindowFixture s;
        s.window->DropFiles({s.unitBin});
        s.ChooseCharacter("cboUNIT_No", 70); // 48 x 48 with three palettes
        const QString art = SaveArt(s.folder);
        QVERIFY(s.Action("actLoadNewArt")->isEnabled());

        QStringList seen;
        {
            ModalScript cancel;
            cancel.File(art);
            cancel.Then(Answer(seen, QDialogButtonBox::Cancel));
            s.Trigger("actLoadNewArt", cancel);
        }
        QCOMPARE(seen, QStringList({QStringLiteral("Import Picture (new palette)"), QStringLiteral("192x192 192x192"),
                                    QStringLiteral("Every pixel is shown exactly as in the source."),
                                    QStringLiteral("0 of 16 colours kept their index in the chosen palette."), QStringLiteral("others")}));
        QCOMPARE(s.window->PageMarker(TPage::UNIT), TPageMarker::Unchanged);
        QVERIFY(!s.Action("actUndo")->isEnabled());

        {
            ModalScript ok;
            ok.File(art);
            ok.Then(Answer(seen, QDialogButtonBox::Ok));
            s.Trigger("actLoadNewArt", ok);
        }
        QCOMPARE(s.window->StatusText(), std::string("Picture (art.png) opened with a new palette"));
        QCOMPARE(s.window->PageMarker(TPage::UNIT), TPageMarker::Changed);
        s.Action("actUndo")->trigger();
        QCOMPARE(s.window->PageMarker(TPage::UNIT), TPageMarker::Unchanged);
        QVERIFY(!s.Action("actUndo")->isEnabled());
    }
};

QTEST_MAIN(NewArtWindowTest)
#include "NewArtWindowTest.moc"
