// What the controls of the player settings dialog do: options, speed, colours, jumps, the
// folder choice and OK.
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QSlider>

#include "CBitmapSlider.h"
#include "CPlayerCore.h"
#include "CPlayerSetDlg.h"
#include "CommandIds.h"
#include "KorvexEvents.h"
#include "MessageBox.h"

using namespace korvex::cmd;
using namespace korvex::playerset;

namespace {

// A jump edit's number: whole, optionally signed; nothing when the text is not one.
std::optional<long long> JumpNumber(const QString &text) {
    bool ok = false;
    const long long n = text.trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return n;
}

}  // namespace

void CPlayerSetDlg::OnControl(int id) {
    switch (id) {
    case IDC_SET_HIGH_QUALITY: m_options.bHighQuality = !m_options.bHighQuality; break;
    case IDC_SET_DEFLASH: m_options.bDeflash = !m_options.bDeflash; break;
    case IDC_SET_EFFICIENCY_PRIORITY: m_options.nPlayOptimization = 1; break;
    case IDC_SET_EFFECT_PRIORITY: m_options.nPlayOptimization = 0; break;
    case IDC_SET_THROW_B0: m_options.nThrowBFrames = 0; break;
    case IDC_SET_THROW_B1: m_options.nThrowBFrames = 1; break;
    case IDC_SET_THROW_B2: m_options.nThrowBFrames = 2; break;
    case IDC_SET_HIGH_PRECISION_TIMER: m_options.nTimerType = 1; break;
    case IDC_SET_LOW_PRECISION_TIMER: m_options.nTimerType = 2; break;
    case IDC_SET_NORMAL_RESOLUTION: m_options.nDisplayType = 1; break;
    case IDC_SET_LOW_RESOLUTION: m_options.nDisplayType = 2; break;
    // The direction keeps the level's size and gives it the chosen sign.
    case IDC_SET_SPEED_UP:
        m_bSpeedDown = false;
        m_options.nSpeedLevel = std::abs(m_options.nSpeedLevel);
        break;
    case IDC_SET_SPEED_DOWN:
        m_bSpeedDown = true;
        m_options.nSpeedLevel = -std::abs(m_options.nSpeedLevel);
        break;
    case IDC_SET_COLOUR_RESET: OnColourReset(); return;
    case IDC_SET_LOCATE_TIME_GO: OnTimeLocate(); return;
    case IDC_SET_LOCATE_FRAME_GO: OnFrameLocate(); return;
    case IDC_SET_BROWSE: OnBrowse(); return;
    case IDOK: accept(); return;
    case IDCANCEL: reject(); return;
    default: return;
    }
    ShowValues();
}

void CPlayerSetDlg::OnSpeedSlider(int pos) {
    m_options.nSpeedLevel = m_bSpeedDown ? -pos : pos;
    ShowValues();
}

bool CPlayerSetDlg::event(QEvent *event) {
    for (int message : {korvex::WM_SLIDER_CHANGED, korvex::WM_SLIDER_SETTLED}) {
        if (korvex::CPostedMessageEvent::As(event, message)) {
            // A burst of moves counts once, with where the sliders are now.
            korvex::RemovePostedMessages(this, message);
            OnColourSlider();
            return true;
        }
    }
    return QDialog::event(event);
}

void CPlayerSetDlg::OnColourSlider() {
    CPlayerCore *player = m_pOwner ? m_pOwner->PlayerSetCore() : nullptr;
    if (!player || player->PlayState() == PLAY_STATE_CLOSED) {
        // Nothing to colour: the sliders go back to the picture's own colours.
        SetColourSliders(PictureColour{});
        return;
    }
    m_colour.nBrightness = m_pColourSliders[0]->GetPos();
    m_colour.nHue = m_pColourSliders[1]->GetPos();
    m_colour.nContrast = m_pColourSliders[2]->GetPos();
    m_colour.nSaturation = m_pColourSliders[3]->GetPos();
    if (CPlayCtrlProxy *proxy = player->Proxy())
        proxy->SetColor(m_colour.nBrightness, m_colour.nContrast, m_colour.nSaturation, m_colour.nHue);
    m_pOwner->StorePlayerSetColour(m_colour);
}

void CPlayerSetDlg::OnColourReset() {
    CPlayerCore *player = m_pOwner ? m_pOwner->PlayerSetCore() : nullptr;
    if (!player || player->PlayState() == PLAY_STATE_CLOSED) return;
    m_colour = PictureColour{};
    m_pOwner->StorePlayerSetColour(m_colour);
    SetColourSliders(m_colour);
    if (CPlayCtrlProxy *proxy = player->Proxy())
        proxy->SetColor(m_colour.nBrightness, m_colour.nContrast, m_colour.nSaturation, m_colour.nHue);
}

void CPlayerSetDlg::Warn(const QString &text) { korvex::ShowMessageBox(this, text); }

CPlayerCore *CPlayerSetDlg::PlayerForJump() {
    CPlayerCore *player = m_pOwner ? m_pOwner->PlayerSetCore() : nullptr;
    if (!player) return nullptr;
    const std::int32_t state = player->PlayState();
    if (state == PLAY_STATE_CLOSED || state == PLAY_STATE_STOPPED || !player->Proxy()) {
        Warn(m_strWarnPlayFirst);
        return nullptr;
    }
    return player;
}

// Any second from the start to the file's length, both included.
void CPlayerSetDlg::OnTimeLocate() {
    CPlayerCore *player = PlayerForJump();
    if (!player) return;
    if (m_pLocateTime->text().trimmed().isEmpty()) return Warn(m_strWarnInputTime);
    const std::optional<long long> n = JumpNumber(m_pLocateTime->text());
    if (!n || *n < 0 || *n > static_cast<long long>(player->FileTime())) return Warn(m_strWarnValidTime);
    player->Proxy()->SetPlayedTime(static_cast<std::uint32_t>(*n));
}

// Frames are numbered from 0: the total itself is one past the last.
void CPlayerSetDlg::OnFrameLocate() {
    CPlayerCore *player = PlayerForJump();
    if (!player) return;
    if (m_pLocateFrame->text().trimmed().isEmpty()) return Warn(m_strWarnInputFrame);
    const std::optional<long long> n = JumpNumber(m_pLocateFrame->text());
    if (!n || *n < 0 || *n >= static_cast<long long>(player->TotalFrames())) return Warn(m_strWarnValidFrame);
    player->Proxy()->SetCurrentFrameNum(static_cast<std::uint32_t>(*n));
}

QString CPlayerSetDlg::WithoutTrailingSeparator(const QString &folder) {
    QString stored = folder;
    while (stored.size() > 1 && stored.endsWith(QLatin1Char('/'))) stored.chop(1);
    return stored;
}

void CPlayerSetDlg::OnBrowse() {
    QLineEdit *edit = m_nPage == PAGE_CAPTURE ? m_pCaptureFolder : m_pContinuousFolder;
    // The browser opens on the page's folder, or on the nearest folder above it that exists,
    // so that a missing folder is not offered as a name to choose.
    QDir start(edit->text().isEmpty() ? QDir::homePath() : edit->text());
    while (!start.exists() && start.cdUp()) {
    }
    QFileDialog browser(this, m_strSelectFolder, start.exists() ? start.absolutePath() : QDir::homePath());
    browser.setObjectName(QStringLiteral("folderBrowser"));
    browser.setFileMode(QFileDialog::Directory);
    browser.setOption(QFileDialog::ShowDirsOnly);
    if (browser.exec() != QDialog::Accepted) return;
    const QStringList chosen = browser.selectedFiles();
    if (!chosen.isEmpty()) TakeChosenFolder(chosen.first());
}

void CPlayerSetDlg::TakeChosenFolder(const QString &folder) {
    (m_nPage == PAGE_CAPTURE ? m_pCaptureFolder : m_pContinuousFolder)->setText(WithoutTrailingSeparator(folder));
}

CaptureChoice CPlayerSetDlg::Capture() const {
    return {WithoutTrailingSeparator(m_pCaptureFolder->text()), m_pCaptureType->currentIndex(),
            WithoutTrailingSeparator(m_pContinuousFolder->text()), m_pContinuousType->currentIndex()};
}

bool CPlayerSetDlg::StepSpeed(CPlayerCore &player) {
    const bool reached = player.ChangeSpeedTo(m_options.nSpeedLevel);
    // Another OK takes only the steps still missing from where the engine got to.
    m_nSpeedAtOpen = player.SpeedLevel();
    return reached;
}

bool CPlayerSetDlg::Apply() {
    if (!m_pOwner) return false;
    // The options and the capture choice become the window's.
    m_pOwner->StorePlayerSetOptions(m_options);
    m_pOwner->StorePlayerSetCapture(Capture());
    // With a file open they reach the player core at once.
    CPlayerCore *player = m_pOwner->PlayerSetCore();
    if (player && player->PlayState() != PLAY_STATE_CLOSED) m_pOwner->ApplyPlayerSetToCore();
    // The core owns the speed level: with a file open the engine steps to the new one, with none
    // the next start does. A refused step keeps the dialog open at the level the engine reached,
    // which closing the file undoes.
    const bool stepped = !player || StepSpeed(*player);
    m_pOwner->RefreshPlayerSetStatus();
    return stepped;
}

void CPlayerSetDlg::accept() {
    if (Apply()) QDialog::accept();
}
