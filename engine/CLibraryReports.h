#pragma once
// What the playback library reports about the open file through its callbacks: that its
// index is built, and the recorder's watermark. The library's file-index and watermark
// callbacks receive this object as their user pointer and only store into it, on library
// threads; the player core owns it and the user interface reads it.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

class CLibraryReports {
public:
    static constexpr std::size_t kWatermarkSize = 64;
    using WatermarkRecord = std::array<std::uint8_t, kWatermarkSize>;

    bool IsIndexReady() const { return m_bIndexReady.load(std::memory_order_acquire); }
    void SetIndexReady() { m_bIndexReady.store(true, std::memory_order_release); }
    void ClearIndexReady() { m_bIndexReady.store(false, std::memory_order_release); }

    // The first 17 bytes of the record are the recorder's data (two 32-bit fields, then 9
    // bytes), the rest stays zero; a shorter report fills what it has.
    void StoreWatermark(const std::uint8_t *data, std::uint32_t size);
    WatermarkRecord Watermark() const;
    void ClearWatermark();

private:
    std::atomic<bool> m_bIndexReady{false};
    mutable std::mutex m_watermarkMutex;
    WatermarkRecord m_watermark{};  // guarded by m_watermarkMutex
};
