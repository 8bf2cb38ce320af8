// The row of small pictures beside the preview: the shown character in each
// palette it offers, the chosen one framed. Clicking a picture asks for its
// palette.
#pragma once

#include <QImage>
#include <QWidget>

#include <vector>

class TQvDIB;

class TPaletteThumbnails final : public QWidget {
    Q_OBJECT
public:
    explicit TPaletteThumbnails(QWidget* parent = nullptr);

    // Draws each picture at its own size; chosen (or -1) is framed.
    void SetPictures(const std::vector<const TQvDIB*>& pictures, int chosen);
    int Count() const { return int(images_.size()); }
    int Chosen() const { return chosen_; }
    // Where picture index lies in the row, frame included.
    QRect CellRect(int index) const;

signals:
    void PaletteClicked(int slot);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::vector<QImage> images_;
    int chosen_ = -1;
};
