/*
 * Stores and hands out the recorder watermark under a mutex, because library callback threads
 * write it while the user interface reads copies.
 */
#include "CLibraryReports.h"

#include <algorithm>
#include <cstring>

namespace {
// Two 32-bit fields and 9 bytes.
constexpr std::size_t kRecorderDataSize = 17;
}  // namespace

void CLibraryReports::StoreWatermark(const std::uint8_t *data, std::uint32_t size) {
    // A null report leaves the previous record as it was.
    if (!data) return;
    // The library's record is never read past its end.
    const std::size_t n = std::min<std::size_t>(size, kRecorderDataSize);
    std::lock_guard<std::mutex> lock(m_watermarkMutex);
    // Clearing the 17 bytes first leaves no stale tail after a shorter report; bytes past 17 are
    // only ever zeroed.
    std::memset(m_watermark.data(), 0, kRecorderDataSize);
    std::memcpy(m_watermark.data(), data, n);
}

CLibraryReports::WatermarkRecord CLibraryReports::Watermark() const {
    std::lock_guard<std::mutex> lock(m_watermarkMutex);
    return m_watermark;
}

void CLibraryReports::ClearWatermark() {
    std::lock_guard<std::mutex> lock(m_watermarkMutex);
    m_watermark.fill(0);
}
