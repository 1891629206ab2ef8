#include "CDXGraph.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "korvex/DebugOutput.h"

namespace {

std::atomic<int> g_livePipelines{0};
std::atomic<std::uint32_t> g_nextCookie{0};

void OnPipelineFinalised(gpointer, GObject *) { g_livePipelines.fetch_sub(1); }

bool EnvFlag(const char *name) {
    const char *v = std::getenv(name);
    return v && *v && std::strcmp(v, "0") != 0;
}

bool HasDisplay() { return EnvFlag("DISPLAY") || EnvFlag("WAYLAND_DISPLAY"); }

// Shows the video in the window `id` (0: detaches it). The sink leaves the mouse to that window:
// a click or a move over the picture belongs to the player, not to the sink's navigation.
void AttachWindow(GstVideoOverlay *overlay, std::uintptr_t id) {
    gst_video_overlay_set_window_handle(overlay, id);
    if (id != 0) gst_video_overlay_handle_events(overlay, FALSE);
}

GstElement *MakeFakeSink(const char *name, bool sync) {
    GstElement *sink = gst_element_factory_make("fakesink", name);
    if (sink) g_object_set(sink, "sync", sync ? TRUE : FALSE, nullptr);
    return sink;
}

// A platform sink that cannot even reach READY (no display, no sound server) is replaced by
// a clocked fake sink, so a file still plays (and is timed) on a machine without devices.
// A sink that works stays READY: the device it found is the one the pipeline then uses.
GstElement *MakeDeviceSink(const char *factory, const char *name, bool usable) {
    if (usable) {
        if (GstElement *sink = gst_element_factory_make(factory, name)) {
            gst_object_ref_sink(sink);
            if (gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE)
                return sink;  // the caller owns this (non-floating) reference
            gst_element_set_state(sink, GST_STATE_NULL);
            gst_object_unref(sink);
        }
    }
    GstElement *fake = MakeFakeSink(name, true);
    if (fake) gst_object_ref_sink(fake);
    return fake;
}

// The factory of the element that really takes the data: for an auto sink, the child it
// chose when it went READY (its own clocked fakesink when no device worked).
std::string ChosenSink(GstElement *sink) {
    std::string name = "none";
    if (!sink) return name;
    GstElement *chosen = sink;
    GstIterator *it = nullptr;
    GValue item = G_VALUE_INIT;
    if (GST_IS_BIN(sink)) {
        it = gst_bin_iterate_elements(GST_BIN(sink));
        if (gst_iterator_next(it, &item) == GST_ITERATOR_OK) chosen = GST_ELEMENT(g_value_get_object(&item));
    }
    if (GstElementFactory *factory = gst_element_get_factory(chosen))
        name = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory));
    if (G_IS_VALUE(&item)) g_value_unset(&item);
    if (it) gst_iterator_free(it);
    return name;
}

template <typename T>
void Unref(T *&p) {
    if (p) {
        gst_object_unref(p);
        p = nullptr;
    }
}

}  // namespace

// What the bus tells the graph. Shared with the sync handler, which runs on streaming
// threads and may outlive a Release by a moment; every message is consumed there, so the
// bus never queues anything while nobody polls it.
struct CDXGraph::BusState {
    std::mutex mutex;
    std::condition_variable cv;
    std::uint64_t asyncDone = 0;
    std::uint64_t errors = 0;
    std::uint64_t stepsDone = 0;
    bool eos = false;
    std::atomic<std::uintptr_t> windowId{0};

    static GstBusSyncReply OnMessage(GstBus *, GstMessage *msg, gpointer data) {
        auto *state = static_cast<std::shared_ptr<BusState> *>(data)->get();
        switch (GST_MESSAGE_TYPE(msg)) {
        case GST_MESSAGE_ERROR: state->Bump(&state->errors); break;
        case GST_MESSAGE_ASYNC_DONE: state->Bump(&state->asyncDone); break;
        case GST_MESSAGE_STEP_DONE: state->Bump(&state->stepsDone); break;
        case GST_MESSAGE_STATE_CHANGED: state->Notify(); break;
        case GST_MESSAGE_EOS: {
            std::lock_guard lock(state->mutex);
            state->eos = true;
            state->cv.notify_all();
            break;
        }
        case GST_MESSAGE_ELEMENT:
            // The sink asks for its window on its own thread; it must get it before
            // returning, or it opens a window of its own.
            if (gst_is_video_overlay_prepare_window_handle_message(msg)) {
                const std::uintptr_t id = state->windowId.load();
                if (id != 0 && GST_IS_VIDEO_OVERLAY(GST_MESSAGE_SRC(msg)))
                    AttachWindow(GST_VIDEO_OVERLAY(GST_MESSAGE_SRC(msg)), id);
            }
            break;
        default: break;
        }
        // A dropped message is the handler's to free.
        gst_message_unref(msg);
        return GST_BUS_DROP;
    }
    static void Free(gpointer data) { delete static_cast<std::shared_ptr<BusState> *>(data); }

    void Bump(std::uint64_t *counter) {
        std::lock_guard lock(mutex);
        ++*counter;
        cv.notify_all();
    }
    void Notify() {
        std::lock_guard lock(mutex);
        cv.notify_all();
    }
    std::uint64_t Errors() {
        std::lock_guard lock(mutex);
        return errors;
    }
};

CDXGraph::Output CDXGraph::DefaultOutput() {
    return EnvFlag("KORVEX_GST_FAKESINKS") ? Output::Fake : Output::Devices;
}

void CDXGraph::EnsureGstInitialised() {
    static std::once_flag once;
    std::call_once(once, [] {
        GError *error = nullptr;
        if (!gst_init_check(nullptr, nullptr, &error)) g_clear_error(&error);
    });
}

int CDXGraph::LivePipelines() { return g_livePipelines.load(); }

CDXGraph::CDXGraph(Output output) : m_output(output) {}

CDXGraph::~CDXGraph() { Release(); }

CDXGraph::Result CDXGraph::Create() {
    if (m_builder) return kFail;
    EnsureGstInitialised();
    if (!gst_is_initialized()) return kFail;
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin) return kFail;
    gst_object_ref_sink(playbin);
    g_livePipelines.fetch_add(1);
    g_object_weak_ref(G_OBJECT(playbin), OnPipelineFinalised, nullptr);
    m_builder = playbin;
    if (Register() < 0) {
        Unref(m_builder);
        return kFail;
    }
    // Rendering proves the file with discarding sinks; the real ones come at the first run.
    GstElement *video = MakeFakeSink("render-video", false);
    GstElement *audio = MakeFakeSink("render-audio", false);
    g_object_set(m_builder, "video-sink", video, "audio-sink", audio, nullptr);
    m_outputInstalled = false;
    m_rate = 1.0;
    m_ratePending = false;
    m_pendingPos = -1;
    m_duration = -1;
    return QueryInterfaces();
}

void CDXGraph::Release() {
    // Streaming threads are joined by the NULL state before any role is dropped. An attached
    // pipeline belongs to someone else and keeps running.
    if (m_builder && !m_attached) gst_element_set_state(m_builder, GST_STATE_NULL);
    Unref(m_frameStep);
    Unref(m_seeking);
    Unref(m_control);
    if (m_event) {
        if (m_bus) gst_bus_set_sync_handler(m_event, nullptr, nullptr, nullptr);
        Unref(m_event);
    }
    Unref(m_audio);
    Unref(m_video);
    if (m_videoWindow) {
        // Detach from the foreign window so nothing draws into it any more.
        if (m_windowId != 0) gst_video_overlay_set_window_handle(m_videoWindow, 0);
        Unref(m_videoWindow);
    }
    Revoke();
    Unref(m_builder);
    m_bus.reset();
    m_outputInstalled = false;
    m_attached = false;
}

CDXGraph::Result CDXGraph::Attach(GstElement *builder) {
    Release();
    if (!builder) return 1;
    EnsureGstInitialised();
    m_builder = GST_ELEMENT(gst_object_ref(builder));
    if (Register() < 0) {
        Unref(m_builder);
        return kFail;
    }
    // Someone else's graph keeps its sinks and its bus handler.
    m_outputInstalled = true;
    m_attached = true;
    return QueryInterfaces();
}

// The graph's entry in the process's table of graphs is its name: it shows up under that
// name in GStreamer's debug log and pipeline dumps.
CDXGraph::Result CDXGraph::Register() {
    if (!m_builder) return kFail;
    gchar *name = g_strdup_printf("FilterGraph %p pid %x", static_cast<void *>(m_builder),
                                  static_cast<unsigned>(getpid()));
    const bool named = gst_object_set_name(GST_OBJECT(m_builder), name);
    g_free(name);
    if (!named) return kFail;
    std::uint32_t cookie;
    do cookie = g_nextCookie.fetch_add(1) + 1;
    while (cookie == 0);
    m_cookie = cookie;
    return kOk;
}

void CDXGraph::Revoke() { m_cookie = 0; }

CDXGraph::Result CDXGraph::QueryInterfaces() {
    Result result = kOk;
    auto role = [&](bool present) {
        if (!present) result |= kFail;
    };
    m_control = GST_ELEMENT(gst_object_ref(m_builder));
    m_event = gst_element_get_bus(m_builder);
    role(m_event != nullptr);
    if (m_event && !m_attached) {
        m_bus = std::make_shared<BusState>();
        m_bus->windowId = m_windowId;
        gst_bus_set_sync_handler(m_event, BusState::OnMessage, new std::shared_ptr<BusState>(m_bus),
                                 BusState::Free);
    }
    if (GST_IS_STREAM_VOLUME(m_builder)) m_audio = GST_STREAM_VOLUME(gst_object_ref(m_builder));
    role(m_audio != nullptr);
    GObjectClass *klass = G_OBJECT_GET_CLASS(m_builder);
    if (g_object_class_find_property(klass, "video-sink")) {
        g_object_get(m_builder, "video-sink", &m_video, nullptr);
        if (m_video) m_frameStep = GST_ELEMENT(gst_object_ref(m_video));
    }
    role(m_video != nullptr);
    if (GST_IS_VIDEO_OVERLAY(m_builder)) {
        m_videoWindow = GST_VIDEO_OVERLAY(gst_object_ref(m_builder));
        if (m_windowId != 0) AttachWindow(m_videoWindow, m_windowId);
    }
    role(m_videoWindow != nullptr);
    // Positions are always asked in time; the pipeline needs no format switch.
    m_seeking = GST_ELEMENT(gst_object_ref(m_builder));
    role(m_frameStep != nullptr);
    return result;
}

bool CDXGraph::InstallOutputSinks() {
    if (m_outputInstalled || !m_builder) return true;
    GstElement *video = nullptr;
    GstElement *audio = nullptr;
    if (m_output == Output::Fake) {
        video = MakeFakeSink("video-sink", true);
        audio = MakeFakeSink("audio-sink", true);
        if (video) gst_object_ref_sink(video);
        if (audio) gst_object_ref_sink(audio);
    } else {
        video = MakeDeviceSink("autovideosink", "video-sink", HasDisplay());
        audio = MakeDeviceSink("autoaudiosink", "audio-sink", true);
        // Which devices were found is otherwise invisible: a machine without a sound device
        // or without a video sink plugin plays on through fake sinks.
        korvex::debugOutput("CDXGraph: pictures to " + ChosenSink(video) + ", sound to " + ChosenSink(audio));
    }
    if (!video || !audio) {
        if (video) gst_object_unref(video);
        if (audio) gst_object_unref(audio);
        return false;
    }
    // Faster and slower play keep the pitch of the sound.
    if (GstElement *tempo = gst_element_factory_make("scaletempo", nullptr))
        g_object_set(m_builder, "audio-filter", tempo, nullptr);
    g_object_set(m_builder, "video-sink", video, "audio-sink", audio, nullptr);
    Unref(m_video);
    Unref(m_frameStep);
    m_video = video;  // our reference moves into the role
    m_frameStep = GST_ELEMENT(gst_object_ref(video));
    gst_object_unref(audio);
    if (m_videoWindow && m_windowId != 0) AttachWindow(m_videoWindow, m_windowId);
    m_outputInstalled = true;
    return true;
}

bool CDXGraph::WaitSettled(int timeoutMs) {
    if (!m_control) return false;
    const std::uint64_t errorBase = m_bus ? m_bus->Errors() : 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        GstState cur, pending;
        const GstStateChangeReturn r = gst_element_get_state(m_control, &cur, &pending, 0);
        if (r != GST_STATE_CHANGE_ASYNC) return r != GST_STATE_CHANGE_FAILURE;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        if (!m_bus) {
            gst_element_get_state(m_control, nullptr, nullptr, 20 * GST_MSECOND);
            continue;
        }
        std::unique_lock lock(m_bus->mutex);
        if (m_bus->errors != errorBase) return false;
        m_bus->cv.wait_for(lock, std::chrono::milliseconds(20));
    }
}

bool CDXGraph::IsPrerolled() {
    GstState cur = GST_STATE_VOID_PENDING, pending = GST_STATE_VOID_PENDING;
    gst_element_get_state(m_control, &cur, &pending, 0);
    return cur >= GST_STATE_PAUSED || pending >= GST_STATE_PAUSED;
}

CDXGraph::Result CDXGraph::SeekTo(std::int64_t units, double rate, GstSeekFlags flags) {
    const gint64 ns = units * 100;
    return gst_element_seek(m_seeking, rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, ns,
                            GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE)
               ? kOk
               : kFail;
}

// A stopped pipeline has forgotten its segment: a position or rate asked for meanwhile is
// applied once it has prerolled again.
void CDXGraph::ApplyPending() {
    if (m_pendingPos < 0 && !m_ratePending) return;
    const bool position = m_pendingPos >= 0;
    const std::int64_t units = position ? m_pendingPos : 0;
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH |
                                                 (position ? GST_SEEK_FLAG_KEY_UNIT : GST_SEEK_FLAG_ACCURATE));
    m_pendingPos = -1;
    m_ratePending = false;
    if (SeekTo(units, m_rate, flags) == kOk) WaitSettled(kSettleTimeoutMs);
}

CDXGraph::Result CDXGraph::ChangeState(GstState wanted) {
    if (!m_builder || !m_control) return kFail;
    GstState cur = GST_STATE_VOID_PENDING, pending = GST_STATE_VOID_PENDING;
    const GstStateChangeReturn query = gst_element_get_state(m_control, &cur, &pending, 0);
    if (query != GST_STATE_CHANGE_FAILURE && cur == wanted && pending == GST_STATE_VOID_PENDING) return kOk;
    const bool fromStopped = cur <= GST_STATE_READY && pending <= GST_STATE_READY;

    if (wanted == GST_STATE_READY) {
        std::int64_t units;
        GetDuration(&units);  // remembered for the stopped pipeline
        if (m_rate != 1.0) m_ratePending = true;
        return gst_element_set_state(m_control, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE ? kFail : kOk;
    }

    if (fromStopped) {
        InstallOutputSinks();
        if (m_pendingPos >= 0 || m_ratePending || wanted == GST_STATE_PAUSED) {
            if (gst_element_set_state(m_control, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) return kFail;
            if (!WaitSettled(kSettleTimeoutMs)) return wanted == GST_STATE_PAUSED ? kFalse : kFail;
            ApplyPending();
            if (wanted == GST_STATE_PAUSED) return kOk;
        }
    }
    const GstStateChangeReturn r = gst_element_set_state(m_control, wanted);
    if (r == GST_STATE_CHANGE_FAILURE) return kFail;
    if (wanted == GST_STATE_PAUSED) return WaitSettled(kSettleTimeoutMs) ? kOk : kFalse;
    return r == GST_STATE_CHANGE_ASYNC ? kFalse : kOk;
}

CDXGraph::Result CDXGraph::Run() { return ChangeState(GST_STATE_PLAYING); }
CDXGraph::Result CDXGraph::Stop() { return ChangeState(GST_STATE_READY); }
CDXGraph::Result CDXGraph::Pause() { return ChangeState(GST_STATE_PAUSED); }

CDXGraph::Result CDXGraph::SetCurrentPosition(double seconds) {
    if (!m_seeking) return kFail;
    // Beyond this the 100 ns count would not fit (and NaN never fits).
    if (!(seconds >= 0.0) || seconds > 9.0e11) return kFail;
    const auto units = static_cast<std::int64_t>(seconds * static_cast<double>(kUnitsPerSecond));
    if (!IsPrerolled()) {
        m_pendingPos = units;
        return kOk;
    }
    WaitSettled(kSettleTimeoutMs);
    const Result r = SeekTo(units, m_rate, static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT));
    // A seek returns once the new position is cued, so a position read right after it (or
    // the frame step that follows a jump) already sees the new place.
    if (r == kOk) WaitSettled(kSettleTimeoutMs);
    return r;
}

namespace {

gboolean PadTaskRunning(GstElement *, GstPad *pad, gpointer running) {
    if (gst_pad_get_task_state(pad) == GST_TASK_STARTED) *static_cast<bool *>(running) = true;
    return !*static_cast<bool *>(running);
}

void ElementTaskRunning(const GValue *item, gpointer running) {
    if (!*static_cast<bool *>(running))
        gst_element_foreach_pad(GST_ELEMENT(g_value_get_object(item)), PadTaskRunning, running);
}

// Whether any streaming thread of the pipeline is still at work.
bool AnyTaskRunning(GstElement *pipeline) {
    bool running = false;
    GstIterator *it = gst_bin_iterate_recurse(GST_BIN(pipeline));
    gst_iterator_foreach(it, ElementTaskRunning, &running);
    gst_iterator_free(it);
    return running;
}

}  // namespace

// Waits for the preroll to end in ASYNC_DONE or an error. Some demuxers, given a file that
// ends inside its header, can lose their error to a flush and stop without a word; a preroll
// where no streaming thread is left running cannot end any more and counts as failed.
bool CDXGraph::WaitPreroll(std::uint64_t asyncBase, std::uint64_t errorBase) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kPrerollTimeoutMs);
    std::optional<Clock::time_point> idleSince;
    std::unique_lock lock(m_bus->mutex);
    for (;;) {
        if (m_bus->errors != errorBase) return false;
        if (m_bus->asyncDone != asyncBase) return true;
        const auto now = Clock::now();
        if (now >= deadline) return false;
        lock.unlock();
        const bool running = GST_IS_BIN(m_builder) && AnyTaskRunning(m_builder);
        lock.lock();
        if (running) {
            idleSince.reset();
        } else if (!idleSince) {
            idleSince = now;
        } else if (now - *idleSince >= std::chrono::milliseconds(kStalledPrerollMs)) {
            return false;
        }
        m_bus->cv.wait_for(lock, std::chrono::milliseconds(50));
    }
}

CDXGraph::Result CDXGraph::RenderFile(const char *path) {
    if (!m_builder || !m_control) return kFail;
    if (!path || !*path) return kFail;
    GError *error = nullptr;
    gchar *uri = gst_filename_to_uri(path, &error);
    if (!uri) {
        g_clear_error(&error);
        return kFail;
    }
    gst_element_set_state(m_control, GST_STATE_NULL);
    g_object_set(m_builder, "uri", uri, nullptr);
    g_free(uri);

    std::uint64_t asyncBase = 0, errorBase = 0;
    if (m_bus) {
        std::lock_guard lock(m_bus->mutex);
        asyncBase = m_bus->asyncDone;
        errorBase = m_bus->errors;
        m_bus->eos = false;
    }
    const GstStateChangeReturn r = gst_element_set_state(m_control, GST_STATE_PAUSED);
    bool ok = r != GST_STATE_CHANGE_FAILURE;
    if (ok && r == GST_STATE_CHANGE_ASYNC) ok = m_bus ? WaitPreroll(asyncBase, errorBase) : WaitSettled(kPrerollTimeoutMs);
    if (ok && m_bus) ok = m_bus->Errors() == errorBase;
    if (ok) {
        // Prerolled without a single stream to play is not a rendered file.
        gint videos = 0, audios = 0;
        g_object_get(m_builder, "n-video", &videos, "n-audio", &audios, nullptr);
        ok = videos + audios > 0;
    }
    if (ok) {
        m_duration = -1;
        std::int64_t units;
        GetDuration(&units);
        // A rendered graph stands stopped until it is run.
        gst_element_set_state(m_control, GST_STATE_READY);
        return kOk;
    }
    gst_element_set_state(m_control, GST_STATE_NULL);
    return kFail;
}

CDXGraph::Result CDXGraph::GetDuration(std::int64_t *units) {
    if (!m_seeking || !units) return kFail;
    gint64 ns = -1;
    if (gst_element_query_duration(m_seeking, GST_FORMAT_TIME, &ns) && ns >= 0) m_duration = ns / 100;
    if (m_duration < 0) return kFail;
    *units = m_duration;
    return kOk;
}

CDXGraph::Result CDXGraph::GetCurrentPosition(std::int64_t *units) {
    if (!m_seeking || !units) return kFail;
    gint64 ns = -1;
    if (!gst_element_query_position(m_seeking, GST_FORMAT_TIME, &ns) || ns < 0) return kFail;
    *units = ns / 100;
    return kOk;
}

CDXGraph::Result CDXGraph::SetRate(double rate) {
    if (!m_seeking) return kFail;
    if (!(rate > 0.0) || !std::isfinite(rate)) return kFail;
    if (!IsPrerolled()) {
        m_rate = rate;
        m_ratePending = rate != 1.0;
        return kOk;
    }
    WaitSettled(kSettleTimeoutMs);
    if (rate == m_rate) return kOk;
    gint64 ns = 0;
    if (!gst_element_query_position(m_seeking, GST_FORMAT_TIME, &ns) || ns < 0) ns = 0;
    const Result r = SeekTo(ns / 100, rate,
                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE));
    if (r == kOk) {
        m_rate = rate;
        m_ratePending = false;
        WaitSettled(kSettleTimeoutMs);
    }
    return r;
}

// The rate the graph plays at. The pipeline's segment cannot tell it: the tempo filter
// takes the rate over and hands its sink a normal-speed segment.
CDXGraph::Result CDXGraph::GetRate(double *rate) {
    if (!m_seeking || !rate) return kFail;
    *rate = m_rate;
    return kOk;
}

CDXGraph::Result CDXGraph::CanStep(std::uint32_t frames) {
    if (!m_frameStep || !m_builder) return kFail;
    gint videos = 0;
    g_object_get(m_builder, "n-video", &videos, nullptr);
    return videos > 0 && frames > 0 ? kOk : kFalse;
}

CDXGraph::Result CDXGraph::Step(std::uint32_t frames) {
    if (!m_frameStep) return kFail;
    GstEvent *step = gst_event_new_step(GST_FORMAT_BUFFERS, frames, 1.0, TRUE, FALSE);
    return gst_element_send_event(m_frameStep, step) ? kOk : kFail;
}

// The player's volume scale 0..65535 is taken as a cubic (perceptual) slider position:
// playbin's linear volume = (v / 65535)^3, so half way (32767) is about -18 dB and 0 is
// silence; values outside the scale are clamped to it.
CDXGraph::Result CDXGraph::SetVolume(std::int32_t volume) {
    if (!m_audio) return kFail;
    const double cubic = std::clamp(volume, 0, 65535) / 65535.0;
    gst_stream_volume_set_volume(m_audio, GST_STREAM_VOLUME_FORMAT_CUBIC, cubic);
    return kOk;
}

CDXGraph::Result CDXGraph::SetMute(bool mute) {
    if (!m_audio) return kFail;
    gst_stream_volume_set_mute(m_audio, mute ? TRUE : FALSE);
    return kOk;
}

CDXGraph::Result CDXGraph::SetNotifyWindow(void *, std::uint32_t, std::intptr_t) {
    return m_event ? kOk : kFail;
}

void CDXGraph::SetVideoWindow(std::uintptr_t nativeId) {
    if (nativeId == m_windowId) return;
    m_windowId = nativeId;
    if (m_bus) m_bus->windowId = nativeId;
    if (m_videoWindow) AttachWindow(m_videoWindow, nativeId);
}
