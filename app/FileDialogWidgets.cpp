#include "app/FileDialogWidgets.h"

#include "app/PictureRendering.h"
#include "platform/Stream.h"
#include "qvdib/QvDIB.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QStringList>

#include <memory>

namespace {

constexpr int kPreviewSide = 160;

// The picture-open dialog's pane: the file under the cursor, read by our own
// reader; a file it refuses shows the reason instead.
class PicturePane final : public QLabel {
public:
    explicit PicturePane(QWidget* parent) : QLabel(parent)
    {
        setObjectName(QStringLiteral("picturePane"));
        setFixedSize(kPreviewSide, kPreviewSide);
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setFrameShape(QFrame::StyledPanel);
    }

    void Show(const QString& path)
    {
        clear();
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return;
        try {
            // Opened as a regular file only: one swapped for a FIFO must not hold the dialog.
            TFileStream in(path.toStdString(), TFileMode::fmOpenRegular);
            TQvDIB picture;
            picture.LoadFromStream(in);
            setPixmap(QPixmap::fromImage(RenderPicture(picture, FittedSize(picture))));
        } catch (const std::exception& error) {
            setText(QString::fromStdString(error.what()));
        }
    }

private:
    // The picture's own proportions inside the pane, never enlarged past 4x.
    static QSize FittedSize(const TQvDIB& picture)
    {
        const QSize own(picture.GetWidth(), picture.GetHeight());
        QSize fitted = own.scaled(kPreviewSide - 8, kPreviewSide - 8, Qt::KeepAspectRatio);
        if (fitted.width() > 4 * own.width())
            fitted = own * 4;
        return fitted.expandedTo(QSize(1, 1));
    }
};

void AddPicturePane(QFileDialog& dialog)
{
    auto* layout = qobject_cast<QGridLayout*>(dialog.layout());
    if (layout == nullptr)
        return;
    auto* pane = new PicturePane(&dialog); // owned by the dialog
    layout->addWidget(pane, 0, layout->columnCount(), layout->rowCount(), 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, pane, [pane](const QString& path) { pane->Show(path); });
}

QString DefaultTitle(TFileDialog kind)
{
    return kind == TFileDialog::svdF ? QObject::tr("Save As") : QObject::tr("Open");
}

void Prepare(QFileDialog& dialog, TFileDialog kind, const TFileDialogSettings& settings)
{
    dialog.setObjectName(kind == TFileDialog::opdF ? "opdF" : kind == TFileDialog::opidF ? "opidF" : "svdF");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setWindowTitle(settings.Title.empty() ? DefaultTitle(kind) : QString::fromStdString(settings.Title));
    dialog.setNameFilters(NameFilters(settings.Filter));
    QString suffix = QString::fromStdString(settings.DefaultExt);
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (kind == TFileDialog::svdF) {
        // The save guard asks its own question before an existing file is
        // replaced; the dialog's would ask a second time.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // A remembered full path opens in its own folder; a bare name in the initial folder.
    const QFileInfo name(QString::fromStdString(settings.FileName));
    if (!settings.FileName.empty() && name.isAbsolute())
        dialog.setDirectory(name.absolutePath());
    else if (!settings.InitialDir.empty())
        dialog.setDirectory(QString::fromStdString(settings.InitialDir));
    if (!settings.FileName.empty())
        dialog.selectFile(name.fileName());
}

} // namespace

QStringList NameFilters(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // The last parenthesised group is what Qt matches; the display text
        // before it stays as written (details are hidden in the dialog).
        filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

bool ExecuteFileDialog(QWidget* parent, TFileDialog kind, TFileDialogSettings& settings)
{
    QFileDialog dialog(parent);
    Prepare(dialog, kind, settings);
    if (kind == TFileDialog::opidF)
        AddPicturePane(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    settings.FileName = QFileInfo(dialog.selectedFiles().front()).absoluteFilePath().toStdString();
    return true;
}
