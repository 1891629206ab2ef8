#pragma once
// The player's main window as the skin dresses it: frame and title band painted from the
// border pictures, the picture area with its logo, the playlist pane, the control panel with
// its sliders and buttons, the status line and the floating bar. Placed by the window's own
// layout rules, at a fixed size; the controls are live.
#include <QWidget>

class CBitmapSlider;
class CIHListBox;
class CMyStatic;

class MockPlayerWindow : public QWidget {
    Q_OBJECT
public:
    explicit MockPlayerWindow(QWidget *parent = nullptr);
    static constexpr int kWidth = 820;
    static constexpr int kHeight = 520;

protected:
    void paintEvent(QPaintEvent *event) override;
    void customEvent(QEvent *event) override;

private:
    void BuildClient(QWidget *client, int W, int H);
    void ShowPosition(int controlId, int pos, bool settled);

    CBitmapSlider *m_pProgress = nullptr;
    CBitmapSlider *m_pVolume = nullptr;
    CMyStatic *m_pStateText = nullptr;
};
