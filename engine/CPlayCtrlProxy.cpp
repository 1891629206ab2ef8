/*
 * Implements CPlayCtrlProxy as a forwarder: each operation passes its arguments unchanged to the
 * engine held in m_pEngine and returns the engine's result. With no engine set, bool operations
 * return false, numeric getters return 0 and void operations do nothing. Any operation may
 * therefore be called before SetEngine, and a failure result alone does not show whether an engine
 * is present.
 */
#include "CPlayCtrlProxy.h"

#include <utility>

// Destroys the held engine, if any, through CPlayCtrl's virtual destructor.
CPlayCtrlProxy::~CPlayCtrlProxy() = default;

// The previous engine, if any, is destroyed here. Passing null leaves the proxy without an engine
// and back on its fallback results.
void CPlayCtrlProxy::SetEngine(std::unique_ptr<CPlayCtrl> engine) { m_pEngine = std::move(engine); }

// Like every bool operation below, false means either that no engine is set or that the engine
// itself failed.
bool CPlayCtrlProxy::GetPort() {
    return m_pEngine ? m_pEngine->GetPort() : false;
}

bool CPlayCtrlProxy::OpenFile(const std::wstring &path) {
    // The path goes to the engine by reference, and the proxy keeps no copy of it.
    return m_pEngine ? m_pEngine->OpenFile(path) : false;
}

bool CPlayCtrlProxy::CloseFile() {
    return m_pEngine ? m_pEngine->CloseFile() : false;
}

bool CPlayCtrlProxy::Play(HWND window) {
    // The window handle is handed on as given, without any check by the proxy.
    return m_pEngine ? m_pEngine->Play(window) : false;
}

bool CPlayCtrlProxy::ReversePlay() {
    return m_pEngine ? m_pEngine->ReversePlay() : false;
}

bool CPlayCtrlProxy::Pause(bool pause) {
    return m_pEngine ? m_pEngine->Pause(pause) : false;
}

bool CPlayCtrlProxy::Stop() {
    return m_pEngine ? m_pEngine->Stop() : false;
}

bool CPlayCtrlProxy::Fast() {
    return m_pEngine ? m_pEngine->Fast() : false;
}

bool CPlayCtrlProxy::Slow() {
    return m_pEngine ? m_pEngine->Slow() : false;
}

bool CPlayCtrlProxy::GotoStart() {
    return m_pEngine ? m_pEngine->GotoStart() : false;
}

bool CPlayCtrlProxy::GotoEnd(std::uint32_t totalFrames) {
    // totalFrames is the caller's figure, forwarded unchecked.
    return m_pEngine ? m_pEngine->GotoEnd(totalFrames) : false;
}

bool CPlayCtrlProxy::OneByOne() {
    return m_pEngine ? m_pEngine->OneByOne() : false;
}

bool CPlayCtrlProxy::OneByOneBack() {
    return m_pEngine ? m_pEngine->OneByOneBack() : false;
}

bool CPlayCtrlProxy::Reserved14() {
    return m_pEngine ? m_pEngine->Reserved14() : false;
}

bool CPlayCtrlProxy::PlaySound(bool on, std::int32_t volume) {
    return m_pEngine ? m_pEngine->PlaySound(on, volume) : false;
}

bool CPlayCtrlProxy::Reserved16(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    return m_pEngine ? m_pEngine->Reserved16(a, b, c, d) : false;
}

std::uint32_t CPlayCtrlProxy::GetPlayedTime() {
    // Returns 0 without an engine, which is also a possible played time, so 0 alone does not show
    // that no engine is set.
    return m_pEngine ? m_pEngine->GetPlayedTime() : 0;
}

std::uint32_t CPlayCtrlProxy::GetCurrentFrameNum() {
    return m_pEngine ? m_pEngine->GetCurrentFrameNum() : 0;
}

std::uint32_t CPlayCtrlProxy::GetFileTime() {
    return m_pEngine ? m_pEngine->GetFileTime() : 0;
}

std::uint32_t CPlayCtrlProxy::GetFileTotalFrames() {
    return m_pEngine ? m_pEngine->GetFileTotalFrames() : 0;
}

bool CPlayCtrlProxy::SetCurrentFrameNum(std::uint32_t frame) {
    return m_pEngine ? m_pEngine->SetCurrentFrameNum(frame) : false;
}

bool CPlayCtrlProxy::SetPlayedTime(std::uint32_t seconds) {
    return m_pEngine ? m_pEngine->SetPlayedTime(seconds) : false;
}

bool CPlayCtrlProxy::SetPlayedTimeMs(std::uint32_t ms) {
    return m_pEngine ? m_pEngine->SetPlayedTimeMs(ms) : false;
}

bool CPlayCtrlProxy::Reserved24(std::int32_t a, std::int32_t b) {
    return m_pEngine ? m_pEngine->Reserved24(a, b) : false;
}

void CPlayCtrlProxy::Reserved25() {
    if (m_pEngine) m_pEngine->Reserved25();
}

void CPlayCtrlProxy::SetDeflash(bool on) {
    if (m_pEngine) m_pEngine->SetDeflash(on);
}

void CPlayCtrlProxy::SetPicQuality(bool high) {
    if (m_pEngine) m_pEngine->SetPicQuality(high);
}

void CPlayCtrlProxy::SetDisplayType(std::int32_t type) {
    if (m_pEngine) m_pEngine->SetDisplayType(type);
}

void CPlayCtrlProxy::SetTimerType(std::int32_t type) {
    if (m_pEngine) m_pEngine->SetTimerType(type);
}

void CPlayCtrlProxy::ThrowBFrameNum(std::int32_t count) {
    if (m_pEngine) m_pEngine->ThrowBFrameNum(count);
}

bool CPlayCtrlProxy::GetBMP(std::uint8_t *buf, std::uint32_t size, std::uint32_t *written) {
    // Without an engine, buf and *written keep whatever the caller put there.
    return m_pEngine ? m_pEngine->GetBMP(buf, size, written) : false;
}

bool CPlayCtrlProxy::GetJPEG(std::uint8_t *buf, std::uint32_t size, std::uint32_t *written) {
    return m_pEngine ? m_pEngine->GetJPEG(buf, size, written) : false;
}

void CPlayCtrlProxy::SetDisplayRegion(std::uint32_t region, SOURCE_RECT src, HWND window, std::int32_t enable) {
    // src arrives by value and is handed on as a copy.
    if (m_pEngine) m_pEngine->SetDisplayRegion(region, src, window, enable);
}

void CPlayCtrlProxy::RefreshPlay() {
    if (m_pEngine) m_pEngine->RefreshPlay();
}

void CPlayCtrlProxy::RefreshPlayEx(std::uint32_t region) {
    if (m_pEngine) m_pEngine->RefreshPlayEx(region);
}

bool CPlayCtrlProxy::GetPictureSize(std::int32_t *width, std::int32_t *height) {
    // Without an engine, *width and *height keep their previous values.
    return m_pEngine ? m_pEngine->GetPictureSize(width, height) : false;
}

bool CPlayCtrlProxy::Reserved37(std::int32_t a) {
    return m_pEngine ? m_pEngine->Reserved37(a) : false;
}

void CPlayCtrlProxy::SetPlayOptimization(std::int32_t value) {
    if (m_pEngine) m_pEngine->SetPlayOptimization(value);
}

void CPlayCtrlProxy::SetEncChangeMsg(HWND window) {
    if (m_pEngine) m_pEngine->SetEncChangeMsg(window);
}

void CPlayCtrlProxy::SetFileEndMsg(HWND window) {
    if (m_pEngine) m_pEngine->SetFileEndMsg(window);
}

void CPlayCtrlProxy::SetFileRefCallBack(void *user) {
    // The user pointer is forwarded as is; the proxy neither owns nor reads what it points to.
    if (m_pEngine) m_pEngine->SetFileRefCallBack(user);
}

void CPlayCtrlProxy::SetCheckWatermarkCallBack(void *user) {
    if (m_pEngine) m_pEngine->SetCheckWatermarkCallBack(user);
}

void CPlayCtrlProxy::SetDisplayCallBack() {
    if (m_pEngine) m_pEngine->SetDisplayCallBack();
}

void CPlayCtrlProxy::SetDecCallBack() {
    if (m_pEngine) m_pEngine->SetDecCallBack();
}

void CPlayCtrlProxy::SetColor(std::int32_t brightness, std::int32_t contrast, std::int32_t saturation, std::int32_t hue) {
    if (m_pEngine) m_pEngine->SetColor(brightness, contrast, saturation, hue);
}

bool CPlayCtrlProxy::GetKeyFramePos(std::uint32_t value, std::uint32_t kind, KEYFRAME_POS *pos) {
    return m_pEngine ? m_pEngine->GetKeyFramePos(value, kind, pos) : false;
}

bool CPlayCtrlProxy::GetNextKeyFramePos(std::uint32_t value, std::uint32_t kind, KEYFRAME_POS *pos) {
    return m_pEngine ? m_pEngine->GetNextKeyFramePos(value, kind, pos) : false;
}

void CPlayCtrlProxy::RegisterDrawFun(void *user) {
    // Like the callback setters, this passes the user pointer through untouched.
    if (m_pEngine) m_pEngine->RegisterDrawFun(user);
}

std::uint32_t CPlayCtrlProxy::GetSdkVersion() {
    // Returns 0 without an engine.
    return m_pEngine ? m_pEngine->GetSdkVersion() : 0;
}

bool CPlayCtrlProxy::EnableIVS(bool on) {
    return m_pEngine ? m_pEngine->EnableIVS(on) : false;
}

bool CPlayCtrlProxy::PrepareClose() {
    return m_pEngine ? m_pEngine->PrepareClose() : false;
}

bool CPlayCtrlProxy::EnableMD(bool on) {
    return m_pEngine ? m_pEngine->EnableMD(on) : false;
}

void CPlayCtrlProxy::SetSecretKey(const char *key) {
    // The key pointer is forwarded unchanged, null included.
    if (m_pEngine) m_pEngine->SetSecretKey(key);
}

std::int32_t CPlayCtrlProxy::GetSystemTime(STREAM_TIME *time) {
    // The only operation that checks an argument: a null time returns 0 without reaching the
    // engine, the same result as having no engine.
    if (!m_pEngine || !time) return 0;
    return m_pEngine->GetSystemTime(time);
}
