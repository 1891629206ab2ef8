// The main window in the current language: switching languages, and the tables of button tips,
// status texts and menu texts it refills and shows.
#include <QAbstractButton>

#include "CEvidenceTools.h"
#include "CFloatDlg.h"
#include "CKorvexDlg.h"
#include "CLanguageParser.h"
#include "CMyStatic.h"
#include "CSkinButton.h"
#include "QtPackResources.h"

using namespace korvex::lang;

namespace {

template <std::size_t N>
const QString &Entry(const std::array<QString, N> &table, int index) {
    static const QString empty;
    return index >= 0 && static_cast<std::size_t>(index) < N ? table[static_cast<std::size_t>(index)] : empty;
}

}  // namespace

void CKorvexDlg::ApplyLanguage(std::int32_t language) {
    m_persisted.SetLanguage(language);
    // A pack that does not load leaves the last one in place (or, before any, the defaults).
    CLanguageParser::Instance().LoadStringFile(language);
    FillButtonTips();
    ApplyButtonTips();
    FillStatusTexts();
    UpdatePlayState();
    FillMenuTexts();
    RelabelMenus();
    if (m_pEvidenceTools) m_pEvidenceTools->ReloadTexts();
}

void CKorvexDlg::FillButtonTips() {
    ButtonTipState state;
    state.nOnTopMode = m_nOnTopMode;
    state.bPlaying = m_pPlayer && m_pPlayer->PlayState() == PLAY_STATE_PLAYING;
    state.bBackPlay = m_playback.bBackPlay;
    state.bSoundOn = m_playback.bSoundOn;
    state.bPlaylistShown = m_bPlaylistShown;
    for (int i = 0; i < kButtonTipCount; ++i)
        m_strButtonTips[static_cast<std::size_t>(i)] = LangQString(ButtonTipText(i, state));
}

// Each tip goes to the window's button with its control id. The floating bar shows the tips
// of its four size and setting buttons too, its on-top button names the setting it changes,
// and its full-screen button says what a press does now.
void CKorvexDlg::ApplyButtonTips() {
    for (int i = 0; i < kButtonTipCount; ++i) {
        const int control = kButtonTipControls[static_cast<std::size_t>(i)];
        if (control == 0) continue;
        const QString &tip = m_strButtonTips[static_cast<std::size_t>(i)];
        if (auto *skinned = ControlAs<CSkinButton>(control)) skinned->SetToolTipText(tip);
        else if (auto *button = ControlAs<QAbstractButton>(control)) button->setToolTip(tip);
    }
    if (m_pPlaylistTitle) m_pPlaylistTitle->SetText(StatusText(kStatusPlaylist));
    if (!m_pFloatDlg) return;
    m_pFloatDlg->SetTip(korvex::cmd::IDC_BTN_FULL_SCREEN, LangQString(FullScreenTipText(m_bFullScreen)));
    for (int id : {korvex::cmd::IDC_BTN_NORMAL_SIZE, korvex::cmd::IDC_BTN_DOUBLE_SIZE,
                   korvex::cmd::IDC_BTN_PLAYER_SETTING})
        m_pFloatDlg->SetTip(id, ButtonTip(TipIndexOf(id)));
    m_pFloatDlg->SetTip(korvex::cmd::IDC_BTN_ON_TOP, MenuText(kMenuSlotTopDisplay) + QLatin1Char('(') +
                                                         ButtonTip(TipIndexOf(korvex::cmd::IDC_BTN_ON_TOP)) +
                                                         QLatin1Char(')'));
}

std::array<QString, kStatusTextCount> CKorvexDlg::BuildStatusTexts(std::int32_t speedLevel) {
    std::array<QString, kStatusTextCount> texts;
    for (int i = 0; i < kStatusTextCount; ++i)
        texts[static_cast<std::size_t>(i)] = LangQString(korvex::lang::StatusText(i));
    texts[kStatusPlaying] =
        QString::fromStdU16String(SpeedStatusText(CLanguageParser::Instance(), speedLevel));
    return texts;
}

void CKorvexDlg::FillStatusTexts() { m_strStatusTexts = BuildStatusTexts(SpeedLevel()); }

void CKorvexDlg::FillMenuTexts() {
    for (int slot = 0; slot < kMenuTextSlotCount; ++slot) {
        const LangText text = MenuTextSlot(slot);
        m_strMenuTexts[static_cast<std::size_t>(slot)] = text.empty() ? QString() : LangQString(text);
    }
}

const QString &CKorvexDlg::ButtonTip(int index) const { return Entry(m_strButtonTips, index); }

const QString &CKorvexDlg::StatusText(int index) const { return Entry(m_strStatusTexts, index); }

const QString &CKorvexDlg::MenuText(int slot) const { return Entry(m_strMenuTexts, slot); }
