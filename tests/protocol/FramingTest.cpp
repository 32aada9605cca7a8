/*
 * Checks the frame layer: building a frame from a packet, parsing it back, the check values, text
 * packets, the hex and character dump lines, and the search for a unit's reply in received bytes.
 * A frame is a 7-byte header followed, when the payload is not empty, by the payload and 4 more
 * bytes. So an empty payload makes 7 bytes, the date-time request 25 and a full 255-byte payload
 * 266. kDateTimeFrame pins down one request byte for byte, and the damage and dump tests reuse it.
 * The last group builds replies with Reply and Joined and checks which TReplySearch result each
 * run of received bytes yields.
 */
#include "protocol/OpenProtocolDriver.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kDateTimeFrame = {0x01, 0x00, 0x0E, 0x39, 0x00, 0x00, 0x00, 0x00, 0x00,
                              0x44, 0x41, 0x54, 0x45, 0x54, 0x49, 0x4D, 0x45, 0x3D,
                              0x3F, 0x3F, 0x3B, 0x78, 0x64, 0x05, 0x00};

// Fails the current test if the text is refused.
ProtocolPacket TextPacket(uint8_t source, uint8_t destination, const std::string& text) {
    ProtocolPacket p;
    EXPECT_TRUE(MakeTextPacket(source, destination, text, p));
    return p;
}

TEST(FramingTest, DateTimeRequestByteForByte) {
    const ProtocolPacket p = TextPacket(0, 1, "DATETIME=??;");
    // The packet length is the text's 12 characters plus 2.
    EXPECT_EQ(p.Length, 14);
    EXPECT_EQ(BuildFrame(p), kDateTimeFrame);
    // Check values over the first three bytes, and over the 14 payload bytes from index 7.
    EXPECT_EQ(CheckValue(kDateTimeFrame, 0, 3), 0x00000039u);
    EXPECT_EQ(CheckValue(kDateTimeFrame, 7, 14), 0x00056478u);
}

TEST(FramingTest, EmptyPayloadFrame) {
    ProtocolPacket p;
    p.Destination = 1;
    EXPECT_EQ(BuildFrame(p), (Bytes{0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(FrameLength(0), 7);
    ProtocolPacket back;
    // Set to 9 so that the parse must overwrite it with 0.
    back.Length = 9;
    ASSERT_TRUE(ParseFrame(BuildFrame(p), back)); // accepted on its header check alone
    EXPECT_EQ(back.Destination, 1);
    EXPECT_EQ(back.Source, 0);
    EXPECT_EQ(back.Length, 0);
}

TEST(FramingTest, CheckValueShiftRestartsAtTheTwentySixthByte) {
    Bytes run(30);
    // The bytes 1 to 30.
    std::iota(run.begin(), run.end(), uint8_t{1});
    EXPECT_EQ(CheckValue(run, 0, 30), 0x1383852Du);
    // The run is counted from its own first byte.
    Bytes shifted(37, 0);
    std::copy(run.begin(), run.end(), shifted.begin() + 7);
    EXPECT_EQ(CheckValue(shifted, 7, 30), 0x1383852Du);
    // An empty run gives 0.
    EXPECT_EQ(CheckValue(run, 0, 0), 0u);
}

TEST(FramingTest, CheckValueRunOutsideTheBufferFails) {
    const Bytes buf(FrameBufferSize, 0xFF);
    // A start of 262 with 4 bytes is the last run that fits. One byte later, a negative start or
    // an oversized count throws EOpenProtocolFailure.
    EXPECT_NO_THROW(CheckValue(buf, 262, 4));
    EXPECT_THROW(CheckValue(buf, 263, 4), EOpenProtocolFailure);
    EXPECT_THROW(CheckValue(buf, -1, 2), EOpenProtocolFailure);
    EXPECT_THROW(CheckValue(buf, 0, INT32_MAX), EOpenProtocolFailure);
}

TEST(FramingTest, LargestFrameRoundTrips) {
    ProtocolPacket p;
    p.Source = 1;
    p.Destination = 0;
    p.Length = 255;
    for (int i = 0; i < 255; ++i)
        p.Payload[i] = static_cast<uint8_t>(i * 7);
    const Bytes frame = BuildFrame(p);
    // 7 header bytes, 255 payload bytes and 4 more make 266.
    ASSERT_EQ(frame.size(), 266u);
    Bytes withTrailer = frame;
    withTrailer.push_back(0x55); // bytes after the frame are ignored
    ProtocolPacket back;
    ASSERT_TRUE(ParseFrame(withTrailer, back));
    EXPECT_EQ(back.Source, 1);
    EXPECT_EQ(back.Destination, 0);
    EXPECT_EQ(back.Payload, p.Payload);
}

TEST(FramingTest, DamagedOrShortFramesFail) {
    struct Case {
        const char* what;
        size_t keep; // bytes received
        int flipAt;  // byte to corrupt, -1 for none
    };
    // Flipping one bit in a checked byte, or losing bytes, makes ParseFrame fail. Unlike the
    // 7-byte empty-payload frame above, this frame's header alone is rejected.
    const Case cases[] = {
        {"header check value", 25, 4}, {"length byte", 25, 2},
        {"payload byte", 25, 12},      {"payload check value", 25, 22},
        {"last byte missing", 24, -1}, {"header only", 7, -1},
        {"three bytes", 3, -1},        {"nothing", 0, -1},
    };
    for (const Case& c : cases) {
        Bytes frame(kDateTimeFrame.begin(), kDateTimeFrame.begin() + c.keep);
        if (c.flipAt >= 0) frame[c.flipAt] ^= 0x01;
        ProtocolPacket p;
        EXPECT_FALSE(ParseFrame(frame, p)) << c.what;
    }
    ProtocolPacket p;
    ASSERT_TRUE(ParseFrame(kDateTimeFrame, p));
    // The intact frame gives back the request text.
    EXPECT_EQ(PacketText(p), "DATETIME=??;");
}

TEST(FramingTest, TextPacketLimits) {
    ProtocolPacket p;
    // 253 characters fill the 255-byte payload. 254 are refused, and the packet keeps its length
    // of 0.
    ASSERT_TRUE(MakeTextPacket(0, 1, std::string(253, 'x'), p));
    EXPECT_EQ(p.Length, 255);
    EXPECT_EQ(PacketText(p), std::string(253, 'x'));
    p.Length = 0;
    EXPECT_FALSE(MakeTextPacket(0, 1, std::string(254, 'x'), p));
    EXPECT_EQ(p.Length, 0);
    EXPECT_EQ(PacketText(p), "");
}

TEST(FramingTest, DumpLinesOfTheDateTimeFrame) {
    // There are sixteen bytes per line, split into two groups of eight by an extra space. Later
    // lines put three spaces where the first has its prefix, and the last line is padded with
    // blanks. The control bytes here print as '.'.
    const std::vector<std::string> hex = {"-> 01 00 0E 39 00 00 00 00  00 44 41 54 45 54 49 4D ",
                                          "   45 3D 3F 3F 3B 78 64 05  00                      "};
    const std::vector<std::string> chars = {" ~ ...9.... .DATETIM", "   E=??;xd. .       "};
    EXPECT_EQ(HexDumpLines(kDateTimeFrame, "-> "), hex);
    EXPECT_EQ(CharDumpLines(kDateTimeFrame, " ~ "), chars);
}

TEST(FramingTest, DumpLineCounts) {
    struct Case {
        size_t bytes;
        size_t lines;
    };
    const Case cases[] = {{1, 1}, {16, 1}, {17, 2}, {32, 2}, {266, 17}};
    for (const Case& c : cases) {
        Bytes data(c.bytes, 0x41);
        const auto hex = HexDumpLines(data, "<- ");
        const auto chars = CharDumpLines(data, " ~ ");
        ASSERT_EQ(hex.size(), c.lines) << c.bytes;
        ASSERT_EQ(chars.size(), c.lines) << c.bytes;
        for (const auto& l : hex)
            EXPECT_EQ(l.size(), 52u);
        for (const auto& l : chars)
            EXPECT_EQ(l.size(), 20u);
    }
    Bytes sixteen(16);
    std::iota(sixteen.begin(), sixteen.end(), uint8_t{0x30});
    EXPECT_EQ(HexDumpLines(sixteen, "<- "),
              (std::vector<std::string>{"<- 30 31 32 33 34 35 36 37  38 39 3A 3B 3C 3D 3E 3F "}));
    EXPECT_EQ(CharDumpLines(sixteen, " ~ "), (std::vector<std::string>{" ~ 01234567 89:;<=>?"}));
    Bytes seventeen = sixteen;
    seventeen.push_back(0xC0); // code page bytes are shown as they are
    EXPECT_EQ(CharDumpLines(seventeen, " ~ ")[1], "   \xC0" + std::string(16, ' '));
    EXPECT_EQ(HexDumpLines(seventeen, "<- ")[1], "   C0                       "
                                                 "                        ");
}

} // namespace

namespace {

// The unit's reply to the PC as it comes off the line.
Bytes Reply(const std::string& text, uint8_t from = 1, uint8_t to = 0) {
    // Built with the same MakeTextPacket and BuildFrame used for requests.
    return BuildFrame(TextPacket(from, to, text));
}

Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(FramingTest, ReplyIsFoundAfterLineNoise) {
    const Bytes good = Reply("FLOW=1.5;");
    const Bytes earlier = Reply("SERIALN=12345;");
    // Starts 9 bytes into an earlier reply, so its first bytes are not a header.
    const Bytes tail(earlier.begin() + 9, earlier.end()); // the second burst of a split reply
    const Bytes other = Reply("FLOW=9;", 2, 0);
    struct Case {
        const char* what;
        Bytes received;
        TReplySearch result;
    };
    // FindReply looks for a frame from address 1 to address 0 anywhere in the bytes, passing over
    // noise, earlier tails and other addresses' frames. It returns Incomplete when the bytes end
    // inside the start of a frame. It returns BadCheckValue when nothing checks out, even for
    // another unit's cut-short frame. It returns WrongAddresses when a whole valid frame has other
    // addresses and no good frame follows.
    const Case cases[] = {
        {"the reply alone", good, TReplySearch::Found},
        {"the tail of an earlier reply first", Joined({tail, good}), TReplySearch::Found},
        {"noise bytes first", Joined({Bytes{0xFF, 0x00, 0x01, 0x13}, good}), TReplySearch::Found},
        {"a reply cut short", Bytes(good.begin(), good.end() - 1), TReplySearch::Incomplete},
        {"the first two bytes of a reply", Bytes(good.begin(), good.begin() + 2),
         TReplySearch::Incomplete},
        {"noise, then the first two bytes of a reply", Bytes{0x55, 0x13, 0x00, 0x01},
         TReplySearch::Incomplete},
        {"the first byte alone", Bytes{0x00}, TReplySearch::Incomplete},
        {"a zero byte after noise", Bytes{0x55, 0x13, 0x00}, TReplySearch::BadCheckValue},
        {"a short piece that is not ours", Bytes{0x07, 0x01}, TReplySearch::BadCheckValue},
        {"noise, then a reply cut short", Joined({tail, Bytes(good.begin(), good.begin() + 9)}),
         TReplySearch::Incomplete},
        {"another unit's reply cut short", Bytes(other.begin(), other.begin() + 9),
         TReplySearch::BadCheckValue},
        {"a reply with a bad payload check value",
         [&] {
             Bytes b = good;
             b[10] ^= 1;
             return b;
         }(),
         TReplySearch::BadCheckValue},
        {"only noise", Bytes(40, 0x55), TReplySearch::BadCheckValue},
        {"addresses swapped", Reply("FLOW=1.5;", 0, 1), TReplySearch::WrongAddresses},
        {"another unit's reply", Reply("FLOW=1.5;", 2, 0), TReplySearch::WrongAddresses},
        {"another unit's reply, then ours", Joined({Reply("FLOW=9;", 2, 0), good}),
         TReplySearch::Found},
    };
    for (const Case& c : cases) {
        ProtocolPacket reply;
        reply.Length = 77; // left as it was when nothing is found
        EXPECT_EQ(FindReply(c.received, 1, 0, reply), c.result) << c.what;
        // Found must fill the packet with our reply's text, even after another unit's frame.
        if (c.result == TReplySearch::Found)
            EXPECT_EQ(PacketText(reply), "FLOW=1.5;") << c.what;
        else
            EXPECT_EQ(reply.Length, 77) << c.what;
    }
}

} // namespace
