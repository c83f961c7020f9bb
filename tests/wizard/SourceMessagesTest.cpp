/*
 * Checks how an analysis outcome becomes a message for the user. MessageForAnalysis chooses a
 * kind, a text id and an optional code from the result, the cancel flag, whether a DVD was being
 * opened, which streams were found and what the file looked like. MessageText then puts that code
 * on its own line under the text. EncryptedDiscPage reduces a configured help address to a web
 * page or a fallback.
 */
#include "wizard/source/SourceMessages.h"

#include <gtest/gtest.h>

namespace {

using Kind = SourceMessage::Kind;

TEST(SourceMessages, EachAnalysisResultHasItsMessage)
{
    constexpr auto Unknown = FileContent::Unknown;
    // The first six columns are MessageForAnalysis's arguments in order. The last three are the
    // expected kind, text id and code, where an empty code means none is added.
    struct Case {
        AnalysisResult result;
        bool cancelled, dvd, video, audio;
        FileContent content;
        Kind kind;
        int id;
        // Read off the rows: a cancelled analysis gives no message whatever the result. An
        // encrypted source gives the encrypted-disc message, on a DVD or not. A failed DVD opening
        // or an unchanged region gives 48. A file that looks like a DVD's IFO also gives 48, even
        // when opened as a file.
        const char* code;
    } cases[] = {
        {AnalysisResult::Open, false, true, true, true, Unknown, Kind::None, 0, ""},
        {AnalysisResult::NotOpened, true, false, false, false, Unknown, Kind::None, 0, ""},
        {AnalysisResult::Encrypted, true, true, false, false, Unknown, Kind::None, 0, ""},
        {AnalysisResult::TooShort, false, true, true, true, Unknown, Kind::Warning, 118, ""},
        {AnalysisResult::TooShort, false, false, true, true, FileContent::Media, Kind::Warning, 118, ""},
        {AnalysisResult::AudioOnly, false, false, false, false, FileContent::Media, Kind::Warning, 49, ""},
        {AnalysisResult::NoStreams, false, false, false, false, FileContent::Media, Kind::Warning, 119, ""},
        {AnalysisResult::CloseFailed, false, true, false, false, Unknown, Kind::Warning, 121, ""},
        {AnalysisResult::Encrypted, false, false, false, false, Unknown, Kind::EncryptedDisc, 108, ""},
        {AnalysisResult::Encrypted, false, true, false, false, Unknown, Kind::EncryptedDisc, 108, ""},
        {AnalysisResult::NotOpened, false, true, false, false, FileContent::DvdIfo, Kind::Error, 48, ""},
        {AnalysisResult::RegionUnchanged, false, true, true, true, FileContent::DvdIfo, Kind::Error, 48, ""},
        // The file opener says what kind of file failed: not a video, a damaged one, a DVD's IFO.
        {AnalysisResult::NotOpened, false, false, false, true, Unknown, Kind::Error, 122, "0x00001032"},
        {AnalysisResult::NotOpened, false, false, true, true, Unknown, Kind::Error, 122, ""},
        {AnalysisResult::NotOpened, false, false, true, false, Unknown, Kind::Error, 122, "0x00001033"},
        {AnalysisResult::NotOpened, false, false, false, false, FileContent::Media, Kind::Error, kDamagedFileText,
         "0x00001032"},
        {AnalysisResult::NotOpened, false, false, true, false, FileContent::Media, Kind::Error, kDamagedFileText,
         "0x00001033"},
        {AnalysisResult::NotOpened, false, false, false, false, FileContent::DvdIfo, Kind::Error, 48, "0x00001032"},
    };
    // A code appears only for file openings. It is 0x00001032 when no video was found and
    // 0x00001033 when video but no audio was, with none when both were. On a DVD no code is added.
    // For a file, the content decides between 122 for an unknown file and the damaged-file text
    // for one that looked like media.
    for (const Case& c : cases) {
        SourceMessage m = MessageForAnalysis(c.result, c.cancelled, c.dvd, c.video, c.audio, c.content);
        // The bools stream as 0 or 1 with no separator, so the suffix reads cancelled then dvd.
        EXPECT_EQ(m.kind, c.kind) << int(c.result) << c.cancelled << c.dvd;
        EXPECT_EQ(m.textId, c.id) << int(c.result) << " content " << int(c.content);
        EXPECT_EQ(m.code, c.code) << int(c.result);
    }
}

TEST(SourceMessages, TheCodeStandsUnderTheTextInTheLineGiven)
{
    // The braces follow the field order kind, textId, code that the previous test checks.
    const SourceMessage coded{SourceMessage::Kind::Error, 122, "0x00001032"};
    // With no line pattern given, the English "(code: %1)" is used, after a newline.
    EXPECT_EQ(MessageText(coded, "Not a video."), "Not a video.\n(code: 0x00001032)");
    EXPECT_EQ(MessageText(coded, "Pas une vidéo.", "(code : %1)"), "Pas une vidéo.\n(code : 0x00001032)");
    // An empty code adds nothing, not even the newline.
    EXPECT_EQ(MessageText({SourceMessage::Kind::Warning, 118, {}}, "Too short."), "Too short.");
}

TEST(SourceMessages, EncryptedDiscPageIsOnlyEverAWebAddress)
{
    const std::string fallback = kDefaultEncryptedDiscPage;
    const std::pair<const char*, std::string> cases[] = {
        {"https://example.org/dvd", "https://example.org/dvd"},
        {"http://example.org/help?x=1", "http://example.org/help?x=1"},
        {"HTTPS://example.org/", "HTTPS://example.org/"},
        {"", fallback},
        {"file:///etc/passwd", fallback},
        {"/usr/bin/xterm", fallback},
        {"javascript:alert(1)", fallback},
        {"-e evil", fallback},
        {"http:///nohost", fallback},
    };
    for (const auto& [configured, page] : cases) EXPECT_EQ(EncryptedDiscPage(configured), page) << configured;
    EXPECT_EQ(fallback.rfind("https://", 0), 0u);
}

}  // namespace
