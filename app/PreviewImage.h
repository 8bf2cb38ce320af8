// The preview image control: shows a picture stretched to the control's size.
// It keeps its own TQvDIB, which shares the page picture's storage until one of
// them writes, and draws it only when the picture or the size changed.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include <memory>

class TQvDIB;

// Where the preview of a picture of this size goes inside its group box: at
// twice its size, centred, a little below the middle as the form was drawn.
QRect PreviewBounds(int pictureWidth, int pictureHeight);

class TPreviewImage final : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewImage(QWidget* parent = nullptr);
    ~TPreviewImage() override;

    // Takes its own copy of the picture and shows it.
    void SetPicture(const TQvDIB& picture);
    bool HasPicture() const { return picture_ != nullptr; }
    const TQvDIB* Picture() const { return picture_.get(); }
    // What is on screen: the picture drawn at the control's size.
    const QImage& Shown() const { return shown_; }
    // How many times the picture was drawn: a repaint of an unchanged picture
    // of an unchanged size draws nothing.
    int DrawCount() const { return drawCount_; }

signals:
    void DoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Render();

    std::unique_ptr<TQvDIB> picture_;
    QImage shown_;
    bool stale_ = false;
    int drawCount_ = 0;
};
