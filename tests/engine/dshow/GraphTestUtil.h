#pragma once
// Small views into a CDxCtrl's graph for the tests.
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "CDxCtrl.h"

namespace dshowtest {

inline std::int64_t Position(CDxCtrl &engine) {
    std::int64_t units = -1;
    if (!engine.Graph() || engine.Graph()->GetCurrentPosition(&units) != CDXGraph::kOk) return -1;
    return units;
}

// How far the position moves in about one second of wall time (1.0 at normal speed).
inline double Advance(CDxCtrl &engine) {
    const std::int64_t from = Position(engine);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::int64_t to = Position(engine);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return static_cast<double>(to - from) / CDXGraph::kUnitsPerSecond / wall;
}

// The position of the picture the video sink holds.
inline std::int64_t VideoPosition(CDxCtrl &engine) {
    gint64 ns = -1;
    if (!engine.Graph() || !engine.Graph()->BasicVideo() ||
        !gst_element_query_position(engine.Graph()->BasicVideo(), GST_FORMAT_TIME, &ns) || ns < 0)
        return -1;
    return ns / 100;
}

inline double Rate(CDxCtrl &engine) {
    double rate = 0.0;
    if (!engine.Graph() || engine.Graph()->GetRate(&rate) != CDXGraph::kOk) return 0.0;
    return rate;
}

inline GstState State(CDxCtrl &engine) {
    GstState cur = GST_STATE_VOID_PENDING;
    if (engine.Graph() && engine.Graph()->MediaControl())
        gst_element_get_state(engine.Graph()->MediaControl(), &cur, nullptr, 2 * GST_SECOND);
    return cur;
}

// The media type that last reached the named sink of the playbin ("video-sink" or
// "audio-sink"), e.g. "video/x-raw"; empty when nothing arrived.
inline std::string LastSampleType(CDxCtrl &engine, const char *sinkProperty) {
    std::string type;
    if (!engine.Graph() || !engine.Graph()->GraphBuilder()) return type;
    GstElement *sink = nullptr;
    g_object_get(engine.Graph()->GraphBuilder(), sinkProperty, &sink, nullptr);
    if (!sink) return type;
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "last-sample")) {
        GstSample *sample = nullptr;
        g_object_get(sink, "last-sample", &sample, nullptr);
        if (sample) {
            if (GstCaps *caps = gst_sample_get_caps(sample); caps && gst_caps_get_size(caps) > 0)
                type = gst_structure_get_name(gst_caps_get_structure(caps, 0));
            gst_sample_unref(sample);
        }
    }
    gst_object_unref(sink);
    return type;
}

}  // namespace dshowtest
