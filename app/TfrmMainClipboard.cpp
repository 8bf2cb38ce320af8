// TfrmMain's Edit > Copy picture and Paste picture.
#include "app/TfrmMain.h"

#include "app/ClipboardBridge.h"
#include "editors/page/Editors.h"
#include "qvdib/QvDIB.h"

#include <QClipboard>
#include <QGuiApplication>

void TfrmMain::CopyPicture()
{
    // The clipboard takes ownership of the released mime data.
    QGuiApplication::clipboard()->setMimeData(PictureMimeData(editors_->Picture(FrontPage())).release());
    SetStatusText("Picture copied");
}

void TfrmMain::PastePicture()
{
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    const std::unique_ptr<TQvDIB> picture = offered != nullptr ? PictureFromMimeData(*offered) : nullptr;
    // An empty clipboard and data without a picture give the same error, and the page is left
    // unchanged.
    if (picture == nullptr) {
        ShowError("\r\nThe clipboard holds no picture.");
        return;
    }
    editors_->PastePicture(FrontPage(), *picture);
}
