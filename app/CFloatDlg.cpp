/*
 * Builds a tool window holding a background picture and one skinned button per entry of
 * kFloatBarButtons; every click goes to OnCommand with the button's id, which acts on the main
 * window. m_buttons is filled in the same order as kFloatBarButtons, and Button, Place and
 * ApplyPictures all rely on that shared index. The bar starts hidden, with the never-on-top
 * pictures, and is sized so that it ends at the last button's right edge. Place then positions it
 * over the picture area, and ApplyPictures re-skins only the buttons whose pictures change.
 */
#include "CFloatDlg.h"

#include "CKorvexDlg.h"
#include "CSkinButton.h"
#include "CStaticTitle.h"

using namespace korvex::cmd;
using namespace korvex::mainwnd;

CFloatDlg::CFloatDlg(CKorvexDlg *owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), m_pOwner(owner) {
    setObjectName(QString::number(IDD_FLOAT_BAR));
    setWindowTitle(QStringLiteral("Player controls"));
    setAttribute(Qt::WA_ShowWithoutActivating);

    // Dialog initialisation: the background covers the whole bar with the bar's picture.
    m_pBackground = new CStaticTitle(this, IDC_FLOAT_BAR_BACKGROUND);
    m_pBackground->SetBitmaps(kFloatBarBackground, kFloatBarBackground, kFloatBarBackground);
    for (std::size_t i = 0; i < kFloatBarButtons.size(); ++i) {
        const int id = kFloatBarButtons[i];
        auto *button = new CSkinButton(this, id);
        // id is captured by value, so each button reports its own id.
        connect(button, &CSkinButton::clicked, this, [this, id] { OnCommand(id); });
        m_buttons[i] = button;
    }
    ApplyPictures(ON_TOP_NEVER);
    resize(kFloatButtonLeft.back() + kFloatButtonSize.width(), kFloatBarHeight);
    m_pBackground->setGeometry(rect());
    hide();
}

// A linear search over the id table; an id outside it gives null.
CSkinButton *CFloatDlg::Button(int id) const {
    for (std::size_t i = 0; i < kFloatBarButtons.size(); ++i)
        if (kFloatBarButtons[i] == id) return m_buttons[i];
    return nullptr;
}

void CFloatDlg::Place(const QRect &pictureOnScreen) {
    const QRect bar = FloatBarRect(pictureOnScreen);
    if (geometry() != bar) setGeometry(bar);
    // The background is stretched to the bar's new size on every call, even when the bar did not
    // move.
    m_pBackground->setGeometry(0, 0, bar.width(), bar.height());
    for (std::size_t i = 0; i < kFloatBarButtons.size(); ++i)
        m_buttons[i]->setGeometry(QRect(QPoint(kFloatButtonLeft[i], kFloatButtonTop), kFloatButtonSize));
}

void CFloatDlg::ApplyPictures(std::int32_t onTopMode) {
    for (int id : kFloatBarButtons) {
        CSkinButton *button = Button(id);
        const ButtonPictures pictures = FloatBarButtonPictures(id, onTopMode);
        // A button already showing these three pictures is skipped and keeps its skin untouched.
        if (button->GetNormalId() == pictures.nNormal && button->GetHoverId() == pictures.nHover &&
            button->GetPressedId() == pictures.nPressed)
            continue;
        // The position is read before SetSkin and restored after it, and the current tooltip is
        // passed back in, so re-skinning changes only the pictures.
        const QPoint at = button->pos();
        button->SetSkin(pictures.nPressed, pictures.nNormal, pictures.nHover, button->GetToolTipText());
        button->move(at);
    }
}

void CFloatDlg::SetTip(int id, const QString &tip) {
    if (CSkinButton *button = Button(id)) button->SetToolTipText(tip);
}

void CFloatDlg::OnCommand(int id) {
    if (!m_pOwner) return;
    switch (id) {
    case IDC_BTN_FULL_SCREEN: m_pOwner->ToggleFullScreen(); break;
    case IDC_BTN_NORMAL_SIZE: m_pOwner->SetViewSize(VIEW_NORMAL); break;
    case IDC_BTN_DOUBLE_SIZE: m_pOwner->SetViewSize(VIEW_DOUBLE); break;
    case IDC_BTN_ON_TOP:
        // The next mode is derived from the owner's current one, so every click advances it one
        // step.
        m_pOwner->ApplyOnTop(NextOnTopMode(m_pOwner->OnTopMode()));
        Button(IDC_BTN_ON_TOP)->update();
        break;
    case IDC_BTN_PLAYER_SETTING:
        // The bar goes before the modal dialog comes.
        hide();
        m_pOwner->OnCommand(ID_SETTING_PLAYER);
        break;
    // Ids other than the five buttons' do nothing.
    default: break;
    }
}
