/*
 * Shows a panel docked at the bottom of the player window that selects a span of the open file
 * between a start mark and an end mark, both in whole seconds. Dragging a mark or pressing a step
 * button seeks playback to the moved mark. Preview plays from the start mark and counts timer
 * ticks against the span's length. Cut turns the marks into key-frame file positions, asks for an
 * output file and runs CutEvidenceClip on a worker thread. A progress timer polls the worker
 * through the shared progress object and the done flag, then joins it and reports the result.
 */
#include "CFileCutDlg.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <algorithm>

#include "CPlayerCore.h"
#include "CSkinButton.h"
#include "CStaticTitle.h"
#include "CTextProgressCtrl.h"
#include "MainWndTexts.h"
#include "MessageBox.h"
#include "QtPackResources.h"
#include "korvex/Version.h"

using korvex::filecut::CutStatus;
using korvex::lang::LangQString;

namespace {

// Skin pictures: the close button, the two marks, the two kinds of one-second buttons.
constexpr int kCloseNormal = 178, kCloseHover = 179, kClosePressed = 180;
// These picture numbers go to SetSkin, in pressed, normal and hover order, and to SetIconBitmap.
constexpr int kStartMarkBitmap = 300, kEndMarkBitmap = 301;
constexpr int kBackNormal = 302, kBackHover = 230, kBackPressed = 231;
constexpr int kOnNormal = 303, kOnHover = 232, kOnPressed = 233;

// Rows of the panel: the title, the track, the marks under it, the buttons.
constexpr int kTitleHeight = 18;
// The marks begin at y 30, where the 5-pixel track starting at y 25 ends, so they hang directly
// below it.
constexpr int kTrackY = 25, kTrackHeight = 5;
constexpr int kMarkY = 30, kMarkWidth = 10, kMarkHeight = 15;
constexpr int kButtonRowY = 55, kActionRowY = 60;

// The track outside the selection is dark and the selected part green, each a label filled with
// its palette colour.
const QColor kPanelColour(192, 192, 192);
const QColor kDarkColour(60, 60, 60);
const QColor kSelectedColour(0, 255, 0);
const QColor kSelectedTextColour(255, 0, 0);

const LangText kTitleText{"IDS_FileCutDlg_FileCut", u"Cut File"};
const LangText kPreviewText{"IDS_FileCutDlg_Preview", u"Preview"};
const LangText kCutText{"IDS_Global_Cut", u"Cut"};
const LangText kCancelText{"IDS_Global_Cancel", u"Cancel"};
const LangText kTrimmingText{"IDS_FileCutDlg_Trimming", u"Trimming"};
const LangText kCloseTip{"IDS_Global_Close", u"Close"};
const LangText kForwardTip{"IDS_FileCutDlg_Forward", u"Forward"};
const LangText kBackTip{"IDS_FileCutDlg_Back", u"Back"};
// OnProgressTick adds the manifest path and the error after this text, on a new line.
const LangText kManifestFailedText{"IDS_FileCutDlg_ManifestFailed",
                                   u"The clip was cut, but its manifest could not be written:"};

// Seconds as hh:mm:ss, with hours not wrapped: 3725 gives 3725/3600 = 1, 3725%3600/60 = 2 and
// 3725%60 = 5, so "01:02:05"; 90000 gives "25:00:00".
QString ClockText(std::int32_t s) { return QString::asprintf("%02d:%02d:%02d", s / 3600, s % 3600 / 60, s % 60); }

// autoFillBackground makes the label paint its palette's Window colour, which is how the track
// pieces show as coloured bars.
QLabel *ColouredLabel(QWidget *parent, int id, const QColor &back, const QColor &fore) {
    auto *label = new QLabel(parent);
    label->setObjectName(QString::number(id));
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::WindowText, fore);
    label->setPalette(pal);
    return label;
}

// back selects the back pictures, otherwise the forward ones.
CSkinButton *StepButton(QWidget *parent, int id, bool back) {
    auto *button = new CSkinButton(parent, id);
    if (back)
        button->SetSkin(kBackPressed, kBackNormal, kBackHover, {});
    else
        button->SetSkin(kOnPressed, kOnNormal, kOnHover, {});
    return button;
}

// Read-only and unfocusable: the times change only through the marks and the step buttons.
QLineEdit *TimeBox(QWidget *parent, int id) {
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::number(id));
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignCenter);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QPushButton *ActionButton(QWidget *parent, int id) {
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::number(id));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

// The widgets are created before ReloadTexts, which writes into them. SetUpTimes runs before
// LayOut so that PlaceMarks reads the file's times. The filter on the player window lets the panel
// follow its resizes.
CFileCutDlg::CFileCutDlg(CFileCutOwner *owner, QWidget *window)
    : QWidget(window), m_pOwner(owner), m_pWindow(window), m_strOutputPath(DefaultOutputPath()) {
    setObjectName(QString::number(IDD));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kPanelColour);
    setPalette(pal);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    m_pTitle = ColouredLabel(this, IDC_TITLE, kDarkColour, kPanelColour);
    m_pTitle->setIndent(4);
    m_pClose = new CSkinButton(this, IDC_CLOSE);
    m_pClose->SetSkin(kClosePressed, kCloseNormal, kCloseHover, {});
    m_pTrackLeft = ColouredLabel(this, IDC_TRACK_LEFT, kDarkColour, kPanelColour);
    m_pTrackSelected = ColouredLabel(this, IDC_TRACK_SELECTED, kSelectedColour, kSelectedTextColour);
    m_pTrackRight = ColouredLabel(this, IDC_TRACK_RIGHT, kDarkColour, kPanelColour);
    m_pStartMark = new CStaticTitle(this, IDC_START_MARK);
    m_pStartMark->SetIconBitmap(kStartMarkBitmap);
    m_pEndMark = new CStaticTitle(this, IDC_END_MARK);
    m_pEndMark->SetIconBitmap(kEndMarkBitmap);
    m_pStartBack = StepButton(this, IDC_START_BACK, true);
    m_pStartBox = TimeBox(this, IDC_START_TIME);
    m_pStartOn = StepButton(this, IDC_START_ON, false);
    m_pTrimming = ColouredLabel(this, IDC_TRIMMING, kPanelColour, Qt::black);
    m_pTrimming->setAlignment(Qt::AlignCenter);
    m_pEndBack = StepButton(this, IDC_END_BACK, true);
    m_pEndBox = TimeBox(this, IDC_END_TIME);
    m_pEndOn = StepButton(this, IDC_END_ON, false);
    m_pSelection = ColouredLabel(this, IDC_SELECTION, kPanelColour, Qt::black);
    m_pProgressBar = new CTextProgressCtrl(this, IDC_CUT_PROGRESS);
    // The bar shares the selection label's rectangle in LayOut; SetCopyingLook shows one or the
    // other.
    m_pProgressBar->hide();
    m_pPreview = ActionButton(this, IDC_PREVIEW);
    m_pCut = ActionButton(this, IDC_CUT);

    connect(m_pClose, &QAbstractButton::clicked, this, &CFileCutDlg::OnClose);
    connect(m_pStartBack, &QAbstractButton::clicked, this, &CFileCutDlg::OnStartBack);
    connect(m_pStartOn, &QAbstractButton::clicked, this, &CFileCutDlg::OnStartOn);
    connect(m_pEndBack, &QAbstractButton::clicked, this, &CFileCutDlg::OnEndBack);
    connect(m_pEndOn, &QAbstractButton::clicked, this, &CFileCutDlg::OnEndOn);
    connect(m_pPreview, &QAbstractButton::clicked, this, &CFileCutDlg::OnPreview);
    connect(m_pCut, &QAbstractButton::clicked, this, &CFileCutDlg::OnCut);

    ReloadTexts();
    SetUpTimes();
    if (m_pWindow) m_pWindow->installEventFilter(this);
    LayOut();
    show();
    raise();
}

// The worker thread uses this object, so it is cancelled and joined before any member is
// destroyed.
CFileCutDlg::~CFileCutDlg() {
    StopCopy();
    if (m_pWindow) m_pWindow->removeEventFilter(this);
}

// The Movies folder when it exists, otherwise the home folder, with Clip.mp4 as the file name.
QString CFileCutDlg::DefaultOutputPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("Clip.mp4"));
}

CPlayerCore *CFileCutDlg::Player() const { return m_pOwner ? m_pOwner->Player() : nullptr; }

// The player's file time is taken as the file's length in the marks' seconds, which are multiplied
// by 1000 for key-frame lookups. Without a player it is 0.
std::int32_t CFileCutDlg::FileLength() const {
    const CPlayerCore *player = Player();
    return player ? static_cast<std::int32_t>(player->FileTime()) : 0;
}

// An empty path fails without touching the source; others go through the local file-name encoding.
bool CFileCutDlg::OpenSource(const QString &path) {
    if (path.isEmpty()) return false;
    return m_source.Open(QFile::encodeName(path).toStdString());
}

// Selects the whole file. Without a player it returns before changing anything, keeping the
// earlier times.
void CFileCutDlg::SetUpTimes() {
    if (!Player()) return;
    m_nStartTime = 0;
    m_nEndTime = FileLength();
    m_nSelLength = m_nEndTime;
    m_nElapsed = 0;
    ShowTimes();
    ShowIdleSelection();
}

// The Cut button keeps its Cancel text when the language changes during a cut.
void CFileCutDlg::ReloadTexts() {
    m_pTitle->setText(LangQString(kTitleText));
    m_pPreview->setText(LangQString(kPreviewText));
    m_pCut->setText(LangQString(IsCutting() ? kCancelText : kCutText));
    m_pTrimming->setText(LangQString(kTrimmingText));
    m_pClose->SetToolTipText(LangQString(kCloseTip));
    m_pStartBack->SetToolTipText(LangQString(kForwardTip));
    m_pEndBack->SetToolTipText(LangQString(kForwardTip));
    m_pStartOn->SetToolTipText(LangQString(kBackTip));
    m_pEndOn->SetToolTipText(LangQString(kBackTip));
}

// ---- docking and layout ----------------------------------------------------------------------

void CFileCutDlg::LayOut() {
    // Docked kDockInset from each side and kDockFromBottom above the window's bottom edge, at a
    // fixed height.
    if (m_pWindow) {
        const QRect frame = m_pWindow->rect();
        setGeometry(kDockInset, frame.height() - kDockFromBottom, frame.width() - 2 * kDockInset, kHeight);
    }
    const int w = width();
    m_pTitle->setGeometry(0, 0, w - 18, kTitleHeight);
    m_pClose->move(w - 18, 0);
    m_pStartBack->move(20, kButtonRowY);
    m_pStartBox->setGeometry(45, kButtonRowY, 52, 18);
    m_pStartOn->move(104, kButtonRowY);
    m_pTrimming->setGeometry(122, kButtonRowY, 48, 18);
    m_pEndBack->move(170, kButtonRowY);
    m_pEndBox->setGeometry(195, kButtonRowY, 52, 18);
    m_pEndOn->move(254, kButtonRowY);
    // The selection label and the progress bar take the same rectangle, only one of them visible.
    m_pSelection->setGeometry(w - 268, kActionRowY, 100, 20);
    m_pProgressBar->setGeometry(w - 268, kActionRowY, 100, 20);
    m_pPreview->setGeometry(w - 168, kActionRowY, 80, 20);
    m_pCut->setGeometry(w - 83, kActionRowY, 80, 20);
    // With no known length XOfTime returns the margin for every time, so the marks keep their last
    // places.
    if (FileLength() > 0) PlaceMarks();
    update();
}

// The event is passed on unchanged, so the window still handles its own resize.
bool CFileCutDlg::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_pWindow && event->type() == QEvent::Resize && isVisible()) LayOut();
    return QWidget::eventFilter(watched, event);
}

// Maps seconds onto the track between the two margins. Example: a 400-pixel track and a 200-second
// file put second 50 at 50*400/200 = 100 pixels past the left margin. The product is taken in 64
// bits so that long files on wide tracks do not overflow.
int CFileCutDlg::XOfTime(std::int32_t seconds) const {
    const std::int64_t length = FileLength();
    if (length <= 0) return kTrackMargin;
    return static_cast<int>(std::int64_t{seconds} * (width() - 2 * kTrackMargin) / length) + kTrackMargin;
}

// The inverse of XOfTime, truncated: on the same 400-pixel, 200-second track, 101 pixels past the
// margin gives 101*200/400 = 50 seconds. A track of zero or less gives 0.
std::int32_t CFileCutDlg::TimeOfX(int x) const {
    const int track = width() - 2 * kTrackMargin;
    if (track <= 0) return 0;
    return static_cast<std::int32_t>(std::int64_t{x - kTrackMargin} * FileLength() / track);
}

// The start mark is drawn to the left of x, its right edge on x. The selected piece keeps its
// current right edge and now starts at x, so its old geometry must already be right; PlaceMarks
// sets it first for that reason.
void CFileCutDlg::PlaceStartMark(int x) {
    m_pStartMark->setGeometry(x - kMarkWidth, kMarkY, kMarkWidth, kMarkHeight);
    m_pTrackLeft->setGeometry(kTrackMargin, kTrackY, x - kTrackMargin, kTrackHeight);
    const int selectedRight = m_pTrackSelected->x() + m_pTrackSelected->width();
    m_pTrackSelected->setGeometry(x, kTrackY, selectedRight - x, kTrackHeight);
}

// The end mark is drawn to the right of x, its left edge on x. The selected piece keeps its left
// edge and now ends at x.
void CFileCutDlg::PlaceEndMark(int x) {
    m_pEndMark->setGeometry(x, kMarkY, kMarkWidth, kMarkHeight);
    m_pTrackRight->setGeometry(x, kTrackY, width() - kTrackMargin - x, kTrackHeight);
    const int selectedLeft = m_pTrackSelected->x();
    m_pTrackSelected->setGeometry(selectedLeft, kTrackY, x - selectedLeft, kTrackHeight);
}

void CFileCutDlg::PlaceMarks() {
    const int startX = XOfTime(m_nStartTime);
    const int endX = XOfTime(m_nEndTime);
    m_pTrackSelected->setGeometry(startX, kTrackY, endX - startX, kTrackHeight);
    PlaceStartMark(startX);
    PlaceEndMark(endX);
}

// ---- marks ---------------------------------------------------------------------------------

void CFileCutDlg::mousePressEvent(QMouseEvent *event) {
    // Only the left button starts a drag, and never during a cut. When the two marks overlap, the
    // start mark is checked first and wins.
    if (event->button() != Qt::LeftButton || IsCutting()) return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    if (m_pStartMark->geometry().contains(at))
        m_bDragStart = true;
    else if (m_pEndMark->geometry().contains(at))
        m_bDragEnd = true;
    // The press grabs the mouse for this panel until the button is released.
    if (m_bDragStart || m_bDragEnd) setCursor(Qt::PointingHandCursor);
}

// Any release ends both drags.
void CFileCutDlg::mouseReleaseEvent(QMouseEvent *event) {
    m_bDragStart = m_bDragEnd = false;
    unsetCursor();
    QWidget::mouseReleaseEvent(event);
}

// A move without a drag changes nothing, and with no known length nothing is dragged.
void CFileCutDlg::mouseMoveEvent(QMouseEvent *event) {
    if (FileLength() <= 0) return;
    const int x = event->position().toPoint().x();
    if (m_bDragStart) DragStartTo(x);
    else if (m_bDragEnd) DragEndTo(x);
}

// x is held between the left margin and the end mark's left edge, and the time is held at or
// before the end time, so start never passes end.
void CFileCutDlg::DragStartTo(int x) {
    x = std::min(std::max(x, kTrackMargin), m_pEndMark->x());
    PlaceStartMark(x);
    m_nStartTime = std::min(TimeOfX(x), m_nEndTime);
    AfterMarkMoved(m_nStartTime, true);
}

void CFileCutDlg::DragEndTo(int x) {
    // x is held between the start mark's right edge and the track's right end, and the time is
    // held at or after the start time.
    x = std::min(std::max(x, m_pStartMark->x() + m_pStartMark->width()), width() - kTrackMargin);
    PlaceEndMark(x);
    m_nEndTime = std::max(TimeOfX(x), m_nStartTime);
    AfterMarkMoved(m_nEndTime, false);
}

// Each step button moves one mark by one second, within 0, the other mark and the file length, and
// is ignored during a cut.
void CFileCutDlg::OnStartBack() {
    if (IsCutting() || m_nStartTime == 0) return;
    --m_nStartTime;
    PlaceMarks();
    AfterMarkMoved(m_nStartTime, true);
}

void CFileCutDlg::OnStartOn() {
    if (IsCutting() || m_nStartTime == m_nEndTime) return;
    ++m_nStartTime;
    PlaceMarks();
    AfterMarkMoved(m_nStartTime, true);
}

void CFileCutDlg::OnEndBack() {
    if (IsCutting() || m_nEndTime == m_nStartTime) return;
    --m_nEndTime;
    PlaceMarks();
    AfterMarkMoved(m_nEndTime, false);
}

void CFileCutDlg::OnEndOn() {
    if (IsCutting() || m_nEndTime >= FileLength()) return;
    ++m_nEndTime;
    PlaceMarks();
    AfterMarkMoved(m_nEndTime, false);
}

// Every mark change seeks playback to the moved mark, then pauses it and ends any running preview,
// and resets the elapsed count so the label shows 00:00:00 against the new span length.
void CFileCutDlg::AfterMarkMoved(std::int32_t seconds, bool start) {
    CPlayerCore *player = Player();
    if (player && player->Proxy()) player->Proxy()->SetPlayedTime(static_cast<std::uint32_t>(seconds));
    (start ? m_pStartBox : m_pEndBox)->setText(ClockText(seconds));
    m_nSelLength = m_nEndTime - m_nStartTime;
    m_nElapsed = 0;
    PauseIfPlaying();
    ShowIdleSelection();
    m_timers.Kill(kPreviewTimer);
}

void CFileCutDlg::ShowTimes() {
    m_pStartBox->setText(ClockText(m_nStartTime));
    m_pEndBox->setText(ClockText(m_nEndTime));
}

void CFileCutDlg::ShowIdleSelection() { m_pSelection->setText(QStringLiteral("00:00:00/") + ClockText(m_nSelLength)); }

// PlayOrPause is called here only in the playing state, so it can only pause.
void CFileCutDlg::PauseIfPlaying() {
    const CPlayerCore *player = Player();
    if (player && player->PlayState() == PLAY_STATE_PLAYING) m_pOwner->PlayOrPause();
}

// ---- preview -------------------------------------------------------------------------------

void CFileCutDlg::OnPreview() {
    // An empty span is not previewed. A paused player is resumed before seeking to the start mark.
    // Each timer tick then counts one step of the span.
    if (IsCutting() || m_nStartTime == m_nEndTime) return;
    m_nSelLength = m_nEndTime - m_nStartTime;
    m_nElapsed = 0;
    CPlayerCore *player = Player();
    if (player && player->PlayState() == PLAY_STATE_PAUSED) m_pOwner->PlayOrPause();
    if (player && player->Proxy()) player->Proxy()->SetPlayedTime(static_cast<std::uint32_t>(m_nStartTime));
    m_timers.Set(kPreviewTimer, kPreviewPeriodMs);
}

// Example: a span of 5 shows 00:00:01/00:00:05 on the first tick; on the fifth tick elapsed
// reaches 5, the timer is killed and playback is paused.
void CFileCutDlg::OnPreviewTick() {
    ++m_nElapsed;
    m_pSelection->setText(ClockText(m_nElapsed) + QLatin1Char('/') + ClockText(m_nSelLength));
    if (m_nElapsed < m_nSelLength) return;
    m_timers.Kill(kPreviewTimer);
    // Only a running playback is paused: play/pause on a stopped file would open it again.
    PauseIfPlaying();
}

void CFileCutDlg::timerEvent(QTimerEvent *event) {
    switch (m_timers.IdOf(event)) {
    case kPreviewTimer: OnPreviewTick(); break;
    case kProgressTimer: OnProgressTick(); break;
    default: QWidget::timerEvent(event); break;
    }
}

// ---- cut -----------------------------------------------------------------------------------

void CFileCutDlg::OnCut() {
    // While a cut copies, the button cancels it.
    if (IsCutting()) {
        // Cancel only asks the worker to stop; the next progress tick joins it and puts the panel
        // back to its idle look.
        m_pProgress->RequestCancel();
        return;
    }
    CPlayerCore *player = Player();
    if (!m_pOwner || !player) return;
    m_startPos = {};
    m_endPos = {};
    CPlayCtrlProxy *proxy = player->Proxy();
    // Before the library has indexed the whole file a key frame it has not reached yet cannot
    // be told apart from one that does not exist; the cut would run to the end of the file.
    if (proxy && player->EngineType() == ENGINE_NATIVE && !player->Reports().IsIndexReady()) {
        korvex::ShowMessageBox(this, LangQString(korvex::lang::StatusText(korvex::lang::kStatusPrepareFileIndex)));
        return;
    }
    // The marks are passed to the lookups in milliseconds, seconds*1000. When no next key frame
    // follows the end mark, the clip ends at the end of the file. Its 64-bit size is split into
    // low and high 32-bit halves: a 5 GiB file, 0x140000000 bytes, gives high 1 and low
    // 0x40000000.
    if (proxy) proxy->GetKeyFramePos(static_cast<std::uint32_t>(m_nStartTime) * 1000, SPLAY_BY_FRAMETIME, &m_startPos);
    const bool endFound =
        proxy && proxy->GetNextKeyFramePos(static_cast<std::uint32_t>(m_nEndTime) * 1000, SPLAY_BY_FRAMETIME, &m_endPos);
    const std::uint64_t sourceSize = m_source.Size();
    if (!endFound) {
        m_endPos.nFilePos = static_cast<std::int32_t>(sourceSize & 0xFFFFFFFFu);
        m_endPos.nFilePosHigh = static_cast<std::uint32_t>(sourceSize >> 32);
        m_endPos.nFrameTime = static_cast<std::uint32_t>(FileLength()) * 1000;
    }
    // Every clip cut here gets the same evidence manifest as one cut by korvex-cli.
    korvex::filecut::EvidenceCutRequest request;
    request.cut.range = korvex::filecut::RangeFromKeyFrames(&m_startPos, &m_endPos, sourceSize);
    // An empty or reversed byte range is refused before a file is asked for.
    if (request.cut.range.Bytes() < 1) {
        korvex::ShowMessageBox(this, LangQString(*korvex::filecut::CutStatusText(CutStatus::StartNotBeforeEnd)));
        return;
    }
    request.cut.nHeaderLength = SPlay_GetFileHeadLength();
    request.strSourcePath = m_source.Path();
    request.strTool = std::string("korvex-player ") + korvex::kVersion;
    request.strStreamKey = m_pOwner->StreamKey();
    // An end position made up from the file size is passed as null, not as a key frame.
    korvex::filecut::ClipFrameNumbers(&m_startPos, endFound ? &m_endPos : nullptr, player->TotalFrames(),
                                      request.nFirstFrame, request.nLastFrame);

    // exec runs a nested event loop, so this panel may be gone when it returns; after it, only the
    // guard is read before any member.
    QPointer<CFileCutDlg> alive(this);
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);  // asks before an existing file is replaced
    dialog.setNameFilter(QStringLiteral("Media Files (*.mp4)"));
    dialog.setDefaultSuffix(QStringLiteral("mp4"));
    dialog.selectFile(m_strOutputPath);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    // Opening another file while the dialog was up replaces this panel.
    if (!alive || !chosen) return;
    // The chosen file becomes the suggestion for the next cut.
    m_strOutputPath = dialog.selectedFiles().first();
    request.cut.strOutput = QFile::encodeName(m_strOutputPath).toStdString();
    StartCopy(request);
}

// Reached only from OnCut while not cutting. Each copy gets a new progress object, and the worker
// keeps a raw pointer to it, so it must outlive the worker; every path that joins the worker does
// so before the next StartCopy can replace it. The worker takes the request by value, and it sets
// the done flag only after writing the result.
void CFileCutDlg::StartCopy(const korvex::filecut::EvidenceCutRequest &request) {
    m_pProgress = std::make_unique<korvex::filecut::CCutProgress>();
    m_bCopyDone = false;
    m_result = {};
    m_worker = std::thread([this, request, progress = m_pProgress.get()] {
        m_result = korvex::filecut::CutEvidenceClip(m_source, request, progress);
        m_bCopyDone = true;
    });
    m_pProgressBar->SetPos(0);
    SetCopyingLook(true);
    m_timers.Set(kProgressTimer, kProgressPeriodMs);
}

// The done flag is read before the percentage, so the tick that joins the worker has already shown
// the final value. Only statuses that have a text produce a message.
void CFileCutDlg::OnProgressTick() {
    if (!IsCutting()) {
        m_timers.Kill(kProgressTimer);
        return;
    }
    const bool done = m_bCopyDone.load();
    m_pProgressBar->SetPos(m_pProgress->Percent());
    if (!done) return;
    m_worker.join();
    m_timers.Kill(kProgressTimer);
    SetCopyingLook(false);
    if (const LangText *text = korvex::filecut::CutStatusText(m_result.cut.status))
        korvex::ShowMessageBox(this, LangQString(*text));
    // The clip stands without its manifest, and the user is told so rather than left to find out.
    if (m_result.cut.status == CutStatus::Succeeded && !m_result.manifest)
        korvex::ShowMessageBox(this, LangQString(kManifestFailedText) + QLatin1Char('\n') +
                                         QString::fromStdString(m_result.strManifestPath + ": " +
                                                                m_result.strManifestError));
}

// Without a worker to join this does nothing. Otherwise it cancels, waits for the worker to return
// and restores the idle look, showing no result.
void CFileCutDlg::StopCopy() {
    if (!m_worker.joinable()) return;
    m_pProgress->RequestCancel();
    m_worker.join();
    m_timers.Kill(kProgressTimer);
    SetCopyingLook(false);
}

// Dragging the marks is blocked separately, by IsCutting in mousePressEvent.
void CFileCutDlg::SetCopyingLook(bool copying) {
    m_pSelection->setVisible(!copying);
    m_pProgressBar->setVisible(copying);
    m_pCut->setText(LangQString(copying ? kCancelText : kCutText));
    for (QWidget *w : {static_cast<QWidget *>(m_pPreview), static_cast<QWidget *>(m_pStartBack),
                       static_cast<QWidget *>(m_pStartOn), static_cast<QWidget *>(m_pEndBack),
                       static_cast<QWidget *>(m_pEndOn)})
        w->setEnabled(!copying);
}

// ---- closing -------------------------------------------------------------------------------

void CFileCutDlg::OnClose() {
    // close() leads to closeEvent, whose StopCopy finds the worker already joined. The source is
    // closed and playback sent back to the start only on this button's path.
    StopCopy();
    m_timers.Kill(kPreviewTimer);
    PauseIfPlaying();
    m_source.Close();
    if (m_pOwner) m_pOwner->JumpToStart();
    close();
}

// Every way of closing the panel ends the copy and the preview and tells the owner the panel is
// closed.
void CFileCutDlg::closeEvent(QCloseEvent *event) {
    StopCopy();
    m_timers.Kill(kPreviewTimer);
    if (m_pOwner) m_pOwner->OnCutPanelClosed();
    event->accept();
}
