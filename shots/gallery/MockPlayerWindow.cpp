/*
 * Builds the player's main window at a fixed 820x520. paintEvent draws the frame and title band
 * from the border pictures. The constructor fits the client area inside that frame and places the
 * title buttons at the right. BuildClient fills the client with the picture area, the floating
 * bar, the playlist pane, the control panel and the status line. Slider messages arriving in
 * customEvent go to ShowPosition, which writes a percentage into the state text.
 */
#include "MockPlayerWindow.h"

#include <QLabel>
#include <QPainter>

#include "CBitmapSlider.h"
#include "CIHListBox.h"
#include "CMyStatic.h"
#include "CSkinButton.h"
#include "CStaticTitle.h"
#include "KorvexEvents.h"
#include "SkinBitmap.h"

using namespace korvex::cmd;

namespace {

constexpr int kPlaylistWidth = 192;

// Takes the pictures in normal, hover, pressed order and passes them to SetSkin in pressed,
// normal, hover order.
CSkinButton *Button(QWidget *parent, int id, int x, int y, int normal, int hover, int pressed, const QString &tip) {
    auto *b = new CSkinButton(parent, id);
    b->SetSkin(pressed, normal, hover, tip);
    b->move(x, y);
    return b;
}

// A black picture area with the logo where the window centres it.
class PictureArea : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Centred with integer division. A logo larger than the area gets negative offsets and is
    // clipped.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        const QPixmap logo = korvex::LoadSkinBitmap(144);
        p.drawPixmap((width() - logo.width()) / 2, (height() - logo.height()) / 2, logo);
    }
};

}  // namespace

MockPlayerWindow::MockPlayerWindow(QWidget *parent) : QWidget(parent) {
    setFixedSize(kWidth, kHeight);
    // Client area inside an 8-pixel frame and the 31 + 4 pixel band at the top.
    auto *client = new QWidget(this);
    // 8 + 8 of frame width, and 35 of top band plus 8 of bottom frame give 43: the client is
    // 804x477 at (8, 35).
    client->setGeometry(8, 35, kWidth - 16, kHeight - 43);
    client->setAutoFillBackground(true);
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, QColor(0x22, 0x24, 0x27));
    client->setPalette(pal);
    BuildClient(client, client->width(), client->height());

    // Title buttons, right-aligned as the window places them.
    const int closeX = kWidth - 25;
    // Buttons step left 21 pixels from the close button, with a 44-pixel slot before the menu
    // button. At kWidth 820 this gives 795, 774, 753 and 709.
    const int maxX = closeX - 21;
    const int minX = maxX - 21;
    const int menuX = minX - 44;
    Button(this, 0, menuX, 5, 244, 245, 246, "Menu");
    Button(this, 0, minX, 5, 247, 248, 249, "Minimize");
    Button(this, 0, maxX, 5, 241, 242, 243, "Maximize");
    Button(this, 0, closeX, 5, 250, 251, 240, "Close");
}

void MockPlayerWindow::BuildClient(QWidget *c, int W, int H) {
    const int P = kPlaylistWidth;
    auto *picture = new PictureArea(c);
    // 804 - 192 - 3 = 609 wide and 477 - 86 = 391 high. This leaves the pane on the right and the
    // panel and status line below.
    picture->setGeometry(1, 1, W - P - 3, H - 86);

    // Floating bar over the top of the picture, as when the mouse is there.
    auto *bar = new CStaticTitle(c, IDC_FLOAT_BAR_BACKGROUND);
    bar->setGeometry(1, 1, W - P - 3, 21);
    bar->SetBitmaps(158, 158, 158);
    // The bar's buttons are 19 pixels apart, offset by the bar's origin at (1, 1).
    Button(c, IDC_BTN_FULL_SCREEN, 1 + 0, 1 + 3, 155, 156, 157, "Full Screen");
    Button(c, IDC_BTN_NORMAL_SIZE, 1 + 19, 1 + 3, 146, 147, 148, "Normal Size");
    Button(c, IDC_BTN_DOUBLE_SIZE, 1 + 38, 1 + 3, 149, 150, 151, "Double Size");
    Button(c, IDC_BTN_ON_TOP, 1 + 57, 1 + 3, 292, 293, 288, "Top Display (Only Playing)");
    Button(c, IDC_BTN_PLAYER_SETTING, 1 + 76, 1 + 3, 152, 153, 154, "Player Setting");

    // Playlist pane.
    auto *header = new QLabel(c);
    // The pane starts at W - P - 1 = 611 and is P wide, ending at the client's right edge.
    header->setGeometry(W - P - 1, 1, P, 24);
    header->setAutoFillBackground(true);
    QPalette hp = header->palette();
    hp.setColor(QPalette::Window, QColor(0x3c, 0x3c, 0x3c));
    header->setPalette(hp);
    auto *title = new QLabel("Playlist", c);
    title->setGeometry(W - P + 4, 5, 100, 15);
    QPalette tp = title->palette();
    tp.setColor(QPalette::WindowText, QColor(0xc0, 0xc0, 0xc0));
    title->setPalette(tp);
    // Header buttons are 19 pixels apart, counted back from W - 20.
    Button(c, IDC_BTN_PLAYLIST_ADD, W - 96, 4, 169, 170, 171, "Add");
    Button(c, IDC_BTN_PLAYLIST_DELETE, W - 77, 4, 175, 176, 177, "Delete");
    Button(c, IDC_BTN_PLAYLIST_CLEAR, W - 58, 4, 172, 173, 174, "Clear");
    Button(c, IDC_BTN_PLAY_MODE, W - 39, 4, 166, 167, 168, "Play Mode");
    Button(c, IDC_BTN_HIDE_PLAYLIST, W - 20, 4, 178, 179, 180, "Hide Playlist");
    auto *list = new CIHListBox(c, IDC_PLAYLIST);
    // 25 + (477 - 110) = 392, which ends the list just above the control panel at H - 84 = 393.
    list->setGeometry(W - P - 1, 25, P, H - 110);
    for (const char *name : {"gate-north_20240517_0800.mp4", "gate-north_20240517_0900.mp4",
                             "lobby-cam2_20240517_1130.264", "parking-west_20240516_2200.mp4",
                             "dock-3_20240516_0615.mp4", "warehouse_aisle4_20240515_1745_evidence.mp4"})
        list->addItem(name);
    // Row 2 is the file the status line names as playing.
    list->setCurrentRow(2);

    // Control panel.
    auto *panel = new CMyStatic(c, IDC_BOTTOM_PANEL);
    // The panel occupies H - 84 to H - 20, and the status line takes the last 20 pixels.
    panel->setGeometry(0, H - 84, W, 64);
    panel->SetBackgroundBitmap(215);
    m_pProgress = new CBitmapSlider(c, IDC_PROGRESS_SLIDER);
    m_pProgress->SetBitmapChannel(266, 267);
    m_pProgress->SetBitmapThumb(268, 265);
    m_pProgress->setGeometry(18, H - 80, W - 36, 10);
    // Position 74 of 200 reads as 37% through ShowPosition.
    m_pProgress->SetRange(0, 200);
    m_pProgress->SetPos(74);
    Button(c, IDC_BTN_PLAY, 18, H - 63, 181, 182, 189, "Pause");
    Button(c, IDC_BTN_STOP, 56, H - 63, 183, 188, 187, "Stop");
    Button(c, IDC_BTN_GOTO_START, 99, H - 57, 202, 203, 204, "Go to Start");
    Button(c, IDC_BTN_SLOWER, 126, H - 57, 199, 200, 201, "Slow");
    Button(c, IDC_BTN_FASTER, 153, H - 57, 220, 221, 222, "Fast");
    Button(c, IDC_BTN_GOTO_END, 180, H - 57, 205, 206, 207, "Go to End");
    Button(c, IDC_BTN_LAST_FRAME, 212, H - 57, 228, 229, 227, "Frame Back");
    Button(c, IDC_BTN_NEXT_FRAME, 239, H - 57, 190, 191, 192, "Frame Forward");
    Button(c, IDC_BTN_REVERSE, 271, H - 57, 226, 225, 225, "Reverse");
    Button(c, IDC_BTN_SOUND, 308, H - 57, 211, 212, 213, "Mute On");
    m_pVolume = new CBitmapSlider(c, IDC_VOLUME_SLIDER);
    m_pVolume->SetBitmapChannel(255, 256);
    m_pVolume->SetBitmapThumb(260, 261);
    m_pVolume->setGeometry(340, H - 48, 70, 8);
    // Position 45000 of 65535 reads as 45000 * 100 / 65535 = 68% through ShowPosition.
    m_pVolume->SetRange(0, 65535);
    m_pVolume->SetPos(45000);
    Button(c, IDC_BTN_OPEN, W - 76, H - 55, 193, 194, 195, "Open File");
    Button(c, IDC_BTN_PLAYLIST, W - 51, H - 55, 196, 197, 198, "Hide Playlist");
    Button(c, IDC_BTN_TOOLBOX, W - 26, H - 55, 208, 209, 210, "Toolbox");

    // Status line.
    auto status = [&](int id, int x, int w, const QString &text, Qt::Alignment align) {
        auto *s = new CMyStatic(c, id);
        s->setGeometry(x, H - 20, w, 20);
        s->SetBackgroundBitmap(263);
        s->SetUseArial(true);
        s->SetFontHeight(15);
        s->SetTextColor(QColor(0xb4, 0xb9, 0xc0));
        s->SetAlignment(align | Qt::AlignVCenter);
        s->SetElideMode(Qt::ElideMiddle);
        s->SetText(text);
        return s;
    };
    m_pStateText = status(IDC_STATE_TEXT, 0, 140, "Playing", Qt::AlignLeft);
    // The widths tile the line edge to edge at W = 804: 0 to 140, 140 to 554, and W - 250 = 554 to
    // 804.
    status(IDC_FILE_NAME, 140, W - 390, "lobby-cam2_20240517_1130.264", Qt::AlignLeft);
    status(IDC_FRAME_TIME, W - 250, 250, "8321/22500  00:05:32/00:15:00", Qt::AlignRight);
}

// Changed messages are passed as unsettled and settled ones as settled. Any other event is
// ignored.
void MockPlayerWindow::customEvent(QEvent *event) {
    if (auto *m = korvex::CPostedMessageEvent::As(event, korvex::WM_SLIDER_CHANGED))
        ShowPosition(int(m->WParam()), int(m->LParam()), false);
    else if (auto *s = korvex::CPostedMessageEvent::As(event, korvex::WM_SLIDER_SETTLED))
        ShowPosition(int(s->WParam()), int(s->LParam()), true);
}

// Uses controlId to pick the scale. For example, the progress slider at 74 while still moving
// gives "Locate: 37% ...". The multiplication stays within int even at 65535 * 100. Ids other than
// the two sliders leave the text unchanged.
void MockPlayerWindow::ShowPosition(int controlId, int pos, bool settled) {
    const QString suffix = settled ? QString() : QStringLiteral(" ...");
    if (controlId == IDC_PROGRESS_SLIDER)
        m_pStateText->SetText(QStringLiteral("Locate: %1%").arg(pos * 100 / 200) + suffix);
    else if (controlId == IDC_VOLUME_SLIDER)
        m_pStateText->SetText(QStringLiteral("Volume:%1%").arg(pos * 100 / 65535) + suffix);
}

void MockPlayerWindow::paintEvent(QPaintEvent *) {
    // The frame as the window paints it: column 0 of the title tile across the top, rows
    // 26..29 of the right-border source under it and along the bottom, row 30 of the border
    // sources down both sides (each twice, 4 pixels wide), then the logo.
    QPainter p(this);
    const int WW = width(), WH = height();
    const QPixmap band = korvex::LoadSkinBitmap(140);
    const QPixmap right = korvex::LoadSkinBitmap(138);
    const QPixmap left = korvex::LoadSkinBitmap(139);
    using korvex::SkinSource;
    // A single column of the band picture is stretched across the full width, 31 high.
    p.drawPixmap(QRect(0, 0, WW, 31), band, SkinSource(band, QRect(0, 0, 1, 31)));
    p.drawPixmap(QRect(0, 31, WW, 4), right, SkinSource(right, QRect(0, 26, 6, 4)));
    // Each side is drawn as two 4-pixel strips from one source row, so both side borders come out
    // 8 pixels wide, matching the client's 8-pixel inset.
    for (int x : {0, 4}) p.drawPixmap(QRect(x, 35, 4, WH - 43), left, SkinSource(left, QRect(0, 30, 4, 1)));
    for (int x : {WW - 4, WW - 8}) p.drawPixmap(QRect(x, 35, 4, WH - 43), right, SkinSource(right, QRect(0, 30, 4, 1)));
    for (int y : {WH - 4, WH - 8}) p.drawPixmap(QRect(0, y, WW, 4), right, SkinSource(right, QRect(0, 26, 6, 4)));
    // The logo is drawn last so it lies over the band.
    p.drawPixmap(8, 0, korvex::LoadSkinBitmap(271));
}
