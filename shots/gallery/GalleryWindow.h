#pragma once
// The gallery's page: the dressed main window, the clip-cut panel, the other controls in use,
// and every picture of the skin.
#include <QWidget>

class GalleryWindow : public QWidget {
    Q_OBJECT
public:
    explicit GalleryWindow(int zoom = 1, QWidget *parent = nullptr);

protected:
    void customEvent(QEvent *event) override;

private:
    QWidget *Section(const QString &title, QRect geometry);
    void BuildControls(QWidget *column);
};
