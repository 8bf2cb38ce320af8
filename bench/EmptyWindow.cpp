// The floor of a Qt Widgets program's start: an empty main window of the
// editor's size, built with the same flags, measured the same way.
#include "app/StartupProbe.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.statusBar();
    window.setFixedSize(537, window.menuBar()->sizeHint().height() + 348);
    WatchFirstPaint(window);
    window.show();
    return QApplication::exec();
}
