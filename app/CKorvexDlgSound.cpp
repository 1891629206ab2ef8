// Volume and sound: the volume slider, the volume keys and the mute button.
#include "CBitmapSlider.h"
#include "CKorvexDlg.h"
#include "PlaybackRules.h"
#include "QtPackResources.h"

using namespace korvex::cmd;
namespace rules = korvex::playback;

// Values above rules::kMaxVolume are cut to it. The slider is left where it is, since it is the
// source of the value.
void CKorvexDlg::SetVolumeFromSlider(std::uint32_t volume) {
    if (!m_pPlayer) return;
    volume = std::min(volume, rules::kMaxVolume);
    m_playback.nVolume = static_cast<std::int32_t>(volume);
    // The engine hears the change only when a file has a proxy. Without one, the next open takes
    // its volume from the slider anyway.
    if (CPlayCtrlProxy *proxy = m_pPlayer->Proxy()) proxy->PlaySound(m_playback.bSoundOn, m_playback.nVolume);
    SetPicText(korvex::lang::LangQString("IDS_Global_SoundVolume", u"Volume") +
               QString::asprintf(":%d%%", rules::VolumePercent(volume)));
    UpdateVolumeTip();
}

void CKorvexDlg::VolumeUp() {
    // Steps from the current volume and moves the slider to match, because the tip and the next
    // open both read the slider's position. Unlike the slider path, no on-picture text appears.
    m_playback.nVolume = static_cast<std::int32_t>(rules::VolumeAfterStep(Volume(), true));
    m_pVolume->SetPos(m_playback.nVolume);
    if (m_pPlayer && m_pPlayer->Proxy()) m_pPlayer->Proxy()->PlaySound(m_playback.bSoundOn, m_playback.nVolume);
    UpdateVolumeTip();
}

void CKorvexDlg::VolumeDown() {
    m_playback.nVolume = static_cast<std::int32_t>(rules::VolumeAfterStep(Volume(), false));
    m_pVolume->SetPos(m_playback.nVolume);
    if (m_pPlayer && m_pPlayer->Proxy()) m_pPlayer->Proxy()->PlaySound(m_playback.bSoundOn, m_playback.nVolume);
    UpdateVolumeTip();
}

void CKorvexDlg::SwitchSound() {
    m_playback.bSoundOn = !m_playback.bSoundOn;
    // The volume is taken again from the slider, so unmuting sends the engine the slider's current
    // level.
    m_playback.nVolume = m_pVolume->GetPos();
    if (m_pPlayer && m_pPlayer->Proxy()) m_pPlayer->Proxy()->PlaySound(m_playback.bSoundOn, m_playback.nVolume);
    FillButtonTips();
    ApplyButtonTips();
    ShowSoundButton();
}

void CKorvexDlg::ShowSoundButton() {
    SetButtonPictures(IDC_BTN_SOUND, m_playback.bSoundOn ? korvex::mainwnd::kSoundOnPictures
                                                         : korvex::mainwnd::kSoundOffPictures);
}

void CKorvexDlg::UpdateVolumeTip() {
    // The tip shows the slider position's percentage, not the stored volume's.
    m_pVolume->setToolTip(QString::number(rules::VolumePercent(static_cast<std::uint32_t>(m_pVolume->GetPos()))));
}
