// The desktop clipboard and the library's pictures. A copied picture goes out
// as a packed DIB made by the library (the clipboard format 8 block), as a BMP
// file and as a PNG image, so that any program can paste it. A pasted picture
// is read by the library whenever the clipboard offers DIB or BMP data, and
// through Qt's image readers otherwise.
#pragma once

#include <QMimeData>

#include <memory>

class TQvDIB;

// The name under which a packed DIB travels: the one Qt gives the Windows
// clipboard's device-independent bitmap, so that a block made here reads there.
inline constexpr const char* kPackedDibMimeType = "application/x-qt-windows-mime;value=\"DeviceIndependentBitmap\"";

std::unique_ptr<QMimeData> PictureMimeData(const TQvDIB& picture);
// The picture the data holds, or nullptr when it holds none. Data the library
// refuses raise its error.
std::unique_ptr<TQvDIB> PictureFromMimeData(const QMimeData& data);
