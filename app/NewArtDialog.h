// The preview of "Import Picture (new palette)...": the source and the result
// as the game shows it side by side at 4x, the new palette, the error against
// the source, and the options, which reduce the picture again when changed.
// Nothing changes in the game file until OK.
#pragma once

#include "editors/page/WindowPort.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TNewArtDialog;
}

class TNewArtDialog final : public QDialog {
    Q_OBJECT
public:
    TNewArtDialog(const TNewArtPreview& preview, QWidget* parent);
    ~TNewArtDialog() override;

    // The result shown, which OK accepts.
    const TNewArt& Result() const { return art_; }

private:
    TNewArtOptions Options() const;
    void Reduce();

    std::unique_ptr<Ui::TNewArtDialog> ui_;
    const TNewArtPreview& preview_;
    TNewArt art_;
};
