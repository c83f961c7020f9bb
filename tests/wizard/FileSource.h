#pragma once

#include "platform/com/Bstr.h"
#include "tests/wizard/WizardStateSetup.h"
#include "platform/com/ClassTable.h"
#include "platform/media/components/MediaClasses.h"
#include "wizard/TfrmMain.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace wizardtest {

// Opens `clip` on the window as the source step leaves an analysed video file of that size,
// for tests that start at the parameters step.
inline void openFileSource(TfrmMain& w, const std::filesystem::path& clip, int width, int height)
{
    SourceState& source = WizardStateSetup::Of(w).Source;
    source.FSource = com::createInstance<IVideoFile3>(qorvel::media::CLSID_CVideoFile3);
    ASSERT_TRUE(source.FSource);
    ASSERT_EQ(source.FSource->OpenFile(AnsiToBstr(clip.string())), S_OK);
    com::ComPtr<IUnknown> format;
    source.FSource->get_videoFormat(format.put());
    ASSERT_TRUE(format);
    source.FSourceVideoFormat = nullptr;
    format->QueryInterface(IQorvelVideoFormat::iid, source.FSourceVideoFormat.putVoid());
    format = nullptr;
    source.FSource->get_audioFormat(format.put());
    source.FSourceAudioFormat = nullptr;
    if (format) format->QueryInterface(IQorvelAudioFormat::iid, source.FSourceAudioFormat.putVoid());
    source.FSourcePath = clip.string();
    source.FSourceIsDvd = false;
    source.FSourceSeekable = true;
    source.FSourceWidth = width;
    source.FSourceHeight = height;
}

}  // namespace wizardtest
