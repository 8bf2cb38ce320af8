// The window's parts that need no window: path shortening, the settings
// folder, INI values, dialog filters.
#include "app/FileDialogWidgets.h"
#include "app/IniFile.h"
#include "app/PathElision.h"
#include "app/PreviewImage.h"
#include "app/Settings.h"
#include "support/TempFolder.h"

#include <QTest>

#include <fstream>

class WindowPartsTest : public QObject {
    Q_OBJECT

private slots:
    // A UNIT.BIN character is shown at twice its size, centred in the preview
    // box a little below the middle; every size of the file's characters.
    void thePreviewTakesEachCharactersSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QRect>("bounds");
        // Both rows put the doubled picture's horizontal centre at 64 (40 + 48/2 and 16 + 96/2)
        // and its vertical centre at 72 (32 + 80/2 and 24 + 96/2). Only the size changes from one
        // character to the next.
        QTest::newRow("soldier 24 x 40") << 24 << 40 << QRect(40, 32, 48, 80);
        QTest::newRow("beast 48 x 48") << 48 << 48 << QRect(16, 24, 96, 96);
    }

    void thePreviewTakesEachCharactersSize()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QRect, bounds);
        QCOMPARE(PreviewBounds(width, height), bounds);
    }

    void pathsLoseLeadingFoldersOneAtATimeKeepingTheRoot_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("room");
        QTest::addColumn<QString>("shown");
        // The path is 28 characters long, so a room of 100 leaves it whole.
        const QString path = QStringLiteral("/home/ann/games/vxr/UNIT.BIN");
        QTest::newRow("fits") << path << 100 << path;
        // With room 27 only the first folder goes: "/.../" plus the 22 characters after "home/"
        // make exactly 27.
        QTest::newRow("one folder") << path << 27 << QStringLiteral("/.../ann/games/vxr/UNIT.BIN");
        // At 14, "/.../UNIT.BIN" (13 characters) fits and "/.../vxr/UNIT.BIN" (17) does not, so
        // every folder goes but the root's slash stays.
        QTest::newRow("all folders") << path << 14 << QStringLiteral("/.../UNIT.BIN");
        // Even "/.../UNIT.BIN" is too long for 7, so root and folders are dropped and the name
        // itself is cut: four letters plus "...".
        QTest::newRow("name cut") << path << 7 << QStringLiteral("UNIT...");
        // A relative path has no root to keep. ".../cd/e.bin" is 12 characters, too long for 10,
        // so the result is ".../e.bin".
        QTest::newRow("relative") << QStringLiteral("ab/cd/e.bin") << 10 << QStringLiteral(".../e.bin");
        // Nothing fits in 1, yet "..." comes back rather than an empty string.
        QTest::newRow("no room") << path << 1 << QStringLiteral("...");
    }

    void pathsLoseLeadingFoldersOneAtATimeKeepingTheRoot()
    {
        QFETCH(QString, path);
        QFETCH(int, room);
        QFETCH(QString, shown);
        // The predicate counts bytes, not characters; ElidePath asks it about each candidate text.
        const auto fits = [room](const std::string& text) { return int(text.size()) <= room; };
        QCOMPARE(QString::fromStdString(ElidePath(path.toStdString(), fits)), shown);
    }

    void aCutNameNeverSplitsACharacter()
    {
        const std::string name = "/x/\xE6\x9C\xAA\xE9\x81\xB8\xE6\x8A\x9E.bin"; // three kanji
        // Each of the three characters takes three bytes in UTF-8. With room 9 the name keeps two
        // of them plus "..." (6 + 3 bytes); a cut by bytes alone would end inside the third
        // character.
        const auto fits = [](const std::string& text) { return text.size() <= 9; };
        QCOMPARE(QString::fromStdString(ElidePath(name, fits)), QString::fromUtf8("未選..."));
    }

    void settingsLiveBesideTheExecutableUnlessItsFolderIsReadOnly()
    {
        TempFolder folder;
        // A writable folder is used as it is, with a slash appended.
        QCOMPARE(ChooseSettingsFolder(folder.Path().string()), folder.Path().string() + "/");
        // A folder that cannot be written, even by root.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.Path().string()));
        // A folder that does not exist falls back to XDG_CONFIG_HOME plus the program's own
        // subfolder, and the call creates that subfolder.
        QCOMPARE(ChooseSettingsFolder(folder / "missing"), folder.Path().string() + "/vxr-unitwldface/");
        QVERIFY(std::filesystem::is_directory(folder / "vxr-unitwldface"));
        // Removing the variable leaves the environment as it was for later tests.
        qunsetenv("XDG_CONFIG_HOME");
    }

    void integersThatAreNotNumbersReadAsTheDefault_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("number") << QStringLiteral("176") << 176;
        QTest::newRow("negative") << QStringLiteral("-8") << -8;
        QTest::newRow("letters") << QStringLiteral("abc") << 0;
        // The whole text must be a number, so "12px" gives the default, not 12.
        QTest::newRow("trailing letters") << QStringLiteral("12px") << 0;
        QTest::newRow("empty") << QString() << 0;
        // 99999999999 is beyond the range of int, so it reads as the default.
        QTest::newRow("too large") << QStringLiteral("99999999999") << 0;
    }

    void integersThatAreNotNumbersReadAsTheDefault()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        TempFolder folder;
        // The text is written as MAIN_TOP under [WINDOW] and read back with a default of 0.
        std::ofstream(folder / "a.ini") << "[WINDOW]\nMAIN_TOP=" << text.toStdString() << "\n";
        const IniFile ini(folder / "a.ini");
        QCOMPARE(ini.ReadInteger("WINDOW", "MAIN_TOP", 0), value);
    }

    void filtersShowTheirTextAndMatchTheirPattern()
    {
        // Each text|pattern pair becomes one filter: the text, then the pattern in brackets.
        QCOMPARE(NameFilters("16 color bitmap (*.BMP)|*.bmp"), QStringList({QStringLiteral("16 color bitmap (*.BMP) (*.bmp)")}));
        // Pairs follow one another in one string, and each gives one filter.
        QCOMPARE(NameFilters("*.BMP|*.bmp|All|*.*"),
                 QStringList({QStringLiteral("*.BMP (*.bmp)"), QStringLiteral("All (*.*)")}));
    }
};

QTEST_MAIN(WindowPartsTest)
#include "WindowPartsTest.moc"
