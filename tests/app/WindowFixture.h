// The real main window for the window tests: a fresh settings folder holding
// the demo game files, the window on it, and the user's ways of driving it.
#pragma once

#include "ModalScript.h"
#include "app/TfrmMain.h"
#include "editors/game/DemoFiles.h"
#include "editors/palettes/RiffPalette.h"
#include "qvdib/QvDIB.h"
#include "support/TempFolder.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>

// The window's child of that object name; a missing one ends the run, since
// every later step would use it.
template <class Child> Child* Find(const QObject& parent, const char* name)
{
    auto* child = parent.findChild<Child*>(QString::fromLatin1(name));
    if (child == nullptr)
        qFatal("no control %s", name);
    return child;
}

// The window shown with the folder as its settings folder.
inline std::unique_ptr<TfrmMain> NewWindow(const TempFolder& folder)
{
    auto window = std::make_unique<TfrmMain>(TStartup{folder.Path().string()});
    window->show();
    return window;
}

struct WindowFixture {
    TempFolder folder;
    std::string unitBin = folder / "UNIT.BIN";
    std::string wldfBin = folder / "WLDFACE.BIN";
    std::unique_ptr<TfrmMain> window;

    WindowFixture()
    {
        WriteWholeFile(unitBin, MakeDemoFile(LayoutOf(TPage::UNIT)));
        WriteWholeFile(wldfBin, MakeDemoFile(LayoutOf(TPage::WLDF)));
        Start();
    }
    // A new window on the same folder, as at the program's next start.
    void Start()
    {
        window = NewWindow(folder);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    template <class Child> Child* Find(const char* name) { return ::Find<Child>(*window, name); }
    QAction* Action(const char* name) { return Find<QAction>(name); }

    // Runs a menu action or a button with the dialogs and boxes it opens answered by the script.
    void Trigger(const char* action, ModalScript& script)
    {
        Action(action)->trigger();
        QTRY_VERIFY(script.Done());
    }
    void Click(const char* button, ModalScript& script)
    {
        QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton);
        QTRY_VERIFY(script.Done());
    }

    // The user picks a character from the list.
    void ChooseCharacter(const char* combo, int index)
    {
        auto* box = Find<QComboBox>(combo);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // A palette file whose colours are not all in the game's steps.
    std::string OffStepPalette()
    {
        TQvDIB colours;
        colours.SetPixelFormat(TQvPixelFormat::qvPf4Bit);
        colours.SetPaletteSize(16);
        for (int i = 0; i < 16; ++i)
            colours.SetColors(i, RGB(std::uint8_t(i * 16), std::uint8_t(i * 16 + 7), std::uint8_t(255 - i * 16)));
        const std::string path = folder / "off-step.pal";
        WriteRiffPalette(path, colours);
        return path;
    }
};
