/*
 * Runs the partial zoom window: a thumbnail of the whole picture with a frame that marks the
 * enlarged part, a magnification slider with its percent box, a Play/Set button and a close
 * button. The state is m_ptCentre and m_nMagnification in thumbnail coordinates. Changes pass
 * through KeepInside and end in Apply, which redraws the frame and asks the player core to show
 * the matching source region in the main view. The main window gives it the picture size and
 * closes it through StopZoom or Reset. While shown, it filters the main view's events to zoom with
 * the wheel and to refresh a paused picture after a resize.
 */
#include "CRangeDlg.h"

#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QWheelEvent>

#include "CLanguageParser.h"
#include "CPlayerCore.h"
#include "CSkinButton.h"
#include "CVideoSurface.h"
#include "CZoomThumbnail.h"
#include "CommandIds.h"
#include "KorvexEvents.h"

using namespace korvex::cmd;
namespace zoom = korvex::zoom;

namespace {

const LangText kPlay{"IDS_Global_Play", u"Play"};
const LangText kSet{"IDS_RegionDlg_Set", u"Set"};
const LangText kClose{"IDS_Global_Close", u"Close"};
const LangText kTitle{"IDS_Global_Part", u"Partial Zoom-in"};
// The vertical label reads the same in every language.
const char kPartText[] = "   P      A      R      T";

const QColor kBackground(192, 192, 192);
const QColor kPartLabelText(192, 192, 192);
const QColor kPartLabelBackground(60, 60, 60);

// Skin pictures of the close button: normal, hover, pressed.
constexpr int kCloseNormal = 178;
constexpr int kCloseHover = 179;
constexpr int kClosePressed = 180;

// Where the controls sit (window pixels): the thumbnail top left, the controls under it, the
// close button and the vertical label in the right strip.
constexpr int kMargin = 6;
// The control row starts 6 pixels below the thumbnail; kHeight adds two 24-pixel rows 4 pixels
// apart.
constexpr int kRowY = kMargin + zoom::kThumbHeight + 6;
constexpr int kWidth = kMargin + zoom::kThumbWidth + 6 + CRangeDlg::kRightStrip;
constexpr int kHeight = kRowY + 24 + 4 + 24 + kMargin;
// Slider position p stands for magnification p + kMinMagnification, so the slider runs from 0 to
// this span.
constexpr int kSliderMax = zoom::kMaxMagnification - zoom::kMinMagnification;

// The "P A R T" label: its text's letters one under the other, spread over its height.
class CVerticalLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        QString letters = text();
        letters.remove(QLatin1Char(' '));
        // With no letters, only the background is painted.
        if (letters.isEmpty()) return;
        const int line = fontMetrics().height() * 3 / 2;
        int y = (height() - line * letters.size()) / 2;
        for (const QChar letter : letters) {
            painter.drawText(QRect(0, y, width(), line), Qt::AlignCenter, QString(letter));
            y += line;
        }
    }
};

QString Text(const LangText &t) { return QString::fromStdU16String(CLanguageParser::Instance().Text(t)); }

SOURCE_RECT ToSource(const zoom::Rect &r) { return SOURCE_RECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace

CRangeDlg::CRangeDlg(QWidget *owner, CPlayerCore *player, QWidget *mainView)
    : QDialog(owner, Qt::Tool | Qt::FramelessWindowHint), m_pOwner(owner), m_pPlayer(player), m_pMainView(mainView) {
    setObjectName(QString::number(IDD_RANGE));
    setWindowTitle(Text(kTitle));
    setModal(false);
    setFixedSize(kWidth, kHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::ButtonText, Qt::black);
    pal.setColor(QPalette::Button, kBackground);
    pal.setColor(QPalette::Base, kBackground);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
    // The hand shows over the whole window but its right strip, which never drags it.
    setCursor(Qt::PointingHandCursor);
    CreateControls();
    // It starts active: the slider is shown and the button reads Play.
    SetFrameActive(true);
}

CRangeDlg::~CRangeDlg() {
    // The filter is removed here as well, in case the window is destroyed while still shown.
    if (m_pMainView) m_pMainView->removeEventFilter(this);
    // The library must stop drawing into the thumbnail before it goes.
    ThumbnailOff();
}

void CRangeDlg::CreateControls() {
    m_pThumb = new CZoomThumbnail(this);
    m_pThumb->move(kMargin, kMargin);

    m_pSlider = new QSlider(Qt::Horizontal, this);
    m_pSlider->setObjectName(QString::number(IDC_RANGE_SLIDER));
    m_pSlider->setRange(0, kSliderMax);
    m_pSlider->setSingleStep(10);
    m_pSlider->setPageStep(100);
    m_pSlider->setGeometry(kMargin, kRowY, 120, 24);
    // ShowMagnification blocks this signal, so setting the slider from code does not call
    // SetMagnification again.
    connect(m_pSlider, &QSlider::valueChanged, this,
            [this](int position) { SetMagnification(position + zoom::kMinMagnification); });

    m_pPercent = new QLineEdit(this);
    m_pPercent->setObjectName(QString::number(IDC_RANGE_PERCENT));
    m_pPercent->setReadOnly(true);
    m_pPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pPercent->setFocusPolicy(Qt::NoFocus);
    m_pPercent->setGeometry(kMargin + 124, kRowY, 38, 24);
    auto *percentSign = new QLabel(QStringLiteral("%"), this);
    percentSign->setGeometry(kMargin + 164, kRowY, 12, 24);

    m_pPlaySet = new QPushButton(this);
    m_pPlaySet->setObjectName(QString::number(IDC_RANGE_PLAY_SET));
    m_pPlaySet->setAutoDefault(false);
    m_pPlaySet->setFocusPolicy(Qt::NoFocus);
    m_pPlaySet->setGeometry(kMargin + (zoom::kThumbWidth - 80) / 2, kRowY + 28, 80, 24);
    connect(m_pPlaySet, &QPushButton::clicked, this, &CRangeDlg::OnPlaySet);

    // x where the right strip begins; the close button and the vertical label sit right of it.
    const int strip = kWidth - kRightStrip;
    m_pClose = new CSkinButton(this, IDC_RANGE_CLOSE);
    m_pClose->SetSkin(kClosePressed, kCloseNormal, kCloseHover, Text(kClose));
    // Centred across the strip, 3 pixels from the top.
    m_pClose->move(strip + (kRightStrip - m_pClose->width()) / 2, 3);
    connect(m_pClose, &CSkinButton::clicked, this, &CRangeDlg::OnClose);

    m_pPartLabel = new CVerticalLabel(QString::fromLatin1(kPartText), this);
    m_pPartLabel->setObjectName(QString::number(IDC_RANGE_PART_LABEL));
    // The arrow over the label matches the strip never dragging the window.
    m_pPartLabel->setCursor(Qt::ArrowCursor);
    m_pPartLabel->setAutoFillBackground(true);
    QPalette dark = m_pPartLabel->palette();
    dark.setColor(QPalette::Window, kPartLabelBackground);
    dark.setColor(QPalette::WindowText, kPartLabelText);
    m_pPartLabel->setPalette(dark);
    QFont bold = m_pPartLabel->font();
    bold.setBold(true);
    m_pPartLabel->setFont(bold);
    m_pPartLabel->setGeometry(strip + 2, 24, kRightStrip - 4, kHeight - 24 - kMargin);
    ShowMagnification();
}

// ---- What the main window calls -------------------------------------------------------------

void CRangeDlg::SetPictureSize(int width, int height) {
    // A new picture puts the frame back to the centre at the lowest magnification and draws the
    // whole picture into the thumbnail. Apply is not called, so the main view's region is left as
    // it was.
    m_nWidth = width;
    m_nHeight = height;
    m_ptCentre = zoom::kThumbCentre;
    m_nMagnification = zoom::kMinMagnification;
    ShowMagnification();
    m_pThumb->Clear();
    ShowWholePicture();
    m_pThumb->SetFrame(FrameRect(), m_bFrameActive);
}

void CRangeDlg::SetFrameActive(bool active) {
    m_bFrameActive = active;
    m_pSlider->setVisible(active);
    m_pPlaySet->setText(Text(active ? kPlay : kSet));
    // An inactive frame cannot be dragged, so a drag under way ends here.
    if (!active) m_bFrameDrag = false;
    m_pThumb->SetFrame(FrameRect(), active);
}

void CRangeDlg::RefreshZoom() {
    // A hidden window leaves the main view alone.
    if (isVisible()) Apply();
}

void CRangeDlg::StopZoom() {
    // SetMagnification applies the reset, so the main view shows the whole picture before the
    // window closes.
    SetMagnification(zoom::kMinMagnification);
    ThumbnailOff();
    // The base reject is called directly, bypassing this class's reject and OnClose, so no pause
    // and no play/pause message is posted.
    QDialog::reject();
}

void CRangeDlg::Reset() {
    // With the sizes at 0, Apply and ShowWholePicture skip the player's region calls until
    // SetPictureSize gives a size.
    m_nWidth = m_nHeight = 0;
    m_ptCentre = zoom::kThumbCentre;
    m_nMagnification = zoom::kMinMagnification;
    ShowMagnification();
    m_bFrameDrag = m_bWindowDrag = false;
    m_pThumb->Clear();
    m_pThumb->SetFrame(FrameRect(), m_bFrameActive);
    QDialog::reject();
}

// ---- The window's own controls --------------------------------------------------------------

void CRangeDlg::SetMagnification(int percent) {
    m_nMagnification = zoom::ClampMagnification(percent);
    // The frame grows about its centre and is then kept inside the thumbnail.
    m_ptCentre = zoom::KeepInside(m_ptCentre, m_nMagnification);
    ShowMagnification();
    Apply();
}

void CRangeDlg::ShowMagnification() {
    // Keeps setValue from emitting valueChanged and looping back into SetMagnification.
    const QSignalBlocker quiet(m_pSlider);
    m_pSlider->setValue(m_nMagnification - zoom::kMinMagnification);
    m_pPercent->setText(QString::number(m_nMagnification));
}

void CRangeDlg::OnPlaySet() {
    // Active: the user has set the frame and lets playback go on; otherwise the reverse.
    const bool activate = !m_bFrameActive;
    SetFrameActive(activate);
    // The owner receives WM_PLAY_PAUSE with 1 when the frame has just become active and 0
    // otherwise.
    PostPlayPause(activate);
}

void CRangeDlg::OnClose() {
    // Playing means a proxy exists and the core's state is PLAY_STATE_PLAYING.
    const bool wasPlaying = m_pPlayer && m_pPlayer->Proxy() && m_pPlayer->PlayState() == PLAY_STATE_PLAYING;
    // The core's state changes only if the proxy's pause call succeeds.
    if (wasPlaying && m_pPlayer->Proxy()->Pause(true)) m_pPlayer->SetPlayState(PLAY_STATE_PAUSED);
    // The whole picture again in the main view.
    SetMagnification(zoom::kMinMagnification);
    // Posted only when playback was running, after the magnification reset.
    if (wasPlaying) PostPlayPause(false);
    ThumbnailOff();
    m_bFrameDrag = m_bWindowDrag = false;
    QDialog::reject();
}

// Any other way of closing (Esc, the window manager) closes it as the close button does, so
// the main view never stays enlarged without the window that controls it.
void CRangeDlg::reject() { OnClose(); }

void CRangeDlg::Apply() {
    update();
    CPlayCtrlProxy *proxy = m_pPlayer ? m_pPlayer->Proxy() : nullptr;
    // RefreshPlayEx(1) runs before the frame and region are set.
    if (proxy) proxy->RefreshPlayEx(1);
    m_pThumb->SetFrame(FrameRect(), m_bFrameActive);
    // Without a picture size no region is sent; ShownRegion maps the centre and magnification onto
    // the source picture.
    if (m_pPlayer && m_nWidth > 0 && m_nHeight > 0) m_pPlayer->ShowMainRegion(ToSource(ShownRegion()));
    if (m_pMainView) m_pMainView->update();
}

zoom::Rect CRangeDlg::FrameRect() const { return zoom::FrameAt(m_ptCentre, m_nMagnification); }

zoom::Rect CRangeDlg::ShownRegion() const {
    return zoom::DisplayRegion(m_nWidth, m_nHeight, m_ptCentre, m_nMagnification);
}

void CRangeDlg::SetCentre(zoom::Point centre) {
    // KeepInside clamps the centre so the frame at the current magnification stays inside the
    // thumbnail.
    m_ptCentre = zoom::KeepInside(centre, m_nMagnification);
}

void CRangeDlg::ShowWholePicture() {
    // The whole source picture goes to the thumbnail's handle, at most once per SetPictureSize,
    // and only with a known size.
    if (m_pPlayer && m_nWidth > 0 && m_nHeight > 0)
        m_pPlayer->ShowZoomRegion(m_pThumb->Handle(), SOURCE_RECT{0, 0, m_nWidth, m_nHeight});
}

void CRangeDlg::ThumbnailOff() {
    // Display region 1 gets a null window, which the destructor relies on before the thumbnail
    // goes.
    if (CPlayCtrlProxy *proxy = m_pPlayer ? m_pPlayer->Proxy() : nullptr)
        proxy->SetDisplayRegion(1, SOURCE_RECT{0, 0, m_nWidth, m_nHeight}, nullptr, 0);
}

void CRangeDlg::PostPlayPause(bool frameActive) {
    korvex::PostMessage(m_pOwner, korvex::WM_PLAY_PAUSE, frameActive ? 1 : 0);
}

// ---- Painting and the mouse -----------------------------------------------------------------

void CRangeDlg::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // Only the background is painted; the child controls paint themselves.
    painter.fillRect(rect(), kBackground);
}

zoom::Point CRangeDlg::ToThumbnail(const QPoint &windowPos) const {
    // With the thumbnail at (6,6), a press at window (50,40) becomes (44,34).
    const QPoint p = windowPos - m_pThumb->pos();
    return {p.x(), p.y()};
}

void CRangeDlg::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (m_pThumb->geometry().contains(pos)) {
        // Inside the thumbnail the mouse belongs to the frame, which moves only while active.
        if (!m_bFrameActive) return;
        const zoom::Point p = ToThumbnail(pos);
        // A press on the frame starts a drag from that point; a press elsewhere in the thumbnail
        // moves the frame's centre there, clamped.
        if (FrameRect().Contains(p)) {
            m_bFrameDrag = true;
            m_ptLast = p;
        } else {
            SetCentre(p);
        }
        Apply();
        return;
    }
    Apply();
    // Elsewhere but in the right strip the window is dragged.
    if (pos.x() < width() - kRightStrip) {
        m_bWindowDrag = true;
        // The offset from the window's corner to the cursor stays fixed while moving, so the
        // window follows without jumping.
        m_ptGrabOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
}

void CRangeDlg::mouseMoveEvent(QMouseEvent *event) {
    // The frame follows only while it is still active and the left button is held.
    if (m_bFrameDrag && m_bFrameActive && (event->buttons() & Qt::LeftButton)) {
        const zoom::Point p = ToThumbnail(event->position().toPoint());
        if (p == m_ptLast) return;
        // A move from (40,30) to (43,28) shifts the centre by +3 and -2 before it is clamped.
        SetCentre({m_ptCentre.x + p.x - m_ptLast.x, m_ptCentre.y + p.y - m_ptLast.y});
        m_ptLast = p;
        Apply();
    } else if (m_bWindowDrag && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_ptGrabOffset);
    }
}

void CRangeDlg::mouseReleaseEvent(QMouseEvent *event) {
    // Releasing the left button ends both kinds of drag.
    if (event->button() == Qt::LeftButton) m_bFrameDrag = m_bWindowDrag = false;
    QDialog::mouseReleaseEvent(event);
}

// ---- The main view: the wheel, its size ------------------------------------------------------

void CRangeDlg::showEvent(QShowEvent *event) {
    // The texts are reloaded on each show, so a language change made while hidden appears.
    setWindowTitle(Text(kTitle));
    m_pClose->SetToolTipText(Text(kClose));
    m_pPlaySet->setText(Text(m_bFrameActive ? kPlay : kSet));
    // The main view is filtered only while the window is shown; hideEvent removes the filter.
    if (m_pMainView) m_pMainView->installEventFilter(this);
    QDialog::showEvent(event);
}

void CRangeDlg::hideEvent(QHideEvent *event) {
    if (m_pMainView) m_pMainView->removeEventFilter(this);
    m_bFrameDrag = m_bWindowDrag = false;
    QDialog::hideEvent(event);
}

bool CRangeDlg::eventFilter(QObject *watched, QEvent *event) {
    // Other objects, or any event while hidden, go to the default handling.
    if (watched != m_pMainView || !isVisible()) return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // 120 units of angle make one notch: 240 gives 2 and -120 gives -1, while finer wheels
        // give fractions. The wheel event is consumed, so the main view never sees it.
        ZoomAtPointer(wheel->position(), wheel->angleDelta().y() / 120.0);
        return true;
    }
    // A still picture is enlarged again at the view's new size (a playing one follows with its
    // next frame), once the view has taken its new size.
    if (event->type() == QEvent::Resize && m_pPlayer && m_pPlayer->PlayState() == PLAY_STATE_PAUSED &&
        !m_bRefreshQueued) {
        m_bRefreshQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_bRefreshQueued = false;
            RefreshZoom();
        }, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

void CRangeDlg::ZoomAtPointer(const QPointF &position, double notches) {
    if (!m_pMainView || notches == 0) return;
    // The enlarged part fills the picture's place in the view, which may leave bars beside it.
    const auto *surface = qobject_cast<const CVideoSurface *>(m_pMainView.data());
    // The picture's rectangle inside a CVideoSurface, or the whole view otherwise.
    const QRect shown = surface ? surface->PictureRect() : m_pMainView->rect();
    if (shown.width() <= 0 || shown.height() <= 0) return;
    const int to = zoom::WheelMagnification(m_nMagnification, notches);
    // At a limit of the range the wheel changes nothing.
    if (to == m_nMagnification) return;
    // For a picture at x=100 that is 400 wide, a pointer at 300 gives 0.5; a pointer in a bar left
    // of the picture gives 0.
    const double fx = std::clamp((position.x() - shown.x()) / shown.width(), 0.0, 1.0);
    const double fy = std::clamp((position.y() - shown.y()) / shown.height(), 0.0, 1.0);
    // ZoomAround needs the old magnification, so it is updated only afterwards.
    m_ptCentre = zoom::ZoomAround(m_ptCentre, m_nMagnification, to, fx, fy);
    m_nMagnification = to;
    ShowMagnification();
    Apply();
}
