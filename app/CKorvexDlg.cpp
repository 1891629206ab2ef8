#include "CKorvexDlg.h"

#include <QApplication>
#include <QScreen>
#include <QShowEvent>

#include "CEvidenceTools.h"
#include "CLibraryTools.h"
#include "CFloatDlg.h"
#include "CPlaylistFeeder.h"
#include "CRangeDlg.h"
#include "KorvexEvents.h"
#include "MessageSink.h"
#include "QtPackResources.h"
#include "SystemLanguage.h"
#include "VideoSurfaceWidget.h"

using namespace korvex::cmd;

namespace {
std::atomic<CKorvexDlg *> g_pMainDlg{nullptr};

// The first size of the window: a 704 x 576 recording at its normal size with the playlist.
constexpr QSize kInitialWindowSize{907, 697};

void PresentNothing(void *, const SPLAY_IMAGE *) {}
}  // namespace

CKorvexDlg *CKorvexDlg::MainWindow() { return g_pMainDlg.load(std::memory_order_acquire); }

CKorvexDlg::CKorvexDlg(QWidget *parent, std::filesystem::path settingsFolder)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), m_persisted(std::move(settingsFolder)) {
    setWindowTitle(QStringLiteral("Player"));
    setObjectName(QString::number(IDD_MAIN));
    m_hMsgWnd.splay.user = this;
    m_hMsgWnd.splay.present = &PresentNothing;
    m_hMsgWnd.splay.post_message = &korvex::PostToObject;
    korvex::lang::UsePackResources();
    setMouseTracking(true);
    CreateControls();
    SetUpPlaylist();
    UpdateMinimumSize();

    // Messages may be shown before start-up has applied a language: they have their defaults.
    FillStatusTexts();
    const QString pictures = DefaultCaptureFolder();
    m_capture = {pictures, 0, pictures, 0};
    m_pPlayer = std::make_unique<CPlayerCore>();
    m_pPlayer->SetOwner(this);
    g_pMainDlg.store(this, std::memory_order_release);
    CPlayerOwner::SetMain(this);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Player"));
    qApp->installEventFilter(this);
}

CLibraryTools &CKorvexDlg::LibraryTools() {
    if (!m_pLibraryTools) m_pLibraryTools = std::make_unique<CLibraryTools>(*this);
    return *m_pLibraryTools;
}

CEvidenceTools &CKorvexDlg::EvidenceTools() {
    if (!m_pEvidenceTools) m_pEvidenceTools = std::make_unique<CEvidenceTools>(*this);
    return *m_pEvidenceTools;
}

CKorvexDlg::~CKorvexDlg() {
    qApp->removeEventFilter(this);
    OnDestroy();
}

void CKorvexDlg::showEvent(QShowEvent *event) {
    InitDialog();
    QDialog::showEvent(event);
}

int CKorvexDlg::exec() {
    InitDialog();
    return QDialog::exec();
}

void CKorvexDlg::InitDialog() {
    if (m_bInitialised) return;
    m_bInitialised = true;
    // Centred on the screen, as on every current system, and never larger than it (unless
    // whoever made the window gave it a size or a place of its own).
    if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        if (!testAttribute(Qt::WA_Resized))
            resize(kInitialWindowSize.boundedTo(area.size()).expandedTo(minimumSize()));
        if (!testAttribute(Qt::WA_Moved)) move(area.center() - rect().center());
    }
    InitMainWindow();
}

void CKorvexDlg::InitMainWindow() {
    ChooseStartLanguage();
    LoadPlayedFiles();
    LoadMenus();
    // The skin and the layout (the controls were created with their pictures in the
    // constructor), then the window's place as the normal size.
    Layout();
    m_rcNormalSize = geometry();
    if (!m_pFloatDlg) m_pFloatDlg = new CFloatDlg(this);
    UpdatePlayState();
    ApplyLanguage(m_persisted.Language());
}

void CKorvexDlg::ChooseStartLanguage() { m_persisted.ChooseStartLanguage(&korvex::SystemLanguageId); }

// Teardown, in a fixed order: the persisted values are written while everything still stands;
// then the player core goes, closing any open file, so that no library thread reaches this
// window or its video area any more; only then the process-wide pointers are cleared, and the
// messages the library posted before it stopped are dropped unread.
void CKorvexDlg::OnDestroy() {
    if (m_bDestroyed) return;
    m_bDestroyed = true;
    m_timers.KillAll();
    m_pFeeder->Cancel();
    // The played files with their clear-on-exit flag (emptied first when the flag is set),
    // then the language in force.
    SavePlayedFiles();
    m_persisted.SaveLanguage();
    // The zoom window goes while the player core stands, so that it can switch its
    // thumbnail's display region off before the thumbnail is destroyed.
    m_pRangeDlg.reset();
    m_pPlayer.reset();
    delete m_pFloatDlg;
    m_pFloatDlg = nullptr;
    CPlayerOwner::SetMain(nullptr);
    CKorvexDlg *self = this;
    g_pMainDlg.compare_exchange_strong(self, nullptr);
    for (int type : {korvex::WM_FILE_END, korvex::WM_ENC_CHANGE, korvex::WM_PLAY_PAUSE, korvex::WM_PLAYLIST_DROP})
        korvex::RemovePostedMessages(this, type);
}
