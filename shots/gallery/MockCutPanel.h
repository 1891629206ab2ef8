#pragma once
// The clip-cut panel as it docks over the bottom of the player: its track with the selected
// stretch, the start and end marks and the one-second step buttons, in the panel's colours.
#include <QWidget>

class MockCutPanel : public QWidget {
    Q_OBJECT
public:
    explicit MockCutPanel(int width, QWidget *parent = nullptr);
};
