/*
 * Gives gtest fixtures a main window whose message boxes are recorded rather than shown. Each
 * record also notes what Enter and Esc would answer, worked out from the button layout the box
 * would get, and every box is answered with the fixed `answer` or `answerEx`. SetUp builds the
 * apartment, the dialogs and then the window, and TearDown destroys them in the reverse order.
 * setJob writes a ready job into the window's state groups and its job, so a test can begin at the
 * run.
 */
#pragma once

// A main window built as the program builds it, with a recording converter in place of the
// engine, its messages captured instead of shown, and a fresh user's home, folders and registry
// private to the test.

#include "converter/ConverterClasses.h"
#include "tests/wizard/WizardStateSetup.h"
#include "app/MessageDlgLayout.h"
#include "app/tagTQorvelMsgDlgParams.h"
#include "platform/com/OwnerThreadDispatcher.h"
#include "platform/com/qt/QtOwnerThreadDispatcher.h"
#include "platform/media/components/MediaClasses.h"
#include "tests/support/FreshUserHome.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempRegistry.h"
#include "tests/wizard/RecordingConverter.h"
#include "wizard/run/ConversionJobBuilder.h"
#include "wizard/ProgramForms.h"
#include "wizard/TfrmMain.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// One recorded box: its captions come only from ShowMessageEx params and stay empty for
// ShowMessage.
struct ShownMessage {
    std::string text;
    TMsgDlgType type;
    std::vector<std::string> captions;
    int enterAnswer = mrNone;   // what the box answers to Enter: its focused button's result
    int escapeAnswer = mrNone;  // what it answers to Esc; mrNone when Esc leaves it open
};

// A box given no button shows OK.
inline int focusedAnswer(const std::vector<MessageDlgLayout::ButtonSpec>& buttons, int defaultIndex)
{
    // When FocusIndex yields no index for this default and button count, Enter is recorded as
    // answering mrOk.
    const auto focus = MessageDlgLayout::FocusIndex(defaultIndex, static_cast<int>(buttons.size()));
    return focus ? buttons[size_t(*focus)].modalResult : int(mrOk);
}

inline int escapeAnswer(const std::vector<MessageDlgLayout::ButtonSpec>& buttons, int escapeIndex)
{
    // With no buttons the box shows OK alone, so Esc is recorded as mrOk too.
    if (buttons.empty()) return mrOk;
    std::vector<int> results;
    for (const auto& b : buttons) results.push_back(b.modalResult);
    // EscapeResult picks among the buttons' modal results by `escapeIndex`; an empty result is
    // recorded as mrNone.
    return MessageDlgLayout::EscapeResult(results, escapeIndex).value_or(mrNone);
}

class WizardRunFixture : public ::testing::Test {
protected:
    // With `recording` false the window gets the real engine.
    explicit WizardRunFixture(bool recording = true)
    {
        // Decided in the constructor so that SetUp can already test `converter` before it
        // registers classes and builds the window.
        if (recording) converter.emplace();
    }

    void SetUp() override
    {
        // Created first and reset last, so the window and dialogs live entirely inside the
        // apartment.
        apartment_ = std::make_unique<com::ScopedApartment>(std::make_shared<com::QtOwnerThreadDispatcher>());
        qorvel::media::registerMediaClasses();
        // Only the real-engine case registers the converter classes.
        if (!converter) qorvel::converter::registerConverterClasses();
        dialogs_ = std::make_unique<ProgramDialogs>();
        // Only the program path is passed, so the window starts with no command-line file.
        window_ = std::make_unique<TfrmMain>(std::vector<std::string>{"/opt/cr/Cliprunner"});
        window_->ShowMessage = [this](const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
            const auto shown = MessageDlgLayout::StandardButtons(buttons);
            // Plain boxes have no params, so focus index 0 and Esc index -1 are used; the reply is
            // `answer` whatever buttons were asked for.
            messages.push_back({text, type, {}, focusedAnswer(shown, 0), escapeAnswer(shown, -1)});
            return answer;
        };
        window_->ShowMessageEx = [this](const std::string& text, TMsgDlgType type, TMsgDlgButtonsEx buttons,
                                        tagTQorvelMsgDlgParams* params) {
            // A null `params` gives no captions, focus 0 and Esc -1, the same as a plain box.
            const auto captions = params ? params->ButtonCaptions : std::vector<std::string>{};
            const auto shown = MessageDlgLayout::ExtendedButtons(buttons, captions);
            messages.push_back({text, type, captions, focusedAnswer(shown, params ? params->DefaultButton : 0),
                                escapeAnswer(shown, params ? params->EscapeButton : -1)});
            return answerEx;
        };
        // Called only after the window and its message hooks exist.
        if (converter) (*converter)->forget();
    }
    void TearDown() override
    {
        // The window goes first, before the dialogs and the apartment it was built under.
        window_.reset();
        dialogs_.reset();
        apartment_.reset();
    }

    TfrmMain& window() { return *window_; }
    // TearDown's later reset of an already empty pointer does nothing.
    void destroyWindow() { window_.reset(); }
    // Valid only when the fixture was built with `recording` true.
    RecordingConverter& rec() { return **converter; }
    std::filesystem::path work() const { return dir_ / "data" / "Telvix" / "Cliprunner"; }

    // A job as the steps before the run leave it, in the window's fields and its job.
    void setJob(std::vector<std::string> outputs, int container, int codec, int audio)
    {
        // Groups holds references, so every write below lands in the window itself.
        auto s = WizardStateSetup::Of(window());
        s.Run.FOutputFiles = std::move(outputs);
        // The count follows the outputs given: three names give 3.
        s.Output.FFilesCount = static_cast<int16_t>(s.Run.FOutputFiles.size());
        // 100 × 1,048,576 = 104,857,600 bytes per file.
        s.Output.FDestinationFileMaxSize = 100 * 1048576;
        s.Output.FOutputFormat = static_cast<int8_t>(container);
        s.Output.FVideoCodecType = static_cast<int16_t>(codec);
        s.Output.FAudioFormat = audio;
        s.Output.FAudioBitrate = 300;
        s.Output.FAudioFrequency = 48000;
        s.Output.FAudioChannels = 2;
        s.Output.FFrameRate = 23.98;
        s.Output.FOutputWidth = 320;
        s.Output.FOutputHeight = 240;
        s.Output.FVideoBitrate = 500;
        s.Source.FSourcePath = "/nonexistent/clip.mp4";
        s.Range.FSelectionBegin = 0;
        s.Range.FSelectionEnd = 12000;
        s.Output.FForceOneThread = true;
        // The job's formats are filled from the same values just written to the output fields, so
        // the job and the fields agree.
        conversionjob::Formats formats;
        formats.outputFormat = container;
        formats.codecType = codec;
        formats.width = s.Output.FOutputWidth;
        formats.height = s.Output.FOutputHeight;
        formats.frameRate = s.Output.FFrameRate;
        formats.videoKbps = s.Output.FVideoBitrate;
        formats.audioFormat = audio;
        formats.audioKbps = s.Output.FAudioBitrate;
        formats.sampleRate = s.Output.FAudioFrequency;
        formats.channels = s.Output.FAudioChannels;
        conversionjob::SetFormats(s.Output.FJob, formats);
        // SetFormats is not given these two, so they are copied into the job separately.
        s.Output.FJob.filesCount = s.Output.FFilesCount;
        s.Output.FJob.bytesPerFile = s.Output.FDestinationFileMaxSize;
    }

    TempRegistry registry_;
    FreshUserHome dir_;
    std::optional<ScopedRecordingConverter> converter;
    std::vector<ShownMessage> messages;
    // Returned by every ShowMessage; a test sets it before the call that raises the box.
    int answer = mrOk;
    // Returned by every ShowMessageEx.
    int answerEx = 0;

private:
    std::unique_ptr<com::ScopedApartment> apartment_;
    std::unique_ptr<ProgramDialogs> dialogs_;
    std::unique_ptr<TfrmMain> window_;
};

}  // namespace testsupport
