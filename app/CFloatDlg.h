#pragma once
// The floating control bar: a strip of five skinned buttons (full screen, normal size, double
// size, on-top mode, player settings) shown over the top edge of the main window's picture
// area while the mouse is there. The main window owns it, places and shows or hides it on its
// mouse moves (CKorvexDlg::UpdateFloatBar) and gives it its pictures and tips; the bar carries
// out its five commands on its owner.
//
// It is a window of its own above the main window that never takes the focus: on X11 it is
// placed by the program itself, and on Wayland it is a pop-up placed relative to the main
// window, the only way a Wayland client positions a window of its own.
#include <QWidget>
#include <array>
#include <cstdint>

#include "MainWindowTemplate.h"

class CKorvexDlg;
class CSkinButton;
class CStaticTitle;

class CFloatDlg : public QWidget {
    Q_OBJECT
public:
    explicit CFloatDlg(CKorvexDlg *owner);

    // Covers the top kFloatBarHeight pixels of the picture area (its screen rectangle), with
    // the background and the buttons in their places.
    void Place(const QRect &pictureOnScreen);
    // The buttons' pictures; the on-top button's follow `onTopMode`.
    void ApplyPictures(std::int32_t onTopMode);
    // The tooltip of button `id` (one of kFloatBarButtons).
    void SetTip(int id, const QString &tip);

    CSkinButton *Button(int id) const;
    CStaticTitle *Background() const { return m_pBackground; }

    // The command of button `id`, as a click on it runs it.
    void OnCommand(int id);

private:
    CKorvexDlg *const m_pOwner;
    CStaticTitle *m_pBackground = nullptr;
    std::array<CSkinButton *, korvex::mainwnd::kFloatBarButtons.size()> m_buttons{};
};
