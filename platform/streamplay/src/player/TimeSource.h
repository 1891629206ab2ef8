#pragma once
// Where the player's wall time comes from: the monotonic clock in use, a hand-driven clock in
// tests so that pacing, speeds and the end of a file are checked without sleeping.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace splay {

class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual std::int64_t nowNs() const = 0;
    // A manual source moves only when told to; waiting threads are woken through listeners
    // instead of timeouts.
    virtual bool manual() const { return false; }
    using Listener = std::function<void()>;
    virtual int subscribe(Listener) { return 0; }
    virtual void unsubscribe(int) {}
};

class SteadyTimeSource final : public TimeSource {
public:
    std::int64_t nowNs() const override;
    static std::shared_ptr<TimeSource> shared();
};

class ManualTimeSource final : public TimeSource {
public:
    explicit ManualTimeSource(std::int64_t startNs = 1'000'000'000) : now_(startNs) {}
    std::int64_t nowNs() const override { return now_.load(); }
    bool manual() const override { return true; }
    int subscribe(Listener l) override;
    void unsubscribe(int id) override;

    void advanceMs(double ms) { advanceNs(static_cast<std::int64_t>(ms * 1e6)); }
    void advanceNs(std::int64_t ns);

private:
    std::atomic<std::int64_t> now_;
    std::mutex mutex_;  // guards listeners_; held while they run, so unsubscribe waits for them
    std::map<int, Listener> listeners_;
    int nextId_ = 1;
};

}  // namespace splay
