#pragma once

#include "platform/com/Bstr.h"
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
    w.FSource = com::createInstance<IVideoFile3>(qorvel::media::CLSID_CVideoFile3);
    ASSERT_TRUE(w.FSource);
    ASSERT_EQ(w.FSource->OpenFile(AnsiToBstr(clip.string())), S_OK);
    com::ComPtr<IUnknown> format;
    w.FSource->get_videoFormat(format.put());
    ASSERT_TRUE(format);
    w.FSourceVideoFormat = nullptr;
    format->QueryInterface(IQorvelVideoFormat::iid, w.FSourceVideoFormat.putVoid());
    format = nullptr;
    w.FSource->get_audioFormat(format.put());
    w.FSourceAudioFormat = nullptr;
    if (format) format->QueryInterface(IQorvelAudioFormat::iid, w.FSourceAudioFormat.putVoid());
    w.FSourcePath = clip.string();
    w.FSourceIsDvd = false;
    w.FSourceSeekable = true;
    w.FSourceWidth = width;
    w.FSourceHeight = height;
}

}  // namespace wizardtest
