#include "app/WindowStyle.h"

#include <QWidget>

namespace {

// The controls are placed at fixed positions, with each group box's caption
// on its top frame line and its content starting right below it.
const char* const kStyleSheet = R"(
QGroupBox {
    border: 1px solid palette(mid);
    border-radius: 2px;
    margin-top: 6px;
}
QGroupBox::title {
    subcontrol-origin: margin;
    subcontrol-position: top left;
    left: 7px;
    padding: 0px 2px;
}
QTabWidget::pane {
    border: none;
}
QTabBar::tab {
    border: 1px solid transparent;
    border-radius: 3px;
    height: 18px; /* the same with and without the page image */
    padding: 1px 10px;
    margin: 1px 2px 1px 4px;
}
QTabBar::tab:selected {
    border: 1px solid palette(mid);
    background: palette(midlight);
}
QTabBar::tab:!selected:hover {
    border: 1px solid palette(light);
}
)";

} // namespace

void ApplyWindowStyle(QWidget& window)
{
    window.setStyleSheet(QString::fromLatin1(kStyleSheet));
}
