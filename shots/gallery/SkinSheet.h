#pragma once
// Every picture of the skin, grouped as the catalogue groups them, each with its id and size.
#include <QWidget>

class SkinSheet : public QWidget {
    Q_OBJECT
public:
    // Lays the pictures out within `width`, drawn `zoom` times their size (whole pixels).
    explicit SkinSheet(int width, int zoom = 1, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Cell {
        int id;
        QRect frame;    // the cell
        QRect picture;  // where the picture goes
    };
    struct Heading {
        QString text;
        QPoint at;
    };
    void Layout(int width);

    int m_nZoom;
    std::vector<Cell> m_cells;
    std::vector<Heading> m_headings;
};
