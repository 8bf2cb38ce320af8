/*
 * Converts between library pictures and clipboard MIME data. Copying encodes one picture three
 * ways, as a packed DIB, a BMP file and a PNG image, each under its own type in a single
 * QMimeData. Pasting tries the packed DIB first, then BMP under three type names, then any image
 * Qt can decode. It returns nullptr when none is present, and errors the library raises while
 * reading pass to the caller. OwnedBlock frees the global memory block in both packed-DIB
 * directions when the function returns.
 */
#include "app/ClipboardBridge.h"

#include "app/PictureRendering.h"
#include "platform/GlobalMemory.h"
#include "platform/Stream.h"
#include "qvdib/QvDIB.h"

#include <QBuffer>
#include <QImage>

#include <cstring>

namespace {

// A movable block freed when it goes out of scope, as the clipboard frees its own.
class OwnedBlock {
public:
    explicit OwnedBlock(HGLOBAL block) : block_(block) {}
    ~OwnedBlock()
    {
        if (block_ != 0)
            GlobalFree(block_);
    }
    OwnedBlock(const OwnedBlock&) = delete;
    OwnedBlock& operator=(const OwnedBlock&) = delete;
    HGLOBAL Get() const { return block_; }

private:
    HGLOBAL block_;
};

QByteArray PackedDib(const TQvDIB& picture)
{
    std::uint16_t format = 0;
    HGLOBAL data = 0;
    HPALETTE palette = 0;
    picture.SaveToClipboardFormat(format, data, palette);
    // The lock is declared after the block, so it is released before the block is freed. The
    // format and palette handles are not used.
    const OwnedBlock block(data);
    const TGlobalLock lock(block.Get());
    return QByteArray(reinterpret_cast<const char*>(lock.Data()), qsizetype(lock.Size()));
}

QByteArray BmpFile(const TQvDIB& picture)
{
    TMemoryStream stream;
    picture.SaveToStream(stream);
    const auto& bytes = stream.Bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

QByteArray PngImage(const TQvDIB& picture)
{
    // Rendered at the picture's own width and height, one to one.
    const QImage image = RenderPicture(picture, QSize(picture.GetWidth(), picture.GetHeight()));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

std::unique_ptr<TQvDIB> FromPackedDib(const QByteArray& bytes)
{
    const OwnedBlock block(GlobalAlloc(GMEM_MOVEABLE, std::size_t(bytes.size())));
    // A zero handle means the allocation failed, and that is raised as the out-of-memory error.
    if (block.Get() == 0)
        throw EOutOfMemory(std::string(kOutOfMemoryMessage));
    {
        // The lock lives only in this block, so the memory is unlocked before the library reads
        // the handle; the block itself is freed when the function returns.
        const TGlobalLock lock(block.Get());
        std::memcpy(lock.Data(), bytes.constData(), std::size_t(bytes.size()));
    }
    auto picture = std::make_unique<TQvDIB>();
    picture->LoadFromClipboardFormat(CF_DIB, block.Get(), 0);
    return picture;
}

std::unique_ptr<TQvDIB> FromBmpFile(const QByteArray& bytes)
{
    TMemoryStream stream(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
    auto picture = std::make_unique<TQvDIB>();
    picture->LoadFromStream(stream);
    return picture;
}

// Any other image becomes true colour; what is transparent shows as black.
std::unique_ptr<TQvDIB> FromImage(const QImage& image)
{
    // Premultiplying first makes dropping alpha darken each pixel by its coverage: alpha 0 becomes
    // black, and half transparency roughly halves the channels. BGR888 stores blue, green and red
    // in three bytes per pixel, matching the 24 bits set below.
    const QImage opaque = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                              .convertToFormat(QImage::Format_RGB32)
                              .convertToFormat(QImage::Format_BGR888);
    auto picture = std::make_unique<TQvDIB>();
    picture->SetBitCount(24);
    picture->SetWidth(opaque.width());
    picture->SetHeight(opaque.height());
    for (int y = 0; y < opaque.height(); ++y)
        std::memcpy(picture->GetScanLine(y), opaque.constScanLine(y), std::size_t(opaque.width()) * 3);
    return picture;
}

} // namespace

std::unique_ptr<QMimeData> PictureMimeData(const TQvDIB& picture)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromLatin1(kPackedDibMimeType), PackedDib(picture));
    data->setData(QStringLiteral("image/bmp"), BmpFile(picture));
    data->setData(QStringLiteral("image/png"), PngImage(picture));
    return data;
}

std::unique_ptr<TQvDIB> PictureFromMimeData(const QMimeData& data)
{
    const QString packed = QString::fromLatin1(kPackedDibMimeType);
    // The packed DIB is checked first, so a picture this bridge copied comes back through the
    // library's reader rather than Qt's.
    if (data.hasFormat(packed))
        return FromPackedDib(data.data(packed));
    for (const QString& type : {QStringLiteral("image/bmp"), QStringLiteral("image/x-bmp"), QStringLiteral("image/x-MS-bmp")}) {
        if (data.hasFormat(type))
            return FromBmpFile(data.data(type));
    }
    if (data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        // Image data that decodes to nothing falls through to nullptr rather than to an empty
        // picture.
        if (!image.isNull())
            return FromImage(image);
    }
    return nullptr;
}
