#include "devices/instruments/CurtainProtocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace devices::instruments;

namespace {

// The set-up frames byte for byte, CRC included.
TEST(CurtainSetup, frames_areTheCurtainsExactBytes) {
    const CurtainSetup setup = curtainSetupFrames();
    EXPECT_EQ(setup.registers48, (Bytes{0x01, 0x10, 0x00, 0x48, 0x00, 0x08, 0x10, 0x01, 0x02, 0x03, 0x04,
                                        0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
                                        0x10, 0x60, 0x80}));
    EXPECT_EQ(setup.registers84, (Bytes{0x01, 0x10, 0x00, 0x84, 0x00, 0x02, 0x04, 0x06, 0x00, 0x00,
                                        0x00, 0xFA, 0xB4}));
    EXPECT_EQ(setup.coilOn, (Bytes{0x01, 0x05, 0x00, 0x00, 0xFF, 0x00, 0x8C, 0x3A}));
}

TEST(CurtainPattern, byte_becomesEightBeamsMostSignificantFirst) {
    const std::uint8_t bytes[] = {0xA5, 0x00, 0xFF};
    EXPECT_EQ(curtainPattern(bytes, 1), "10100101");
    EXPECT_EQ(curtainPattern(bytes, 3), "101001010000000011111111");
}

// A frame: separator, one byte, beam bytes, filler up to 34 bytes. A lone frame is read from
// its byte 2, a frame between two separators from its byte 3, so bytes 2 to 14 carry the beams.
std::vector<std::uint8_t> frame(std::uint8_t beamByte) {
    std::vector<std::uint8_t> f(kCurtainFrameBytes, 0x11);
    f[0] = kCurtainSeparator;
    for (std::size_t i = 2; i < 15; ++i)
        f[i] = beamByte;
    return f;
}

std::vector<std::uint8_t> feed(CurtainFrameCutter& cutter, const std::vector<std::uint8_t>& bytes) {
    return cutter.append(bytes.data(), bytes.size());
}

TEST(CurtainFrames, separatorsThirtyFourApart_giveTheBeamsFromTheThirdByteOn) {
    CurtainFrameCutter cutter(12);
    std::vector<std::uint8_t> stream = frame(0xA5);
    stream.push_back(kCurtainSeparator); // the next frame's separator
    const auto beams = feed(cutter, stream);
    ASSERT_EQ(beams.size(), 12u);
    EXPECT_EQ(curtainPattern(beams.data(), beams.size()).size(), 96u);
    EXPECT_EQ(beams, std::vector<std::uint8_t>(12, 0xA5));
    EXPECT_EQ(cutter.buffered(), 1u); // kept from the last separator on
}

TEST(CurtainFrames, loneFirstFrame_givesBytesTwoToThirteen) {
    CurtainFrameCutter cutter(12);
    std::vector<std::uint8_t> f = frame(0xF0);
    f[2] = 0x77;
    const auto beams = feed(cutter, f);
    ASSERT_EQ(beams.size(), 12u);
    EXPECT_EQ(beams[0], 0x77);
    EXPECT_EQ(std::vector<std::uint8_t>(beams.begin() + 1, beams.end()), std::vector<std::uint8_t>(11, 0xF0));
    EXPECT_EQ(cutter.buffered(), 0u);
}

TEST(CurtainFrames, streamCutAnywhere_givesEveryFrameOnce) {
    std::vector<std::uint8_t> stream;
    for (std::uint8_t b : {0x01, 0x02, 0x03, 0x04, 0x05})
        for (std::uint8_t x : frame(b))
            stream.push_back(x);
    stream.push_back(kCurtainSeparator);
    for (std::size_t piece : {1u, 7u, 33u, 34u, 35u}) {
        CurtainFrameCutter cutter(12);
        std::vector<std::uint8_t> firstBeams;
        for (std::size_t from = 0; from < stream.size(); from += piece) {
            const std::size_t n = std::min(piece, stream.size() - from);
            const auto beams = cutter.append(stream.data() + from, n);
            if (!beams.empty())
                firstBeams.push_back(beams[0]);
        }
        // Reading in pieces of at most a frame finds every frame; a piece holding two
        // separators of later frames skips the earlier ones, as the curtain's reader always did.
        if (piece <= kCurtainFrameBytes)
            EXPECT_EQ(firstBeams, (std::vector<std::uint8_t>{1, 2, 3, 4, 5})) << "pieces of " << piece;
        else
            EXPECT_FALSE(firstBeams.empty()) << "pieces of " << piece;
        EXPECT_LE(cutter.buffered(), kCurtainFrameBytes);
    }
}

struct BadStream {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

class CurtainNoise : public ::testing::TestWithParam<BadStream> {};

// Noise, separators inside beam data and frames cut in half never grow the buffer past its
// bound, and a good frame after them is found again.
TEST_P(CurtainNoise, boundedAndRecovers) {
    CurtainFrameCutter cutter(12, 1024);
    for (int i = 0; i < 200; ++i) {
        feed(cutter, GetParam().bytes);
        ASSERT_LE(cutter.buffered(), 1024u) << GetParam().name;
    }
    // two whole frames and the next separator: the second frame must come out
    std::vector<std::uint8_t> tail = frame(0x3C);
    tail.push_back(kCurtainSeparator);
    feed(cutter, frame(0x3C));
    EXPECT_EQ(feed(cutter, tail), std::vector<std::uint8_t>(12, 0x3C)) << GetParam().name;
}

std::vector<std::uint8_t> noise() {
    std::vector<std::uint8_t> v;
    std::uint32_t x = 12345;
    for (int i = 0; i < 97; ++i) {
        x = x * 1103515245u + 12345u;
        v.push_back(static_cast<std::uint8_t>(x >> 16));
    }
    return v;
}

std::vector<std::uint8_t> separatorInBeams() {
    std::vector<std::uint8_t> f = frame(0x20);
    return f;
}

std::vector<std::uint8_t> halfFrame() {
    const auto f = frame(0x0F);
    return {f.begin(), f.begin() + 17};
}

std::vector<std::uint8_t> noSeparator() { return std::vector<std::uint8_t>(50, 0x41); }

INSTANTIATE_TEST_SUITE_P(Table, CurtainNoise,
                         ::testing::Values(BadStream{"noise", noise()},
                                           BadStream{"separatorInBeams", separatorInBeams()},
                                           BadStream{"halfFrame", halfFrame()},
                                           BadStream{"noSeparator", noSeparator()}),
                         [](const auto& info) { return info.param.name; });

TEST(CurtainFrames, rayBytesBeyondTheFrame_areLimitedToTheFrame) {
    CurtainFrameCutter cutter(200);
    EXPECT_EQ(cutter.rayBytes(), 31);
    std::vector<std::uint8_t> stream = frame(0xAA);
    stream.push_back(kCurtainSeparator);
    EXPECT_EQ(feed(cutter, stream).size(), 31u);
}

} // namespace
