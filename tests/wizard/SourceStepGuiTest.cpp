/*
 * Drives the wizard's source step in a real window. It covers opening DVD folders through the
 * title chooser, opening each container, the messages for short, audio-only, broken and scrambled
 * sources, disc arrival and removal, and the Browse dialog. SetUp registers RecordingConverter as
 * the factory for the converter's class id, so converters the window creates record the named
 * parameters they get and can be made to report a running conversion. The ChooseTitle and
 * CheckRegion hooks are replaced by lambdas. The fixture's messages and answers collect the boxes
 * shown and supply their replies. expectNoSource checks the state every failed opening must return
 * to.
 */
#include "converter/CQorvelSimpleConverter.h"
#include "tests/wizard/WizardStateSetup.h"
#include "platform/com/ClassTable.h"
#include "platform/shell/MountWatcher.h"
#include "platform/shell/Seam.h"
#include "platform/shell/fake/FakeDriveInfo.h"
#include "platform/shell/fake/FakeProcessLauncher.h"
#include "tests/platform/media/MediaTestClips.h"
#include "tests/support/DvdFixtures.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/Programmes.h"
#include "tests/wizard/WizardWindowFixture.h"
#include "wizard/source/SourceMessages.h"
#include "wizard/source/SourcePaths.h"
#include "wizard/source/TfrmTitlesForm.h"

#include "app/PersistedNames.h"
#include "app/QorvelRegistry.h"
#include "app/QorvelStrings.h"
#include "app/TfrmProgress.h"
#include "controls/TNCTMultyTrim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <map>

// The window's texts by the names it gives them.
using enum WizardTexts::Id;

namespace {

namespace fs = std::filesystem;
namespace ts = testsupport;
using qorvel::shell::MountEvent;

// The real converter, with the named parameters the window sets recorded.
class RecordingConverter : public qorvel::converter::CQorvelSimpleConverter {
public:
    using CQorvelSimpleConverter::CQorvelSimpleConverter;
    // Each value is stored as an int, per name and in call order, so tests read the latest with
    // back(). The call is then passed on so the real converter still applies it.
    HRESULT SetAdditionalParam(const com::Bstr& name, const com::Variant& value) override
    {
        params[BstrToAnsi(name)].push_back(value.toInt());
        return CQorvelSimpleConverter::SetAdditionalParam(name, value);
    }
    // A conversion that runs until stopped, without converting anything.
    HRESULT get_Status(int32_t* value) override
    {
        // While running is set the status stays 1. Otherwise the real converter answers.
        if (!running) return CQorvelSimpleConverter::get_Status(value);
        *value = 1;
        return S_OK;
    }
    HRESULT Stop() override
    {
        // Counting stops lets a test check that the window stopped the conversion exactly once.
        // Clearing running hands later status calls back to the real converter.
        ++stops;
        running = false;
        return CQorvelSimpleConverter::Stop();
    }
    // These are static so tests can read them without a handle to the instance the window created.
    // Because tests share them, SetUp resets them.
    static inline std::map<std::string, std::vector<int32_t>> params;
    static inline bool running = false;
    static inline int stops = 0;
};

class SourceStep : public wizardtest::WizardWindowFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs first. The statics are then reset before any window can create a
        // converter.
        WizardWindowFixture::SetUp();
        RecordingConverter::params.clear();
        RecordingConverter::running = false;
        RecordingConverter::stops = 0;
        // The factory builds a RecordingConverter on the current dispatcher and returns the
        // interface asked for.
        com::registerClass(qorvel::converter::CLSID_CQorvelSimpleConverter, [](REFIID iid, void** out) {
            com::ComPtr<RecordingConverter> object(new RecordingConverter(com::currentDispatcher()));
            return object->QueryInterface(iid, out);
        });
    }

    TfrmMain& openWindow()
    {
        TfrmMain& w = makeWindow();
        showWindow();
        // Messages from start-up are cleared so each test sees only its own.
        messages.clear();
        return w;
    }

    static std::string text(QLabel* label) { return label->text().toStdString(); }

    // A small silent clip of `seconds`.
    static ts::ClipSpec shortClip(double seconds)
    {
        // Tiny and silent, so in the tests that use it only the clip's duration varies.
        ts::ClipSpec spec;
        spec.width = 64;
        spec.height = 48;
        spec.seconds = seconds;
        spec.audioCodec = "";
        return spec;
    }

    std::vector<std::string> items(QComboBox* combo)
    {
        std::vector<std::string> out;
        for (int i = 0; i < combo->count(); ++i) out.push_back(combo->itemText(i).toStdString());
        return out;
    }

    // The window is back to "no source" and still usable; after a failed opening the reader
    // holds nothing either.
    void expectNoSource(TfrmMain& w, bool readerClosed = true)
    {
        EXPECT_TRUE(w.State().Source.FSourcePath.empty());
        EXPECT_TRUE(w.Pages().Source.txtSourcePath->text().isEmpty());
        EXPECT_EQ(w.Pages().Source.txtSourcePath->placeholderText().toStdString(), w.Text(kSourceBoxHint));
        EXPECT_EQ(text(w.Pages().Source.lblVideoSize), "--");
        EXPECT_FALSE(w.Pages().Source.cmbLanguage->isEnabled());
        EXPECT_FALSE(w.Pages().Output.txtFileName->isEnabled());
        EXPECT_TRUE(w.isEnabled());
        EXPECT_FALSE(w.State().Source.FAnalysing);
        EXPECT_EQ(frmProgress, nullptr);
        // The reader's video file type must be 0 after a failed opening. Callers that only reset
        // the window pass false and skip this check.
        int32_t type = -1;
        w.State().Source.FSource->get_VideoFileType(&type);
        if (readerClosed) {
            EXPECT_EQ(type, 0) << "no half-open source";
        }
    }

    // A copy of the fixture's first VOB with every pack but the NAV packs marked scrambled.
    fs::path scrambledVob()
    {
        // The copy lives in the test's temporary folder, so the shared DVD fixture is left intact.
        fs::path vob = root / "copy.vob";
        fs::copy_file(ts::makeDvdFolder() / "VIDEO_TS" / "VTS_01_1.VOB", vob);
        std::string bytes = ts::readFile(vob);
        // The loop steps through 2048-byte packs, ignoring any partial pack at the end.
        for (size_t at = 0; at + 2048 <= bytes.size(); at += 2048) {
            auto* s = reinterpret_cast<uint8_t*>(bytes.data() + at);
            // In an MPEG program-stream pack the header is 14 bytes plus a stuffing count in the
            // low three bits of byte 13. The next packet starts after that.
            int pes = 14 + (s[13] & 7);
            // Byte 3 of that packet is its stream id. System header (0xBB), padding (0xBE) and
            // private stream 2 (0xBF) packets are left alone. Every other packet gets bit 0x10 of
            // its flags byte set, making its scrambling control 01.
            if (s[pes + 3] != 0xBB && s[pes + 3] != 0xBF && s[pes + 3] != 0xBE) s[pes + 6] |= 0x10;
        }
        ts::writeFile(vob, bytes);
        return vob;
    }
};

TEST_F(SourceStep, DvdFolderShowsItsTitlesTracksSubtitlesAndDetails)
{
    TfrmMain& w = openWindow();
    std::vector<std::pair<std::string, std::string>> listed;
    // The hook records each listed title with its duration, then selects the second title and
    // accepts, as a user would.
    w.ChooseTitle = [&](TfrmTitlesForm& chooser) {
        for (int i = 0; i < chooser.lvTitles->topLevelItemCount(); ++i)
            listed.emplace_back(chooser.lvTitles->topLevelItem(i)->text(0).toStdString(),
                                chooser.lvTitles->topLevelItem(i)->text(1).toStdString());
        chooser.lvTitles->setCurrentItem(chooser.lvTitles->topLevelItem(1));
        return int(QDialog::Accepted);
    };
    const fs::path dvd = ts::makeDvdFolder();
    WizardStateSetup::Of(w).Source.FSourceIsDvd = true;
    ASSERT_TRUE(w.OpenDvd(dvd.string()));

    // The fixture disc has titles of 3 and 6 seconds. Choosing the second gives the 0:00:06 shown
    // below.
    EXPECT_EQ(listed,
              (std::vector<std::pair<std::string, std::string>>{{"Title 1", "0:00:03"}, {"Title 2", "0:00:06"}}));
    EXPECT_EQ(w.Pages().Source.txtSourcePath->text().toStdString(), dvd.string());
    // The output is named after the DVD's folder, while the source path is its VIDEO_TS.IFO.
    EXPECT_EQ(w.Pages().Output.txtFileName->text().toStdString(), dvd.filename().string());
    EXPECT_TRUE(w.Pages().Output.txtFileName->isEnabled());
    EXPECT_EQ(fs::path(w.State().Source.FSourcePath).filename().string(), "VIDEO_TS.IFO");
    EXPECT_EQ(text(w.Pages().Source.lblVideoDuration), "0:00:06");
    EXPECT_EQ(text(w.Pages().Source.lblVideoSize), "720*576");
    EXPECT_EQ(text(w.Pages().Source.lblVideoFrameRate), "25 frames/second");
    EXPECT_EQ(w.State().Source.FTitleDurations.size(), 2u);

    auto audio = items(w.Pages().Source.cmbLanguage);
    ASSERT_EQ(audio.size(), 2u);
    EXPECT_EQ(audio[0].rfind("Track 1: ", 0), 0u) << audio[0];
    EXPECT_TRUE(audio[0].ends_with(" (English)")) << audio[0];
    EXPECT_TRUE(audio[1].ends_with(" (German)")) << audio[1];
    EXPECT_NE(text(w.Pages().Source.lblAudioFrequency), "--");

    // The first entry is the FIds128 text and the next is the disc's one subtitle, named by its
    // language. The index sent to the converter is the list position minus one: -1 while the first
    // entry is selected, 0 for the subtitle.
    EXPECT_EQ(items(w.Pages().Source.cmbSubtitles), (std::vector<std::string>{w.Texts[FIds128], "French"}));
    EXPECT_EQ(w.Pages().Source.cmbSubtitles->currentIndex(), 0);
    EXPECT_EQ(RecordingConverter::params["DVDSubPictureStreamIndex"].back(), -1);
    // The selection is changed silently and the click handler is then called by hand.
    w.SetComboIndexSilently(1, w.Pages().Source.cmbSubtitles);
    w.cmbSubtitlesClick();
    EXPECT_EQ(RecordingConverter::params["DVDSubPictureStreamIndex"].back(), 0);

    // The chosen audio track is the reader's, which the conversion reads.
    w.SetComboIndexSilently(1, w.Pages().Source.cmbLanguage);
    w.cmbLanguageClick();
    int32_t track = -1;
    // The reader's track number is zero-based and matches combo position 1.
    w.State().Source.FSource->get_audioTrackNumber(&track);
    EXPECT_EQ(track, 1);
    EXPECT_EQ(w.State().Source.FAudioTrack, 1);
    EXPECT_TRUE(messages.empty());
    // A screenshot is saved only when the variable names a folder.
    if (const char* dir = std::getenv("CLIPRUNNER_SCREENSHOTS")) w.grab().save(QString(dir) + "/source-dvd.png");
}

TEST_F(SourceStep, SubtitleWithoutAKnownLanguageIsListedByNumberAndKeepsItsStream)
{
    // The same disc with its subtitle's language code made unknown.
    const fs::path copy = root / "dvd";
    fs::copy(ts::makeDvdFolder(), copy, fs::copy_options::recursive);
    for (const char* name : {"VTS_01_0.IFO", "VTS_01_0.BUP"}) {
        std::string ifo = ts::readFile(copy / "VIDEO_TS" / name);
        // The check makes sure both the IFO and its backup hold "fr" at this offset before it is
        // replaced with a code no language has.
        ASSERT_EQ(ifo.substr(0x258, 2), "fr");
        ifo.replace(0x258, 2, "qz");
        ts::writeFile(copy / "VIDEO_TS" / name, ifo);
    }
    TfrmMain& w = openWindow();
    w.ChooseTitle = [](TfrmTitlesForm& chooser) {
        chooser.lvTitles->setCurrentItem(chooser.lvTitles->topLevelItem(1));
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(w.OpenDvd(copy.string()));
    // A subtitle with an unknown code is listed as "Subtitle" with its one-based number, and
    // selecting it still sends stream index 0.
    EXPECT_EQ(items(w.Pages().Source.cmbSubtitles), (std::vector<std::string>{w.Texts[FIds128], "Subtitle 1"}));
    w.SetComboIndexSilently(1, w.Pages().Source.cmbSubtitles);
    w.cmbSubtitlesClick();
    EXPECT_EQ(RecordingConverter::params["DVDSubPictureStreamIndex"].back(), 0);
}

TEST_F(SourceStep, LeavingTheTitleChooserGivesTheDvdUp)
{
    TfrmMain& w = openWindow();
    // Rejecting the chooser must make OpenDvd return false, with the reader closed and the panel
    // cleared.
    w.ChooseTitle = [](TfrmTitlesForm&) { return int(QDialog::Rejected); };
    EXPECT_FALSE(w.OpenDvd(ts::makeDvdFolder().string()));
    expectNoSource(w);
}

// A title shorter than a second cannot be converted: picking one is refused and the chooser
// comes back, as often as the user picks one, until a long enough title is taken or the
// chooser is left.
TEST_F(SourceStep, ATitleShorterThanASecondIsRefusedAndTheChoiceOfferedAgain)
{
    ts::DvdSpec spec;
    // Title 2 is under a second. Exactly 1 s, title 3, is long enough.
    spec.titleSeconds = {3, 0.96, 1};
    spec.subtitles = false;
    const fs::path dvd = ts::makeDvdFolder(spec);
    constexpr int kShort = 2;
    struct Case {
        std::vector<int> picks;  // the title picked at each showing of the chooser; 0 leaves it
        const char* duration;    // of the title opened, empty when none is
    } cases[] = {
        {{1}, "0:00:03"},  {{3}, "0:00:01"}, {{kShort, 1}, "0:00:03"}, {{kShort, kShort, kShort, 3}, "0:00:01"},
        {{kShort, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.picks));
        TfrmMain& w = openWindow();
        size_t shown = 0;
        w.ChooseTitle = [&](TfrmTitlesForm& chooser) {
            // A showing past the list picks 0 and rejects, so an endless refusal loop would end.
            // shown counts the showings, one per pick.
            const int pick = shown < c.picks.size() ? c.picks[shown] : 0;
            ++shown;
            if (pick == 0) return int(QDialog::Rejected);
            chooser.lvTitles->setCurrentItem(chooser.lvTitles->topLevelItem(pick - 1));
            return int(QDialog::Accepted);
        };
        WizardStateSetup::Of(w).Source.FSourceIsDvd = true;
        const bool opened = w.OpenDvd(dvd.string());
        EXPECT_EQ(shown, c.picks.size());
        // Each pick of the short title adds one FIds118 warning, and nothing else is shown.
        const auto refusals = std::count(c.picks.begin(), c.picks.end(), kShort);
        EXPECT_EQ(messages.size(), size_t(refusals));
        for (const Message& m : messages) {
            EXPECT_EQ(m.text, w.Texts[FIds118]);
            EXPECT_EQ(m.type, mtWarning);
        }
        // An empty duration means the chooser was finally left.
        if (c.duration[0] == '\0') {
            EXPECT_FALSE(opened);
            expectNoSource(w);
            continue;
        }
        EXPECT_TRUE(opened);
        int32_t title = 0;
        // The opened title's number is one-based and equals the last pick.
        w.State().Source.FSource->get_videoTrackNumber(&title);
        EXPECT_EQ(title, c.picks.back());
        EXPECT_EQ(text(w.Pages().Source.lblVideoDuration), c.duration);
    }
}

TEST_F(SourceStep, FolderWithoutDvdIsReportedAndLeavesTheStepAsItWas)
{
    TfrmMain& w = openWindow();
    fs::create_directories(root / "empty");
    // An empty folder gives a single FIds41 error and returns false.
    EXPECT_FALSE(w.OpenDvd((root / "empty").string()));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, w.Texts[FIds41]);
    EXPECT_EQ(messages[0].type, mtError);
    EXPECT_TRUE(w.isEnabled());
}

TEST_F(SourceStep, EveryContainerFillsTheSourcePanel)
{
    TfrmMain& w = openWindow();
    // The container cases come from the shared media table, each about four seconds long with one
    // audio track.
    for (const auto& c : mediatest::containerCases()) {
        const fs::path clip = ts::makeClip(c.spec);
        messages.clear();
        WizardStateSetup::Of(w).Source.FSourcePath = clip.string();
        ASSERT_TRUE(w.OpenVideoFile(clip.string())) << c.name;
        EXPECT_EQ(w.Pages().Source.txtSourcePath->text().toStdString(), clip.string()) << c.name;
        // The output name is the file's stem, cut to 50 characters.
        EXPECT_EQ(w.Pages().Output.txtFileName->text().toStdString(), clip.stem().string().substr(0, 50)) << c.name;
        EXPECT_EQ(text(w.Pages().Source.lblVideoDuration), "0:00:04") << c.name;
        std::string size = std::to_string(c.spec.width) + "*" + std::to_string(c.spec.height);
        // The expected size is the spec's width*height unless extraArgs holds "-s WxH", in which
        // case that size, with x turned into *, is shown.
        for (size_t i = 0; i + 1 < c.spec.extraArgs.size(); ++i)
            if (c.spec.extraArgs[i] == "-s")
                size = QString::fromStdString(c.spec.extraArgs[i + 1]).replace('x', '*').toStdString();
        EXPECT_EQ(text(w.Pages().Source.lblVideoSize), size) << c.name;
        EXPECT_EQ(text(w.Pages().Source.lblVideoFrameRate), "25 frames/second") << c.name;
        EXPECT_NE(text(w.Pages().Source.lblAudioFrequency), "--") << c.name;
        EXPECT_EQ(w.Pages().Source.cmbLanguage->count(), 1) << c.name;
        EXPECT_FALSE(w.Pages().Source.cmbSubtitles->isEnabled()) << c.name;
        // Warnings are allowed here, but errors are not.
        for (const auto& m : messages) EXPECT_NE(m.type, mtError) << c.name << ": " << m.text;
    }
}

// A broadcast saved from its middle at a high rate: its pictures' size comes only with its first
// key frame, megabytes in, and shows as any other file's.
TEST_F(SourceStep, ARecordingWhoseFirstKeyFrameLiesFarInShowsItsVideo)
{
    TfrmMain& w = openWindow();
    // The kept file of the first far-key-frame recording must show its size, rate and audio
    // frequency, with no error.
    const fs::path kept = ts::farKeyFrameRecordings().front().kept;
    WizardStateSetup::Of(w).Source.FSourcePath = kept.string();
    ASSERT_TRUE(w.OpenVideoFile(kept.string()));
    EXPECT_EQ(text(w.Pages().Source.lblVideoSize), "640*360");
    EXPECT_EQ(text(w.Pages().Source.lblVideoFrameRate), "25 frames/second");
    EXPECT_NE(text(w.Pages().Source.lblAudioFrequency), "--");
    for (const auto& m : messages) EXPECT_NE(m.type, mtError) << m.text;
}

// Each message comes once the wait window has gone, never in front of it.
TEST_F(SourceStep, ShortAudioOnlyAndBrokenFilesGetTheirMessages)
{
    // The rate is text, so a fraction such as "1000/3" can be given.
    auto spec = [](double seconds, const char* video, const char* audio, const char* rate = "25") {
        ts::ClipSpec s;
        s.width = 64;
        s.height = 48;
        s.seconds = seconds;
        s.frameRate = rate;
        s.videoCodec = video;
        s.audioCodec = audio;
        return s;
    };
    ts::writeFile(root / "text.avi", "this is no video at all");
    ts::writeFile(root / "notes.mp4", "a text file that was given a video's name\n");
    // MP4 keeps its index at the end: cut short, a file loses it.
    const fs::path truncated = ts::truncatedCopy(ts::makeClip(spec(2.0, "mpeg4", "aac")), root.path(), 0.3);
    fs::create_directories(root / "h264");
    const fs::path cutH264 = ts::truncatedCopy(ts::makeClip(spec(4.0, "libx264", "aac")), root / "h264", 0.4);

    TfrmMain& w = openWindow();
    struct Case {
        const char* what;
        fs::path file;
        std::string message;  // empty: opens
        TMsgDlgType type;
    } cases[] = {
        {"one second", ts::makeClip(spec(1.0, "mpeg4", "")), "", mtWarning},
        {"999 ms", ts::makeClip(spec(0.999, "mpeg4", "", "1000/3")), w.Texts[FIds118],
         mtWarning},  // 333 frames of 3 ms
        {"audio only", ts::makeClip(spec(2.0, "", "aac")), w.Texts[FIds49], mtWarning},
        {"not media", root / "text.avi", w.Texts[FIds122] + "\n(code: 0x00001032)", mtError},
        {"text named .mp4", root / "notes.mp4", w.Texts[FIds122] + "\n(code: 0x00001032)", mtError},
        {"truncated", truncated, w.Text(kDamagedFileText) + "\n(code: 0x00001032)", mtError},
        {"cut at 40 % without its index", cutH264, w.Text(kDamagedFileText) + "\n(code: 0x00001032)", mtError},
    };
    // A file is never told it is a DVD, and the two file messages differ.
    EXPECT_NE(w.Texts[FIds122], w.Texts[FIds48]);
    EXPECT_NE(w.Text(kDamagedFileText), w.Texts[FIds122]);
    // Whole seconds are the limit: one second opens without a message, while 999 ms gives FIds118.
    // Every failure gives exactly one message, shown after the wait window has gone, and leaves no
    // source.
    for (const Case& c : cases) {
        messages.clear();
        WizardStateSetup::Of(w).Source.FSourcePath = c.file.string();
        const bool opened = w.OpenVideoFile(c.file.string());
        EXPECT_EQ(opened, c.message.empty()) << c.what;
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_EQ(messages[0].text, c.message) << c.what;
        EXPECT_EQ(messages[0].type, c.type) << c.what;
        EXPECT_FALSE(messages[0].behindWaitWindow) << c.what;
        expectNoSource(w);
    }
}

// The code under an opening error is worded as the language shown words the code of an
// internal error: no English line in another language's message.
TEST_F(SourceStep, TheCodeOfAnOpeningErrorIsInTheLanguageShown)
{
    ts::writeFile(root / "text.avi", "this is no video at all");
    TfrmMain& w = openWindow();
    // Languages 1 to 7 are activated in turn, and each must load.
    for (int n = 1; n <= 7; ++n) {
        ASSERT_TRUE(language->LangDispatcher.SetActiveLanguage(n));
        const std::string name = language->LangDispatcher.ActiveLanguageName();
        messages.clear();
        EXPECT_FALSE(w.OpenVideoFile((root / "text.avi").string()));
        ASSERT_EQ(messages.size(), 1u) << name;
        const std::string& shown = messages[0].text;
        // The last parenthesised part of text 405 is the language's own code line. It is filled
        // with the code, and the message must be text 122, a newline and that line.
        const std::string internal = w.Text(405);
        const std::string codeLine =
            QORVELUTILS::FormatString(internal.substr(internal.rfind('(')), "0x00001032", "", "");
        EXPECT_EQ(shown, w.Text(122) + "\n" + codeLine) << name;
        // For every language after the first, the English "(code:" must not appear.
        if (n > 1) {
            EXPECT_EQ(shown.find("(code:"), std::string::npos) << name << ": " << shown;
        }
    }
}

// A video shorter than the least Next takes says so as soon as it opens, and Next tells it apart
// from a part of a longer video selected too short.
TEST_F(SourceStep, AVideoTooShortToConvertIsToldApartFromATooShortSelection)
{
    TfrmMain& w = openWindow();
    WizardStateSetup::Of(w).Catalogue.FPresetCount = 1;
    QLabel* note = w.Pages().Source.Label20;
    // Each call makes a fresh silent clip of the given length and opens it.
    const auto open = [&](double seconds) {
        const fs::path clip = ts::makeClip(shortClip(seconds));
        WizardStateSetup::Of(w).Source.FSourcePath = clip.string();
        return w.OpenVideoFile(clip.string());
    };
    // The one warning Next shows, with the wizard kept on the source step.
    const auto next = [&] {
        messages.clear();
        // The step is set to Source before each click and must still be Source afterwards, with
        // the source not accepted.
        WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Source;
        w.btnNextClick();
        EXPECT_EQ(w.State().Window.FCurrentStep, WizardStep::Source);
        EXPECT_FALSE(w.State().Source.FSourceAccepted);
        // Anything but exactly one warning returns a fixed string, so the comparison fails with a
        // readable value.
        return messages.size() == 1 && messages[0].type == mtWarning ? messages[0].text : "no single warning";
    };
    // The two texts must differ, or the two cases could not be told apart.
    EXPECT_NE(w.Text(kShortSourceText), w.Texts[FIds77]);

    // A 3 s video opens without a box and shows the short-source note in Label20. Next then warns
    // with kShortSourceText.
    ASSERT_TRUE(open(3.0));
    EXPECT_TRUE(messages.empty()) << "the step says it, without a box";
    EXPECT_TRUE(note->isVisibleTo(&w.Pages().Source));
    EXPECT_EQ(note->text().toStdString(), w.Text(kShortSourceNote));
    if (const char* dir = std::getenv("CLIPRUNNER_SCREENSHOTS")) w.grab().save(QString(dir) + "/source-short.png");
    EXPECT_EQ(next(), w.Text(kShortSourceText));

    ASSERT_TRUE(open(8.0));
    EXPECT_FALSE(note->isVisibleTo(&w.Pages().Source)) << "the note goes with the short video";
    auto* selection = w.Pages().Preview.slPlayFile->Selections().GetSelection(0);
    ASSERT_NE(selection, nullptr);
    selection->SetEnd(selection->Begin() + w.Pages().Preview.slPlayFile->MaxValue() / 4);  // 2 of 8 seconds
    // Shrinking the selection in a long video gives the FIds77 selection warning instead.
    EXPECT_EQ(next(), w.Texts[FIds77]);

    ASSERT_TRUE(open(3.0));
    // ResetSource must hide the note along with the source.
    w.ResetSource();
    EXPECT_FALSE(note->isVisibleTo(&w.Pages().Source)) << "no source, no note";
}

// In an edition the note about a too short video stands in for the edition's own while it is open.
TEST_F(SourceStep, InAnEditionTheShortVideoNoteStandsInForTheEditionsNote)
{
    // With this argument the window runs as an edition, where Label20 stays visible.
    TfrmMain& w = makeWindow({"-md:psp"});
    showWindow();
    QLabel* note = w.Pages().Source.Label20;
    // A short video shows the short note, a long one shows text 116, and a short one after that
    // shows the short note again.
    for (const auto& [seconds, expected] : {std::pair{3.0, w.Text(kShortSourceNote)}, std::pair{8.0, w.Text(116)},
                                            std::pair{3.0, w.Text(kShortSourceNote)}}) {
        const fs::path clip = ts::makeClip(shortClip(seconds));
        WizardStateSetup::Of(w).Source.FSourcePath = clip.string();
        ASSERT_TRUE(w.OpenVideoFile(clip.string())) << seconds;
        EXPECT_TRUE(note->isVisibleTo(&w.Pages().Source)) << seconds;
        EXPECT_EQ(note->text().toStdString(), expected) << seconds;
    }
    // After a reset the edition's text 116 is back, still visible.
    w.ResetSource();
    EXPECT_TRUE(note->isVisibleTo(&w.Pages().Source));
    EXPECT_EQ(note->text().toStdString(), w.Text(116));
}

TEST_F(SourceStep, CancelledAnalysisShowsNothingAndLeavesNoSource)
{
    TfrmMain& w = openWindow();
    const fs::path clip = ts::makeClip(mediatest::clip("mp4", "mpeg4", "aac"));
    WizardStateSetup::Of(w).Source.FSourcePath = clip.string();
    // The flag is set before opening, as if Cancel had been pressed during the analysis.
    WizardStateSetup::Of(w).Run.FCancelled = true;  // as the progress window's Cancel leaves it
    EXPECT_FALSE(w.OpenVideoFile(clip.string()));
    EXPECT_TRUE(messages.empty());
    // The failed opening shows nothing and clears the flag.
    EXPECT_FALSE(w.State().Run.FCancelled);
    expectNoSource(w);

    // The window opens the next source as usual.
    WizardStateSetup::Of(w).Source.FSourcePath = clip.string();
    // Since the flag was cleared, the same clip now opens.
    EXPECT_TRUE(w.OpenVideoFile(clip.string()));
}

TEST_F(SourceStep, ScrambledVobIsAnEncryptedDiscWhoseHelpIsOnlyAWebPage)
{
    qorvel::shell::FakeProcessLauncher launcher;
    // The fake launcher stays in place for this scope, so opening a page records the launch
    // instead of running anything.
    qorvel::shell::ScopedFake<qorvel::shell::ProcessLauncher> fake(launcher);
    TfrmMain& w = openWindow();
    const fs::path vob = scrambledVob();
    // A configured page with a file scheme must be replaced by the fallback web address.
    QorvelRegistry(QorvelRegistry::Hive::LocalMachine, ProductRegistryKey)
        .WriteString(persisted::value::IEncryptedDVD, "file:///etc/passwd");

    answers = {21};  // Close
    EXPECT_FALSE(w.OpenVideoFile(vob.string()));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, w.Texts[FIds108]);
    // Closing the box launches nothing.
    EXPECT_TRUE(launcher.launches.empty());
    expectNoSource(w);

    messages.clear();
    answers = {20};  // More information
    EXPECT_FALSE(w.OpenVideoFile(vob.string()));
    ASSERT_EQ(launcher.launches.size(), 1u);
    const auto& args = launcher.launches[0].arguments;
    ASSERT_FALSE(args.empty());
    // The launch's last argument is the page opened, and it must be a web address.
    EXPECT_EQ(args.back().rfind("https://", 0), 0u) << args.back();

    // A value of the wrong type counts as none.
    QorvelRegistry(QorvelRegistry::Hive::LocalMachine, ProductRegistryKey)
        .WriteInteger(persisted::value::IEncryptedDVD, 7);
    answers = {20};
    EXPECT_FALSE(w.OpenVideoFile(vob.string()));
    ASSERT_EQ(launcher.launches.size(), 2u);
    // Launched with an integer in place of a string, the arguments match the first launch's
    // fallback.
    EXPECT_EQ(launcher.launches[1].arguments, launcher.launches[0].arguments);
}

TEST_F(SourceStep, DiscRemovedDuringTheAnalysisEndsItAfterwardsAndArrivalsAreIgnored)
{
    // The DVD lies on a disc drive mounted at `mount`.
    const fs::path mount = root / "media" / "DISC";
    fs::create_directories(mount);
    fs::copy(ts::makeDvdFolder() / "VIDEO_TS", mount / "VIDEO_TS");
    qorvel::shell::FakeDriveInfo drives;
    // Two volumes: a fixed root and an optical drive mounted at mount, which holds the DVD.
    drives.volumes.push_back(
        {"/", "/dev/sda1", "ext4", "", 1 << 30, 1 << 30, 1 << 30, false, qorvel::shell::DriveKind::Fixed});
    drives.volumes.push_back(
        {mount.string(), "/dev/sr0", "udf", "DISC", 0, 0, 1 << 30, true, qorvel::shell::DriveKind::Optical});
    qorvel::shell::ScopedFake<qorvel::shell::DriveInfo> fake(drives);

    TfrmMain& w = openWindow();
    int chooserCalls = 0;
    w.ChooseTitle = [&](TfrmTitlesForm&) {
        ++chooserCalls;
        // Both reach the window while the opener is still on the stack.
        w.WMDeviceChange({MountEvent::Kind::Arrival, (root / "other").string(), "/dev/sr1", "udf"});
        w.WMDeviceChange({MountEvent::Kind::Removal, mount.string(), "/dev/sr0", "udf"});
        return int(QDialog::Accepted);
    };
    EXPECT_FALSE(w.OpenDvd(mount.string()));
    // The arrival must not start a second opening, so the chooser runs once. The removal makes the
    // opening fail once the chooser returns.
    EXPECT_EQ(chooserCalls, 1);
    EXPECT_EQ(w.State().Window.FCurrentStep, WizardStep::Source);
    expectNoSource(w);
}

TEST_F(SourceStep, DiscArrivalOpensOnlyOnAnEmptyFirstStepAndRemovalOnlyOfTheSourcesDisc)
{
    const fs::path mount = root / "media" / "DISC";
    fs::create_directories(mount);
    fs::copy(ts::makeDvdFolder() / "VIDEO_TS", mount / "VIDEO_TS");
    qorvel::shell::FakeDriveInfo drives;
    drives.volumes.push_back(
        {mount.string(), "/dev/sr0", "udf", "MY_FILM", 0, 0, 1 << 30, true, qorvel::shell::DriveKind::Optical});
    qorvel::shell::ScopedFake<qorvel::shell::DriveInfo> fake(drives);

    TfrmMain& w = openWindow();
    w.ChooseTitle = [](TfrmTitlesForm&) { return int(QDialog::Accepted); };
    const MountEvent arrival{MountEvent::Kind::Arrival, mount.string(), "/dev/sr0", "udf"};
    const MountEvent removal{MountEvent::Kind::Removal, mount.string(), "/dev/sr0", "udf"};

    // An arrival away from the source step is ignored.
    WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Parameters;
    w.WMDeviceChange(arrival);
    EXPECT_TRUE(w.State().Source.FSourcePath.empty()) << "not on the first step";
    WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Source;
    // An ext4 arrival at the same mount is not taken as a disc.
    w.WMDeviceChange({MountEvent::Kind::Arrival, mount.string(), "/dev/sdb1", "ext4"});
    EXPECT_TRUE(w.State().Source.FSourcePath.empty()) << "a stick, not a disc";
    // On the source step a disc arrival opens the disc.
    w.WMDeviceChange(arrival);
    ASSERT_FALSE(w.State().Source.FSourcePath.empty());
    EXPECT_TRUE(w.State().Source.FSourceOnDisc);
    // The box shows the mount in parentheses followed by the volume label. The output is named
    // after the label.
    EXPECT_EQ(w.Pages().Source.txtSourcePath->text().toStdString(), "(" + mount.string() + ") MY_FILM");
    EXPECT_EQ(w.Pages().Output.txtFileName->text().toStdString(), "MY_FILM");

    // Removing a disc from another drive leaves the source open.
    w.WMDeviceChange({MountEvent::Kind::Removal, (root / "media" / "OTHER").string(), "/dev/sr1", "udf"});
    EXPECT_FALSE(w.State().Source.FSourcePath.empty()) << "another drive's disc";
    // Removed while its conversion runs: the conversion stops and the wizard is back on step 1.
    WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Progress;
    // The progress step is shown, with a conversion marked running in both the window and the fake
    // converter.
    w.ShowStep();
    WizardStateSetup::Of(w).Run.FConverting = true;
    RecordingConverter::running = true;
    w.WMDeviceChange(removal);
    // The removal stops the conversion exactly once and clears the converting flag.
    EXPECT_EQ(RecordingConverter::stops, 1);
    EXPECT_FALSE(w.State().Run.FConverting);
    EXPECT_EQ(w.Pages().Preview.height(), 245);
    // The wizard returns to a visible source step with no source.
    EXPECT_EQ(w.State().Window.FCurrentStep, WizardStep::Source);
    EXPECT_TRUE(w.Pages().Source.isVisible());
    expectNoSource(w);
}

TEST_F(SourceStep, BrowseOnAnOpenDvdAsksForAnotherTitleOrANewSource)
{
    TfrmMain& w = openWindow();
    int chooserCalls = 0;
    w.ChooseTitle = [&](TfrmTitlesForm&) {
        ++chooserCalls;
        return int(QDialog::Accepted);
    };
    const fs::path dvd = ts::makeDvdFolder();
    // Opening the IFO under the DVD filter goes through the chooser once.
    WizardStateSetup::Of(w).Source.FOpenFilterIndex = kDvdFilterIndex;
    w.SourceChosen((dvd / "VIDEO_TS" / "VIDEO_TS.IFO").string(), kDvdFilterIndex);
    ASSERT_EQ(chooserCalls, 1);
    const std::string ifo = w.State().Source.FSourcePath;
    EXPECT_EQ(fs::path(ifo).filename().string(), "VIDEO_TS.IFO");

    // 22 Close: nothing; 21: the chooser again, no dialog; 20: on to the dialog.
    struct Case {
        int answer;
        bool goOn;
        int chooser;
    } cases[] = {{22, false, 1}, {21, false, 2}, {20, true, 2}, {mrCancel, true, 2}};
    for (const Case& c : cases) {
        answers = {c.answer};
        messages.clear();
        EXPECT_EQ(w.AskForDvdTitle(), c.goOn) << c.answer;
        EXPECT_EQ(chooserCalls, c.chooser) << c.answer;
        ASSERT_EQ(messages.size(), 1u);
        // Every answer follows the same box, FIds263 and FIds262 joined by a space.
        EXPECT_EQ(messages[0].text, w.Texts[FIds263] + " " + w.Texts[FIds262]);
    }

    // A file of the open DVD's folder chosen again with "DVD Video" re-opens nothing.
    w.Pages().Preview.slPlayFile->InsertSelection(10, 20);
    // A VOB of the same folder under the DVD filter only shows the chooser again. The source stays
    // the same IFO and remains a DVD.
    w.SourceChosen((dvd / "VIDEO_TS" / "VTS_01_1.VOB").string(), kDvdFilterIndex);
    EXPECT_EQ(chooserCalls, 3);
    EXPECT_EQ(w.State().Source.FSourcePath, ifo);
    EXPECT_TRUE(w.State().Source.FSourceIsDvd);
    EXPECT_EQ(w.Pages().Preview.slPlayFile->Selections().GetCount(), 1) << "the chooser's title selects it all again";

    // The open file chosen again under another filter only offers the titles.
    w.SourceChosen(ifo, 1);
    EXPECT_EQ(chooserCalls, 4);
    EXPECT_FALSE(w.State().Source.FSourceIsDvd);
    EXPECT_EQ(w.State().Source.FSourcePath, ifo);
}

// However the DVD's VIDEO_TS.IFO is chosen, the output is named after the DVD's folder, as when
// the folder itself is opened: a flat copy without VIDEO_TS is named after its own folder.
TEST_F(SourceStep, AnIfoChosenUnderAnyFilterNamesTheOutputAfterItsDvd)
{
    TfrmMain& w = openWindow();
    w.ChooseTitle = [](TfrmTitlesForm&) { return int(QDialog::Accepted); };
    const std::string holidayName = "Holiday";
    const fs::path holiday = root / holidayName;
    fs::create_directories(holiday);
    fs::copy(ts::makeDvdFolder() / "VIDEO_TS", holiday / "VIDEO_TS");
    const fs::path flat = root / "Flat copy";
    // The VIDEO_TS contents are copied straight into "Flat copy", with no VIDEO_TS folder.
    fs::copy(ts::makeDvdFolder() / "VIDEO_TS", flat);
    const struct Case {
        const char* name;
        fs::path ifo;
        int filter;
        const char* output;
    } cases[] = {
        {"DVD Video", holiday / "VIDEO_TS" / "VIDEO_TS.IFO", kDvdFilterIndex, "Holiday"},
        {"All video files", holiday / "VIDEO_TS" / "VIDEO_TS.IFO", 1, "Holiday"},
        {"IFO files", holiday / "VIDEO_TS" / "VIDEO_TS.IFO", 12, "Holiday"},
        {"All files", holiday / "VIDEO_TS" / "VIDEO_TS.IFO", 16, "Holiday"},
        {"a title's IFO", holiday / "VIDEO_TS" / "VTS_01_0.IFO", 1, "Holiday"},
        {"flat copy", flat / "VIDEO_TS.IFO", 1, "Flat copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no source, so SourceChosen opens afresh rather than reaching the
        // open-DVD path.
        w.ResetSource();
        WizardStateSetup::Of(w).Source.FOpenFilterIndex = c.filter;
        w.SourceChosen(c.ifo.string(), c.filter);
        EXPECT_FALSE(w.State().Source.FSourcePath.empty());
        EXPECT_EQ(w.Pages().Output.txtFileName->text().toStdString(), c.output);
        // Only the filter-1 Holiday case is captured.
        if (const char* dir = std::getenv("CLIPRUNNER_SCREENSHOTS"); dir && c.filter == 1 && c.output == holidayName) {
            w.grab().save(QString(dir) + "/dvd-through-ifo-source.png");
            w.Pages().Output.grab().save(QString(dir) + "/dvd-through-ifo-output.png");
        }
    }
    // A file keeps its own name.
    const fs::path clip = ts::makeClip(mediatest::containerCases().front().spec);
    // A plain clip is still named after its stem, cut to 50 characters.
    w.SourceChosen(clip.string(), 1);
    EXPECT_EQ(w.Pages().Output.txtFileName->text().toStdString(), clip.stem().string().substr(0, 50));
}

TEST_F(SourceStep, BrowseOffersTheSourceFiltersAndCancelOpensNothing)
{
    TfrmMain& w = openWindow();
    const fs::path start = root / "films";
    fs::create_directories(start);
    // The stored initial folder is where the dialog must open.
    QorvelRegistry(QorvelRegistry::Hive::CurrentUser, ProductRegistryKey)
        .WriteString(persisted::value::InitialDir, start.string());
    QStringList offered;
    QString folder;
    bool caseSensitive = true;
    // The zero-delay timer fires once the dialog's event loop runs. It reads the filters, folder
    // and case flag, then rejects the dialog so btnBrowseClick returns.
    QTimer::singleShot(0, &w, [&] {
        offered = w.OpenDialog1->nameFilters();
        folder = w.OpenDialog1->directory().absolutePath();
        caseSensitive = w.OpenDialog1->filter().testFlag(QDir::CaseSensitive);
        if (const char* dir = std::getenv("CLIPRUNNER_SCREENSHOTS"))
            w.OpenDialog1->grab().save(QString(dir) + "/open.png");
        w.OpenDialog1->reject();
    });
    w.btnBrowseClick();
    ASSERT_EQ(offered.size(), 16);
    EXPECT_EQ(offered[1], "DVD Video (*.ifo *.vob)");
    EXPECT_EQ(folder.toStdString(), start.string());
    EXPECT_FALSE(caseSensitive) << "discs spell VIDEO_TS.IFO in capitals";
    EXPECT_TRUE(w.State().Source.FSourcePath.empty());
    // Afterwards the dialog is left with the single preset filter.
    EXPECT_EQ(w.OpenDialog1->nameFilters(), QStringList{"Preset file (*.xml)"});
    EXPECT_TRUE(messages.empty());
}

TEST_F(SourceStep, FileChosenInTheDialogOpensAndAVanishedOneIsIgnored)
{
    TfrmMain& w = openWindow();
    const fs::path clip = ts::makeClip(mediatest::clip("mp4", "mpeg4", "aac"));
    // A chosen file that no longer exists is ignored silently, and the box keeps its hint.
    w.SourceChosen((root / "gone.avi").string(), 3);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(w.Pages().Source.txtSourcePath->placeholderText().toStdString(), w.Text(kSourceBoxHint));
    EXPECT_TRUE(w.Pages().Source.txtSourcePath->text().isEmpty());

    w.SourceChosen(clip.string(), 3);
    EXPECT_EQ(w.State().Source.FSourcePath, clip.string());
    EXPECT_FALSE(w.State().Source.FSourceIsDvd);
    EXPECT_EQ(w.Pages().Source.txtSourcePath->text().toStdString(), clip.string());
    // Once a file is open, Label56 shows FIds70.
    EXPECT_EQ(w.Pages().Output.Label56->text().toStdString(), w.Texts[FIds70]);
    EXPECT_EQ(w.Pages().Preview.slPlayFile->Selections().GetCount(), 1);
}

TEST_F(SourceStep, BrowseWithACommandLineSourcePendingShowsNoDialog)
{
    TfrmMain& w = openWindow();
    WizardStateSetup::Of(w).Source.FCommandLineSource = "/films/holiday.avi";
    // With a command-line source pending, the open action opens it directly. The dialog is never
    // shown and keeps its preset filter and xml suffix.
    w.mnuOpenFileClick();
    EXPECT_EQ(w.State().Source.FSourcePath, "/films/holiday.avi");
    EXPECT_FALSE(w.OpenDialog1->isVisible());
    EXPECT_EQ(w.OpenDialog1->nameFilters(), QStringList{"Preset file (*.xml)"});
    EXPECT_EQ(w.OpenDialog1->defaultSuffix(), "xml");
}

TEST_F(SourceStep, DvdThatWillNotOpenFromADiscDriveGoesThroughTheRegionCheckOnce)
{
    // A disc whose title data cannot be read: the reader refuses it.
    const fs::path mount = root / "media" / "DISC";
    fs::create_directories(mount / "VIDEO_TS");
    // Every title VOB except VIDEO_TS.VOB is left out, so the reader refuses the disc.
    for (const auto& entry : fs::directory_iterator(ts::makeDvdFolder() / "VIDEO_TS"))
        if (entry.path().extension() != ".VOB" || entry.path().filename() == "VIDEO_TS.VOB")
            fs::copy_file(entry.path(), mount / "VIDEO_TS" / entry.path().filename());
    // The same incomplete disc is also copied onto the fixed volume.
    fs::copy(mount, root / "copy", fs::copy_options::recursive);
    qorvel::shell::FakeDriveInfo drives;
    drives.volumes.push_back({root.path().string(), "/dev/sda1", "ext4", "", 1 << 30, 1 << 30, 1 << 30, false,
                              qorvel::shell::DriveKind::Fixed});
    drives.volumes.push_back(
        {mount.string(), "/dev/sr0", "udf", "DISC", 0, 0, 1 << 30, true, qorvel::shell::DriveKind::Optical});
    qorvel::shell::ScopedFake<qorvel::shell::DriveInfo> fake(drives);

    TfrmMain& w = openWindow();
    struct Case {
        fs::path folder;
        bool changeRegion;
        int checks;
    } cases[] = {{mount, true, 1}, {mount, false, 1}, {root / "copy", true, 0}};
    for (const Case& c : cases) {
        int checks = 0;
        std::string checkedPath;
        // The hook records the path it was given and answers with the case's choice.
        w.CheckRegion = [&](uint32_t, const std::string& path) {
            ++checks;
            checkedPath = path;
            return c.changeRegion;
        };
        messages.clear();
        EXPECT_FALSE(w.OpenDvd(c.folder.string()));
        EXPECT_EQ(checks, c.checks) << c.folder << c.changeRegion;
        if (checks) {
            EXPECT_EQ(fs::path(checkedPath).filename().string(), "VIDEO_TS.IFO");
        }
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().text, w.Texts[FIds48]);
        EXPECT_EQ(messages.back().type, mtError);
        EXPECT_FALSE(messages.back().behindWaitWindow);
        expectNoSource(w);
    }
}

TEST_F(SourceStep, ResetClearsThePanelForTheEdition)
{
    TfrmMain& w = openWindow();
    ASSERT_TRUE(w.OpenVideoFile(ts::makeClip(mediatest::clip("mp4", "mpeg4", "aac")).string()));
    w.ResetSource();
    // A reset is not a failed opening, so the reader's type is not checked.
    expectNoSource(w, false);
    EXPECT_EQ(text(w.Pages().Source.lblVideoDuration), "--");
    EXPECT_EQ(text(w.Pages().Preview.lblFilePlayTime), "0:00:00.000");
    EXPECT_EQ(w.Pages().Source.cmbLanguage->count(), 0);
    // With FDeviceMode 1 the reset shows a duration of 0:00:00 instead of "--".
    WizardStateSetup::Of(w).Catalogue.FDeviceMode = 1;
    w.ResetSource();
    EXPECT_EQ(text(w.Pages().Source.lblVideoDuration), "0:00:00");
    // In an edition the opened source also sizes the output.
    const fs::path clip = ts::makeClip(mediatest::clip("mp4", "mpeg4", "aac"));
    WizardStateSetup::Of(w).Source.FSourcePath = clip.string();
    EXPECT_TRUE(w.OpenVideoFile(clip.string()));
}

}  // namespace
