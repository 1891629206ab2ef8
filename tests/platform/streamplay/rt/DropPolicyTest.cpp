// Which pictures the player may leave undecoded, on real access units of recordings.
#include <gtest/gtest.h>

#include "TestPort.h"
#include "demux/FileReader.h"
#include "demux/MediaFile.h"
#include "demux/PsDemuxer.h"
#include "player/DropPolicy.h"

using namespace splay;

namespace {

std::vector<AccessUnit> unitsOf(const std::string &path, Codec *codec) {
    MediaInfo info;
    EXPECT_EQ(probeMediaFile(path, info), 0u);
    FileReader reader;
    EXPECT_TRUE(reader.open(path));
    PsDemuxer demux(reader, info.codec);
    demux.setWantPayload(true);
    demux.seek(info.payloadOffset);
    std::vector<AccessUnit> units;
    for (AccessUnit au; demux.next(au);) units.push_back(std::move(au));
    *codec = demux.codec();
    return units;
}

// Units dropped, each expected to be dropped as `kind` (what decoding on after it may rely on).
std::size_t skippedBy(DropPolicy &p, const std::vector<AccessUnit> &units, UnitDrop kind = UnitDrop::Unreferenced) {
    std::size_t n = 0;
    for (const AccessUnit &au : units) {
        const UnitDrop d = p.skip(au);
        if (d == UnitDrop::Keep) continue;
        EXPECT_EQ(d, kind);
        ++n;
    }
    return n;
}

}  // namespace

TEST(DropPolicy, DropsOnlyPicturesNothingElseNeeds) {
    Codec codec = Codec::Unknown;
    const auto units = unitsOf(rt::recording({"--bframes", "2"}), &codec);
    ASSERT_EQ(units.size(), rt::kFrames);
    std::size_t keys = 0, nonRef = 0, nonRefB = 0;
    for (const AccessUnit &au : units) {
        const UnitClass c = classifyUnit(codec, au.data.data(), au.data.size());
        keys += au.key;
        nonRef += c.nonReference;
        nonRefB += c.nonReference && c.bidirectional;
        if (au.key) EXPECT_FALSE(c.nonReference);
    }
    EXPECT_EQ(keys, 10u);
    EXPECT_GT(nonRefB, 20u);

    DropPolicy p(codec);
    EXPECT_EQ(skippedBy(p, units), 0u);
    p.setThrowB(16);
    EXPECT_EQ(skippedBy(p, units), nonRefB);
    p.setThrowB(0);
    p.atKeyFrame = [] { return DropPolicy::Mode::NoNonReference; };
    EXPECT_EQ(skippedBy(p, units), nonRef);
    p.atKeyFrame = [] { return DropPolicy::Mode::KeyFramesOnly; };
    EXPECT_EQ(skippedBy(p, units, UnitDrop::WithReferences), units.size() - keys);
    p.setEnabled(false);
    EXPECT_EQ(skippedBy(p, units), 0u);

    // Without B-frames every picture is a reference: nothing to drop short of key frames only.
    const auto plain = unitsOf(rt::recording(), &codec);
    DropPolicy q(codec);
    q.setThrowB(2);
    q.atKeyFrame = [] { return DropPolicy::Mode::NoNonReference; };
    EXPECT_EQ(skippedBy(q, plain), 0u);
}
