#include "wizard/SourceMessages.h"

#include <gtest/gtest.h>

namespace {

using Kind = SourceMessage::Kind;

TEST(SourceMessages, EachAnalysisResultHasItsMessage)
{
    struct Case {
        AnalysisResult result;
        bool cancelled, dvd, video, audio;
        Kind kind;
        int id;
        const char* suffix;
    } cases[] = {
        {AnalysisResult::Open, false, true, true, true, Kind::None, 0, ""},
        {AnalysisResult::NotOpened, true, false, false, false, Kind::None, 0, ""},
        {AnalysisResult::Encrypted, true, true, false, false, Kind::None, 0, ""},
        {AnalysisResult::TooShort, false, true, true, true, Kind::Warning, 118, ""},
        {AnalysisResult::TooShort, false, false, true, true, Kind::Warning, 118, ""},
        {AnalysisResult::AudioOnly, false, false, false, false, Kind::Warning, 49, ""},
        {AnalysisResult::NoStreams, false, false, false, false, Kind::Warning, 119, ""},
        {AnalysisResult::CloseFailed, false, true, false, false, Kind::Warning, 121, ""},
        {AnalysisResult::Encrypted, false, false, false, false, Kind::EncryptedDisc, 108, ""},
        {AnalysisResult::Encrypted, false, true, false, false, Kind::EncryptedDisc, 108, ""},
        {AnalysisResult::NotOpened, false, true, false, false, Kind::Error, 48, ""},
        {AnalysisResult::RegionUnchanged, false, true, true, true, Kind::Error, 48, ""},
        {AnalysisResult::NotOpened, false, false, false, true, Kind::Error, 122, "\n(code: 0x00001032)"},
        {AnalysisResult::NotOpened, false, false, true, true, Kind::Error, 122, ""},
        {AnalysisResult::NotOpened, false, false, true, false, Kind::Error, 122, "\n(code: 0x00001033)"},
    };
    for (const Case& c : cases) {
        SourceMessage m = MessageForAnalysis(c.result, c.cancelled, c.dvd, c.video, c.audio);
        EXPECT_EQ(m.kind, c.kind) << int(c.result) << c.cancelled << c.dvd;
        EXPECT_EQ(m.textId, c.id) << int(c.result);
        EXPECT_EQ(m.suffix, c.suffix) << int(c.result);
    }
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
