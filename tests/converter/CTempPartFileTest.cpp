/*
 * Tests a temporary part file that stores compressed video frames as records, each a 32-byte
 * little-endian header followed by its payload. The fixture writes frames into a fresh part 0 in a
 * temporary folder and reads them back with a second object, so every test drives the same
 * write-then-read path. Between the two steps, some tests cut or overwrite bytes on disk to check
 * that a short or damaged record ends the reading and is reported as not fully read. Other tests
 * cover part naming, the rules for writing, deletion on close, and refusing names that already
 * exist.
 */
#include "converter/CTempPartFile.h"
#include "platform/com/ClassTable.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/formats/CQorvelCompressedVideoFrame.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

using qorvel::converter::CTempPartFile;
using qorvel::media::CQorvelCompressedVideoFrame;

// Inputs for one frame; size is also the payload length and, through makeFrame, selects its byte
// pattern.
struct FrameSpec {
    double timeStamp, duration;
    uint32_t fcc;
    int32_t type;
    uint32_t size;
};

com::ComPtr<IUnknown> makeFrame(const FrameSpec& s)
{
    auto frame = com::makeObject<CQorvelCompressedVideoFrame>();
    frame->set_TimeStamp(s.timeStamp);
    frame->set_Duration(s.duration);
    frame->set_fccHandler(s.fcc);
    frame->set_FrameType(s.type);
    frame->AllocateBuffer(s.size);
    // Payload byte i is (i*7 + size) truncated to 8 bits, so the bytes follow from the spec alone;
    // size 5 gives 5, 12, 19, 26, 33. The round-trip test rebuilds the expected bytes this way
    // instead of storing them.
    for (uint32_t i = 0; i < s.size; ++i) frame->bytes()[i] = uint8_t(i * 7 + s.size);
    return frame.as<IUnknown>();
}

class PartFile : public ::testing::Test {
protected:
    // The override lives as long as the fixture and pairs the frame class id with the factory for
    // CQorvelCompressedVideoFrame for the whole test.
    PartFile()
        : frames_(qorvel::media::CLSID_CQorvelCompressedVideoFrame, com::factoryFor<CQorvelCompressedVideoFrame>())
    {
    }

    // Writes the specs as records into part 0 of the test folder and returns its path; the part
    // object closes when it leaves scope, before anything reads the file.
    std::string write(const std::vector<FrameSpec>& specs)
    {
        const std::string path = CTempPartFile::PathFor(dir_.path().string(), 0);
        // Opening for writing refuses a name that already exists, so a part left by an earlier
        // write in the same test must be removed first.
        std::filesystem::remove(path);  // a part is always a new file
        CTempPartFile part;
        EXPECT_TRUE(part.Open(path, true, false));
        for (const auto& s : specs) EXPECT_TRUE(part.WriteFrame(makeFrame(s).get()));
        return path;
    }

    // Reads records until ReadFrame fails and, when whole is given, stores whether the reading
    // reached a clean end rather than stopping at a cut or refused record.
    std::vector<com::ComPtr<IQorvelCompressedVideoFrame>> readAll(const std::string& path, bool* whole = nullptr)
    {
        CTempPartFile part;
        EXPECT_TRUE(part.Open(path, false, false));
        std::vector<com::ComPtr<IQorvelCompressedVideoFrame>> out;
        com::ComPtr<IUnknown> frame;
        while (part.ReadFrame(frame)) out.push_back(frame.as<IQorvelCompressedVideoFrame>());
        // A failed read must clear the out pointer, not leave the last frame in it.
        EXPECT_FALSE(frame);
        EXPECT_FALSE(part.ReadFrame(frame)) << "the end of the reading stays the end";
        if (whole) *whole = part.IsFullyRead();
        return out;
    }

    testsupport::TempDir dir_;
    com::ScopedClassOverride frames_;
};

// Payloads of 1000, 20 and 5 bytes make 1025 in all; with three 32-byte headers the file is 1121
// bytes.
const std::vector<FrameSpec> kThreeFrames = {
    {10000.0, 40.0, 0x31637661u /* avc1 */, 1, 1000},
    {10040.0, 40.0, 0x31637661u, 2, 20},
    {10080.0, 40.0, 0x31637661u, 3, 5},
};

TEST_F(PartFile, FramesRoundTripWithTheirHeaders)
{
    const std::string path = write(kThreeFrames);
    EXPECT_EQ(std::filesystem::file_size(path), 3u * 32u + 1025u);

    auto frames = readAll(path);
    ASSERT_EQ(frames.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        double t = 0, d = 0;
        uint32_t fcc = 0, size = 0;
        int32_t type = 0;
        uint8_t* data = nullptr;
        frames[i]->get_TimeStamp(&t);
        frames[i]->get_Duration(&d);
        frames[i]->get_fccHandler(&fcc);
        frames[i]->get_FrameType(&type);
        frames[i]->get_DataSize(&size);
        frames[i]->get_Buffer(&data);
        EXPECT_EQ(t, kThreeFrames[i].timeStamp);
        EXPECT_EQ(d, kThreeFrames[i].duration);
        EXPECT_EQ(fcc, kThreeFrames[i].fcc);
        EXPECT_EQ(type, kThreeFrames[i].type);
        ASSERT_EQ(size, kThreeFrames[i].size);
        // makeFrame is deterministic, so a new frame built from the same spec holds the expected
        // payload.
        auto expected = makeFrame(kThreeFrames[i]).as<IQorvelCompressedVideoFrame>();
        uint8_t* want = nullptr;
        expected->get_Buffer(&want);
        EXPECT_EQ(std::memcmp(data, want, size), 0);
    }
}

TEST_F(PartFile, HeaderIsLittleEndianWithTheLayoutOnDisk)
{
    const std::string path = write({{1.5, 40.0, 0x44495658u /* XVID */, 1, 3}});
    const std::string bytes = testsupport::readFile(path);
    // One header plus a 3-byte payload gives 32 + 3 = 35 bytes.
    ASSERT_EQ(bytes.size(), 35u);
    double t = 0;
    std::memcpy(&t, bytes.data(), 8);  // the test machine is little-endian, as the format
    EXPECT_EQ(t, 1.5);
    // The four-character code is stored little-endian, so its bytes on disk read in character
    // order.
    EXPECT_EQ(bytes.substr(16, 4), "XVID");
    EXPECT_EQ(uint8_t(bytes[20]), 1);
    // Byte 24 is the low byte of the 32-bit DataSize; bytes 28 to 31 follow it and hold zeros.
    EXPECT_EQ(uint8_t(bytes[24]), 3);
    EXPECT_EQ(bytes.substr(28, 4), std::string(4, '\0'));
}

TEST_F(PartFile, ARecordCutShortEndsTheReadingThere)
{
    const std::string path = write(kThreeFrames);
    // Cut inside the second payload, then inside the third header.
    for (auto [keep, frames] : {std::pair{32u + 1000u + 32u + 10u, 1u}, std::pair{32u + 1000u + 32u + 20u + 16u, 2u},
                                std::pair{10u, 0u}, std::pair{32u + 1000u + 32u, 1u}}) {
        // Each pair gives the length kept and the frames still readable. 1074 keeps 10 of the
        // second record's 20 payload bytes, 1100 keeps 16 bytes of the third header, 10 cuts into
        // the first header, and 1064 keeps the second header whole with no payload. Only the whole
        // records before the cut are read.
        std::filesystem::resize_file(path, keep);
        bool whole = true;
        EXPECT_EQ(readAll(path, &whole).size(), frames) << keep;
        EXPECT_FALSE(whole) << keep << ": a cut record is told apart from the end";
        // write removes the part and writes it again, restoring all 1121 bytes for the next cut
        // and for the final read.
        write(kThreeFrames);
    }
    bool whole = false;
    EXPECT_EQ(readAll(path, &whole).size(), 3u);
    EXPECT_TRUE(whole);
}

TEST_F(PartFile, ADamagedLengthIsNotBelieved)
{
    const std::string path = write({{0.0, 40.0, 1, 1, 8}});
    std::string bytes = testsupport::readFile(path);
    // Byte 27 is the top byte of DataSize, so the length becomes 0x7F000008 while only 8 payload
    // bytes follow it.
    bytes[27] = char(0x7F);  // DataSize about 2 GB in a 40-byte file
    testsupport::writeFile(path, bytes);
    bool whole = true;
    EXPECT_TRUE(readAll(path, &whole).empty());
    EXPECT_FALSE(whole);
}

TEST_F(PartFile, ARefusedRecordIsRefusedAgainInsteadOfReadFromInside)
{
    // The first payload looks like a whole record of no bytes; only a reader that lost its
    // place after refusing the damaged first header would deliver it.
    const std::string path = write({{0.0, 40.0, 1, 1, 32}, {40.0, 40.0, 1, 1, 8}});
    std::string bytes = testsupport::readFile(path);
    bytes[27] = char(0x7F);
    // Bytes 32 to 63 are exactly the first 32-byte payload, which is where a reader that skipped
    // the refused header's payload would look for the next header.
    std::fill(bytes.begin() + 32, bytes.begin() + 64, '\0');
    testsupport::writeFile(path, bytes);
    bool whole = true;
    EXPECT_TRUE(readAll(path, &whole).empty());
    EXPECT_FALSE(whole);
}

TEST_F(PartFile, EmptyFramesAreNotWrittenAndTheRoleIsChecked)
{
    // PathFor accepts a folder with a trailing separator and names part 7 as 7.temp.
    const std::string path = CTempPartFile::PathFor(dir_.path().string() + "/", 7);
    EXPECT_EQ(std::filesystem::path(path).filename(), "7.temp");
    CTempPartFile part;
    ASSERT_TRUE(part.Open(path, true, false));
    // A frame with no payload bytes is refused, and so is a null frame; the size stays 0 after
    // both.
    EXPECT_FALSE(part.WriteFrame(makeFrame({0, 40, 1, 1, 0}).get()));
    EXPECT_FALSE(part.WriteFrame(nullptr));
    com::ComPtr<IUnknown> frame;
    EXPECT_FALSE(part.ReadFrame(frame)) << "open for writing";
    EXPECT_EQ(part.GetSize(), 0u);
    EXPECT_TRUE(part.WriteFrame(makeFrame({0, 40, 1, 1, 4}).get()));
    // A 32-byte header plus 4 payload bytes.
    EXPECT_EQ(part.GetSize(), 36u);
    part.Close();
    EXPECT_FALSE(part.WriteFrame(makeFrame({0, 40, 1, 1, 4}).get())) << "closed";
}

TEST_F(PartFile, DeleteOnCloseRemovesTheFileAndAMissingFileDoesNotOpen)
{
    const std::string path = write(kThreeFrames);
    {
        CTempPartFile part;
        // The third argument asks for deletion on close; GetSize on a part opened for reading
        // reports the whole file, 1121 bytes.
        ASSERT_TRUE(part.Open(path, false, true));
        EXPECT_EQ(part.GetSize(), 3u * 32u + 1025u);
    }
    EXPECT_FALSE(std::filesystem::exists(path)) << "the destructor closes like Close";
    CTempPartFile part;
    // The part was deleted, so reading its path fails; writing also fails when the folder does not
    // exist.
    EXPECT_FALSE(part.Open(path, false, false));
    EXPECT_FALSE(part.Open((dir_.path() / "no-such-folder" / "0.temp").string(), true, false));
}

}  // namespace

namespace {

// The test folder holds a regular file, a link to another file and a link whose target does not
// exist. Opening any of them with deletion on close must fail without changing a target or
// creating one.
TEST_F(PartFile, ANameAlreadyTakenIsNeitherTruncatedNorWrittenThrough)
{
    namespace fs = std::filesystem;
    const fs::path victim = dir_.path() / "victim";
    testsupport::writeFile(victim, "keep me");
    const fs::path stray = dir_.path() / "3.temp";
    testsupport::writeFile(stray, "stray");
    const fs::path link = dir_.path() / "4.temp";
    fs::create_symlink(victim, link);
    const fs::path dangling = dir_.path() / "5.temp";
    fs::create_symlink(dir_.path() / "would-be-created", dangling);

    struct Case {
        fs::path path;
        bool writing;
    };
    // The link to the victim is refused for reading as well as for writing.
    for (const Case& c : std::vector<Case>{{stray, true}, {link, true}, {dangling, true}, {link, false}}) {
        CTempPartFile part;
        EXPECT_FALSE(part.Open(c.path.string(), c.writing, true)) << c.path << (c.writing ? " writing" : " reading");
    }
    EXPECT_EQ(testsupport::readFile(victim), "keep me");
    EXPECT_EQ(testsupport::readFile(stray), "stray");
    // Deletion on close applies only to a part that opened, so the refused link stays.
    EXPECT_TRUE(fs::is_symlink(link)) << "a refused part is not deleted on close";
    EXPECT_FALSE(fs::exists(dir_.path() / "would-be-created"));
}

}  // namespace
