// VXR - UNIT/WLDFACE: the desktop editor for the character pictures of the
// game's UNIT.BIN and WLDFACE.BIN.
#include "app/StartupProbe.h"
#include "app/TfrmMain.h"
#include "app/WindowFont.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vxr-unitwldface"));
    // The desktop entry names the program "VXR - UNIT/WLDFACE" in task bars;
    // the window's own caption stays "VXR UNIT/WLDFACE".
    QGuiApplication::setDesktopFileName(QStringLiteral("vxr-unitwldface"));
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/vxr-unitwldface-%1.png").arg(size));
    QApplication::setWindowIcon(icon);
    // Dialogs and boxes show Japanese names and filters too.
    QApplication::setFont(JapaneseWindowFont());
    TfrmMain frmMain(TStartup::FromApplication());
    WatchFirstPaint(frmMain);
    frmMain.show();
    // Files named on the command line (as a file manager passes them) open
    // or import as if they were dropped on the window.
    std::vector<std::string> files;
    for (const QString& argument : QApplication::arguments().mid(1))
        files.push_back(argument.toStdString());
    if (!files.empty())
        QTimer::singleShot(0, &frmMain, [&frmMain, files] { frmMain.DropFiles(files); });
    return QApplication::exec();
}
