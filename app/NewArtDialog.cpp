/*
 * Shows a picture next to its reduction to a new palette and reduces it again whenever an option
 * changes. The constructor draws the source once and connects the colour count, the index-0 choice
 * and the dither box to Reduce. It then calls Reduce once so that Result holds an answer before
 * the dialog appears. Reduce reads the controls through Options, asks the stored preview for a new
 * TNewArt, and redraws the result, the palette strip and both labels from it.
 */
#include "app/NewArtDialog.h"

#include "ui_NewArtDialog.h"

#include <QPixmap>

namespace {

constexpr int kZoom = 4;
constexpr int kSwatch = 20;

QPixmap Enlarged(const QImage& image)
{
    // FastTransformation repeats pixels without blending, so each pixel becomes a 4 by 4 block: a
    // 32 by 48 image becomes 128 by 192.
    return QPixmap::fromImage(image.scaled(image.size() * kZoom, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

QImage SourceImage(const TRgbaPixels& source)
{
    // The row stride is 4 * Width, so rows are read as packed RGBA with no padding.
    QImage image(source.Rgba.data(), source.Width, source.Height, 4 * source.Width, QImage::Format_RGBA8888);
    return image.copy(); // the pixels stay the source's only
}

QRgb ToQRgb(TColor colour)
{
    return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

QImage ResultImage(const TNewArt& art)
{
    QImage image(art.Width, art.Height, QImage::Format_RGB32);
    for (int y = 0; y < art.Height; ++y)
        for (int x = 0; x < art.Width; ++x)
            image.setPixel(x, y, ToQRgb(art.Palette[art.Indices[std::size_t(y) * std::size_t(art.Width) + std::size_t(x)]]));
    return image;
}

QImage PaletteImage(const TNewArt& art)
{
    QImage image(16 * kSwatch, kSwatch, QImage::Format_RGB32);
    for (int i = 0; i < 16; ++i)
        for (int y = 0; y < kSwatch; ++y)
            for (int x = 0; x < kSwatch; ++x)
                image.setPixel(i * kSwatch + x, y, x == 0 ? qRgb(128, 128, 128) : ToQRgb(art.Palette[std::size_t(i)]));
    return image;
}

} // namespace

// preview is kept by reference, so it has to outlive the dialog.
TNewArtDialog::TNewArtDialog(const TNewArtPreview& preview, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TNewArtDialog>()), preview_(preview)
{
    ui_->setupUi(this);
    ui_->imgSource->setPixmap(Enlarged(SourceImage(preview.Source)));
    ui_->lblOtherPalettes->setVisible(preview.OtherPalettes);
    connect(ui_->spnColours, &QSpinBox::valueChanged, this, [this] { Reduce(); });
    connect(ui_->cboIndex0, &QComboBox::currentIndexChanged, this, [this] { Reduce(); });
    connect(ui_->chkDither, &QCheckBox::toggled, this, [this] { Reduce(); });
    Reduce();
}

TNewArtDialog::~TNewArtDialog() = default;

TNewArtOptions TNewArtDialog::Options() const
{
    TNewArtOptions options;
    options.Colours = ui_->spnColours->value();
    // Only combo entry 1 means transparent; every other entry gives Free.
    options.IndexZero = ui_->cboIndex0->currentIndex() == 1 ? TIndexZero::Transparent : TIndexZero::Free;
    options.Diffuse = ui_->chkDither->isChecked();
    return options;
}

void TNewArtDialog::Reduce()
{
    art_ = preview_.Reduce(Options());
    ui_->imgResult->setPixmap(Enlarged(ResultImage(art_)));
    ui_->imgPalette->setPixmap(QPixmap::fromImage(PaletteImage(art_)));
    ui_->lblError->setText(art_.Psnr ? tr("PSNR against the source: %1").arg(QString::fromStdString(PsnrText(art_.Psnr)))
                                     : tr("Every pixel is shown exactly as in the source."));
    ui_->lblKept->setText(QString::fromStdString(KeptIndicesText(art_)) + tr(" in the chosen palette."));
}
