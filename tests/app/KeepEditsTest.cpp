// The real window never loses an edit: the save question's three answers at
// the close, a save that fails keeping the window open with the reason in a
// box, one question before an export replaces a file, and the backup kept at
// the first save (File > Keep backup).
#include "WindowFixture.h"
#include "support/FullDisk.h"

#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <fstream>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A box answered with its OK or Yes button, whichever it has; its text is noted.
std::function<void(QWidget*)> AnswerGoOn(QStringList& shown)
{
    // The lambda holds shown by reference, so the list must outlive the script. A modal that is
    // not a message box is noted as "unexpected:" with its class name and closed, so a wrong
    // dialog shows as a mismatch in the shown list instead of blocking the test.
    return [&shown](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            shown << QStringLiteral("unexpected:") + modal->metaObject()->className();
            modal->close();
            return;
        }
        shown << box->text();
        QAbstractButton* go = box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->button(QMessageBox::Yes);
        go->click();
    };
}

std::string ReadText(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, so the setting searches below then
    // fail.
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// It carries the "warning:" prefix that the recorded message boxes get; the hand-written answer
// below adds the same prefix so the two lists compare equal.
const QString kUnitQuestion = QStringLiteral("warning:UNIT.BIN has changed.\nDo you want to save?");

} // namespace

class KeepEditsTest : public QObject {
    Q_OBJECT

private slots:
    // How the user leaves the save question, and whether the window closes.
    void theSaveQuestionClosesOnlyOnSaveOrDontSave_data()
    {
        // Only the answers that must leave the file untouched are rows; answering Save is covered
        // by the full-disk test.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Don't Save") << QStringLiteral("Don't Save") << true;
        QTest::newRow("Cancel") << QStringLiteral("Cancel") << false;
        QTest::newRow("Esc") << QStringLiteral("Esc") << false;
        QTest::newRow("box closed") << QStringLiteral("close") << false;
    }

    void theSaveQuestionClosesOnlyOnSaveOrDontSave()
    {
        QFETCH(QString, answer);
        QFETCH(bool, closes);
        WindowFixture s;
        const Bytes opened = ReadWholeFile(s.unitBin);
        // The off-step palette dropped with the BIN changes the page, so closing asks the save
        // question.
        s.window->DropFiles({s.unitBin, s.OffStepPalette()});
        ModalScript script;
        QStringList buttons;
        // Every button's text is gathered whatever the answer, to check that the box always offers
        // the same three choices.
        script.Then([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            script.shown << QStringLiteral("warning:") + box->text();
            for (QAbstractButton* button : box->buttons())
                buttons << button->text();
            // Escape and closing the box must act as Cancel: the close is refused.
            if (answer == QStringLiteral("Esc"))
                QTest::keyClick(box, Qt::Key_Escape);
            else if (answer == QStringLiteral("close"))
                box->close();
            else
                box->button(answer == QStringLiteral("Cancel") ? QMessageBox::Cancel : QMessageBox::Discard)->click();
        });
        // close() returns whether the window accepted closing.
        QCOMPARE(s.window->close(), closes);
        QCOMPARE(script.shown, QStringList{kUnitQuestion});
        buttons.sort();
        QCOMPARE(buttons, QStringList({QStringLiteral("Cancel"), QStringLiteral("Don't Save"), QStringLiteral("Save")}));
        QCOMPARE(s.window->isVisible(), !closes);
        // No answer saves, so the page stays marked changed even on Don't Save, and the bytes on
        // disk are still those opened.
        QCOMPARE(s.window->PageMarker(TPage::UNIT), TPageMarker::Changed);
        QVERIFY(ReadWholeFile(s.unitBin) == opened);
    }

    // The first save keeps the file as opened in UNIT.BIN.bak; on a full disk
    // that fails, and the window stays open with its changes and the reason.
    void aSaveThatFailsAtTheCloseKeepsTheWindowOpen()
    {
        WindowFixture s;
        // The disk holds 256 KiB, room for the file, its backup and a new copy.
        FullDisk disk(s.folder / "disk", 256 * 1024); // the file, its backup and a new copy
        const std::string bin = s.folder / "disk/UNIT.BIN";
        const Bytes opened = ReadWholeFile(s.unitBin);
        WriteWholeFile(bin, opened);
        s.window->DropFiles({bin, s.OffStepPalette()});
        // Only 16 KiB is left free, so the backup written before the save cannot fit.
        disk.Fill(16 * 1024);
        ModalScript script;
        // Answers are used in order: Save at the question, then OK at the error box.
        script.Box(QMessageBox::Save);
        script.Box(QMessageBox::Ok);
        QVERIFY(!s.window->close());
        // Space is freed before the checks so the second close below can save.
        disk.Free();
        QCOMPARE(script.shown.size(), 2);
        QCOMPARE(script.shown[0], kUnitQuestion);
        const QString error = script.shown[1];
        // The message starts with the backup's path and the disk's own reason, and ends with the
        // explanation of the backup rule.
        QVERIFY2(error.startsWith(QStringLiteral("error:Cannot write file \"") + QString::fromStdString(bin) +
                                  QStringLiteral(".bak\". ") + QString::fromStdString(disk.Reason())),
                 qPrintable(error));
        QVERIFY2(error.endsWith(QStringLiteral("UNIT.BIN was not saved: a save that changes it first keeps the file "
                                               "as it was in a backup. File > Keep backup (.bak) turns that off.")),
                 qPrintable(error));
        QVERIFY(s.window->isVisible());
        QCOMPARE(s.window->StatusText(), std::string("Failed to save the BIN file."));
        QCOMPARE(s.window->PageMarker(TPage::UNIT), TPageMarker::Changed);
        // The backup is written first, so its failure leaves the original file as it was.
        QVERIFY(ReadWholeFile(bin) == opened);

        // With space back the save goes through; the backup then holds the bytes as opened.
        script.Box(QMessageBox::Save);
        QVERIFY(s.window->close());
        QVERIFY(ReadWholeFile(bin) != opened);
        QVERIFY(ReadWholeFile(bin + ".bak") == opened);
    }

    // Replacing an existing file asks once: the file dialog, then one overwrite question answered
    // Yes.
    void savingOverAnExportAsksOnce()
    {
        WindowFixture s;
        s.window->DropFiles({s.unitBin});
        const std::string target = s.folder / "old.bmp";
        WriteWholeFile(target, {'o', 'l', 'd'});
        ModalScript script;
        script.File(QString::fromStdString(target));
        script.Then(AnswerGoOn(script.shown));
        s.Click("btnUNIT_SaveBmp", script);
        QCOMPARE(script.shown, QStringList({QStringLiteral("dialog:svdF"), QStringLiteral("File already exists.\nOverwrite?")}));
        QCOMPARE(s.window->StatusText(), std::string("Bitmap (old.bmp) saved"));
        // The three-byte file is replaced by the whole exported bitmap.
        QCOMPARE(ReadWholeFile(target).size(), 598u);
    }

    void theFileMenuTurnsBackupsOffAndTheSettingIsKept()
    {
        WindowFixture s;
        QAction* keep = s.Action("actBackups");
        QVERIFY(s.Find<QMenu>("mnuFile")->actions().contains(keep));
        QVERIFY(keep->isCheckable());
        QVERIFY(keep->isChecked());
        const Bytes opened = ReadWholeFile(s.unitBin);
        s.window->DropFiles({s.unitBin, s.OffStepPalette()});
        // Backups are on by default, so this first save keeps the opened bytes in UNIT.BIN.bak.
        s.Action("actSaveFile")->trigger();
        QVERIFY(ReadWholeFile(s.unitBin + ".bak") == opened);

        QAction* numbered = s.Action("actNumberedBackups");
        QVERIFY(s.Find<QMenu>("mnuFile")->actions().contains(numbered));
        QVERIFY(numbered->isEnabled() && !numbered->isChecked());
        // Numbered backups are turned on first; turning Keep backup off then disables that item
        // but leaves it checked.
        numbered->trigger();
        keep->trigger();
        QVERIFY(!numbered->isEnabled());
        // Destroying the window writes the settings file.
        s.window.reset();
        const std::string ini = ReadText(s.folder / "QUILMOTE.ini");
        QVERIFY(ini.find("KEEP_BACKUP=0") != std::string::npos);
        QVERIFY(ini.find("NUMBERED_BACKUPS=1") != std::string::npos);
        // A fresh window reads the settings back: both items keep their state.
        s.Start();
        QVERIFY(!s.Action("actBackups")->isChecked());
        QVERIFY(s.Action("actNumberedBackups")->isChecked() && !s.Action("actNumberedBackups")->isEnabled());
        s.window->DropFiles({s.wldfBin, s.OffStepPalette()});
        s.Action("actSaveFile")->trigger();
        QCOMPARE(s.window->StatusText(), std::string("BIN file (WLDFACE.BIN) saved"));
        // With backups off, saving another BIN leaves no .bak beside it.
        QVERIFY(!std::filesystem::exists(s.wldfBin + ".bak"));
    }
};

QTEST_MAIN(KeepEditsTest)
#include "KeepEditsTest.moc"
