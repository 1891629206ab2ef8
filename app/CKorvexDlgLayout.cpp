// The main window's client area: creating the controls of its template, placing them for the
// client size, the playlist shown or hidden, control colours, painting the client area, the
// playlist divider and what the mouse does over the picture area.
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

#include "CBitmapSlider.h"
#include "CFloatDlg.h"
#include "CIHListBox.h"
#include "CKorvexDlg.h"
#include "CMyStatic.h"
#include "CSkinButton.h"
#include "HotKeyTable.h"
#include "VideoSurfaceWidget.h"

using namespace korvex::cmd;
using namespace korvex::mainwnd;

namespace {

// A plain area of one colour that lets the mouse through to the window.
QWidget *ColourBand(QWidget *parent, int id, const QColor &colour) {
    auto *band = new QWidget(parent);
    band->setObjectName(QString::number(id));
    band->setAttribute(Qt::WA_TransparentForMouseEvents);
    band->setAutoFillBackground(true);
    QPalette palette = band->palette();
    palette.setColor(QPalette::Window, colour);
    band->setPalette(palette);
    return band;
}

}  // namespace

// ---- The controls of the template ---------------------------------------------------------------

void CKorvexDlg::CreateControls() {
    m_pClient = new CClientArea(this, this);
    for (const ControlTemplate &t : kMainWindowTemplate) m_controls[t.nId] = CreateControl(t);
    m_pStateText = ControlAs<CMyStatic>(IDC_STATE_TEXT);
    m_pFileName = ControlAs<CMyStatic>(IDC_FILE_NAME);
    m_pFrameTime = ControlAs<CMyStatic>(IDC_FRAME_TIME);
    m_pPlaylistTitle = ControlAs<CMyStatic>(IDC_PLAYLIST_TITLE);
    m_pProgress = ControlAs<CBitmapSlider>(IDC_PROGRESS_SLIDER);
    m_pVolume = ControlAs<CBitmapSlider>(IDC_VOLUME_SLIDER);
    m_pProgress->SetRange(0, 0);
    m_pVolume->SetRange(0, 65535);
    m_pVolume->SetPos(m_playback.nVolume);
    UpdateVolumeTip();
    ApplyControlColours();
    PlaceClientArea();
}

QWidget *CKorvexDlg::CreateControl(const ControlTemplate &t) {
    QWidget *control = nullptr;
    switch (t.eClass) {
    case ControlClass::PictureArea:
        m_pVideo = new VideoSurfaceWidget(this, m_pClient);
        m_pVideo->setObjectName(QString::number(t.nId));
        m_playback.hVideoWnd = m_pVideo->Handle();
        control = m_pVideo;
        break;
    case ControlClass::PicturePanel: control = ColourBand(m_pClient, t.nId, kPictureBackground); break;
    case ControlClass::HeaderBand: control = ColourBand(m_pClient, t.nId, kHeaderBrush); break;
    case ControlClass::Divider:
        control = ColourBand(m_pClient, t.nId, Qt::black);
        control->hide();
        break;
    case ControlClass::Picture:
    case ControlClass::Label: {
        auto *label = new CMyStatic(m_pClient, t.nId);
        if (t.pictures[0]) label->SetBackgroundBitmap(t.pictures[0]);
        control = label;
        break;
    }
    case ControlClass::SkinButton: {
        auto *button = new CSkinButton(m_pClient, t.nId);
        if (t.pictures[0]) button->SetSkin(t.pictures[2], t.pictures[0], t.pictures[1], QString());
        connect(button, &CSkinButton::clicked, this, [this, id = t.nId] { OnCommand(id); });
        control = button;
        break;
    }
    case ControlClass::ListBox: control = new CIHListBox(m_pClient, t.nId); break;
    case ControlClass::Slider: {
        auto *slider = new CBitmapSlider(m_pClient, t.nId);
        slider->SetBitmapChannel(t.pictures[0], t.pictures[1]);
        slider->SetBitmapThumb(t.pictures[2], t.pictures[3]);
        // Its messages go to the window, as they would to the dialog it sits on.
        slider->SetNotifyTarget(this);
        control = slider;
        break;
    }
    }
    // What happens over a control stays with it: only the window's own area and the controls
    // that let the mouse through report to the window.
    if (!control->testAttribute(Qt::WA_TransparentForMouseEvents) && t.eClass != ControlClass::PictureArea)
        control->setAttribute(Qt::WA_NoMousePropagation);
    return control;
}

QWidget *CKorvexDlg::Control(int id) const {
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

void CKorvexDlg::SetButtonPictures(int id, const ButtonPictures &pictures) {
    auto *button = ControlAs<CSkinButton>(id);
    if (!button || (button->GetNormalId() == pictures.nNormal && button->GetHoverId() == pictures.nHover &&
                    button->GetPressedId() == pictures.nPressed))
        return;
    const QPoint at = button->pos();
    button->SetSkin(pictures.nPressed, pictures.nNormal, pictures.nHover, button->GetToolTipText());
    button->move(at);
}

// Control colours: the playlist header and title in light grey on dark grey, the playlist in
// light grey on mid grey, the status line in the skin's text colour; every text is drawn over
// what lies behind it.
void CKorvexDlg::ApplyControlColours() {
    m_pPlaylistTitle->SetTextColor(kHeaderText);
    m_pPlaylistTitle->SetUseArial(true);
    m_pPlaylistTitle->SetFontHeight(kTitleFontHeight);
    m_pPlaylistTitle->SetShrinkToFit(kSmallestFontHeight);
    m_pPlaylistTitle->SetWordWrap(true);
    if (auto *list = ControlAs<CIHListBox>(IDC_PLAYLIST)) {
        QPalette palette = list->palette();
        palette.setColor(QPalette::Base, kPlaylistBackground);
        palette.setColor(QPalette::Window, kPlaylistBackground);
        palette.setColor(QPalette::Text, kPlaylistText);
        list->setPalette(palette);
    }
    for (CMyStatic *label : {m_pStateText, m_pFileName, m_pFrameTime}) {
        label->SetUseArial(true);
        label->SetFontHeight(kStatusFontHeight);
        label->SetShrinkToFit(kSmallestFontHeight);
        label->SetTextColor(kStatusText);
    }
    m_pFileName->SetElideMode(Qt::ElideMiddle);
    m_pFrameTime->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// ---- Layout -------------------------------------------------------------------------------------

void CKorvexDlg::Layout() {
    if (!m_pClient) return;
    const LayoutInput input{m_pClient->size(), m_nPlaylistWidth, m_bPlaylistShown, m_bFullScreen};
    for (const ControlPlace &place : LayoutControls(input)) {
        QWidget *control = Control(place.nId);
        if (!control) continue;
        if (control->geometry() != place.rect) control->setGeometry(place.rect);
        if (place.visibility == Visibility::Show) control->show();
        else if (place.visibility == Visibility::Hide) control->hide();
    }
    // The picture area for the playlist shown or hidden: the playlist button's pictures, then
    // the tips again (the playlist button's says what it will do).
    SetButtonPictures(IDC_BTN_PLAYLIST, m_bPlaylistShown ? kPlaylistShownPictures : kPlaylistHiddenPictures);
    FillButtonTips();
    ApplyButtonTips();
    m_pClient->update();
    update();
}

void CKorvexDlg::ShowPlaylist(bool shown) {
    if (m_bPlaylistShown == shown) return;
    m_bPlaylistShown = shown;
    Layout();
}

// ---- Painting the client area -------------------------------------------------------------------

void CKorvexDlg::OnClientPaint(QPainter &painter, const QRect &dirty) {
    // Nothing is erased first: the area is filled once, and the controls draw over it.
    painter.fillRect(dirty, kClientBackground);
}

// ---- The mouse over the client area --------------------------------------------------------------

QRect CKorvexDlg::PictureAreaOnScreen() const {
    return QRect(m_pVideo->mapToGlobal(QPoint(0, 0)), m_pVideo->size());
}

void CKorvexDlg::OnClientMouseMove(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    QWidget *panel = Control(IDC_PICTURE_FRAME);
    if (m_bDividerDrag && (event->buttons() & Qt::LeftButton)) {
        const int dx = pos.x() - m_ptLastMouse.x();
        const bool fileOpen = m_pPlayer && m_pPlayer->PlayState() != PLAY_STATE_CLOSED;
        m_nPlaylistWidth = DraggedPlaylistWidth(m_nPlaylistWidth, dx, m_pClient->width(), fileOpen);
        QWidget *line = Control(IDC_DIVIDER);
        line->setGeometry(DividerLine(m_pClient->size(), m_nPlaylistWidth));
        line->show();
        line->raise();
        m_ptLastMouse = pos;
        m_pClient->update();
    }
    // Over the divider the cursor says the playlist can be resized.
    const bool onDivider = m_bDividerDrag || (m_bPlaylistShown && !m_bFullScreen && OnDivider(pos, panel->size()));
    if (onDivider) m_pClient->setCursor(Qt::SplitHCursor);
    else m_pClient->unsetCursor();
    UpdateFloatBar(event->globalPosition().toPoint());
}

void CKorvexDlg::OnClientMousePress(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    if (m_bPlaylistShown && !m_bFullScreen && OnDivider(pos, Control(IDC_PICTURE_FRAME)->size())) {
        // Mouse events keep coming to the client area while the button is held.
        m_bDividerDrag = true;
        m_ptLastMouse = pos;
    }
}

void CKorvexDlg::OnClientMouseRelease(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_bDividerDrag) return;
    m_bDividerDrag = false;
    Control(IDC_DIVIDER)->hide();
    UpdateMinimumSize();
    Layout();
}

void CKorvexDlg::OnClientDoubleClick(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !PictureAreaOnScreen().contains(event->globalPosition().toPoint()))
        return;
    if (const korvex::HotKey *hotKey = korvex::FindHotKey(korvex::HotKeyInput::DoubleClick))
        OnCommand(hotKey->commandId);
}

void CKorvexDlg::OnClientContextMenu(QContextMenuEvent *event) {
    // The picture panel's rectangle, shown or not, is where the context menu opens.
    QWidget *panel = Control(IDC_PICTURE_FRAME);
    const QRect panelOnScreen(panel->mapToGlobal(QPoint(0, 0)), panel->size());
    if (!panelOnScreen.contains(event->globalPos())) return;
    UpdateMenuState();
    PopupMenu(IDR_CONTEXT_MENU, event->globalPos());
}
