/*
 * Checks a CVideoFile3 object that holds no open file, whether it was never opened or a previous
 * open failed. Every reader, setter and seek call must fail and hand out no interface, while
 * status, file type and CloseFile still succeed. A separate test checks that null out-pointers are
 * refused with E_POINTER. Each test gets its object from newVideoFile, and the first two share the
 * check in expectEveryReaderCallFails.
 */
#include "platform/com/ClassTable.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/interfaces/MediaErrors.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qorvel::media;
using com::ComPtr;

namespace video_file_state_test {

ComPtr<IVideoFile3> newVideoFile()
{
    // Registration comes before createInstance so that CLSID_CVideoFile3 is in the class table;
    // every test goes through here, so registering happens once per test.
    registerMediaClasses();
    return com::createInstance<IVideoFile3>(CLSID_CVideoFile3);
}

// Every reader member on an object that holds no open file.
void expectEveryReaderCallFails(IVideoFile3* file, const char* state)
{
    int32_t i = 0;
    double d = 0;
    VARIANT_BOOL b = 0;
    com::Variant v;
    ComPtr<IUnknown> u;
    // Setters and Seek are listed with the readers because any member that would touch a file must
    // fail while none is open. All out values share the locals above. The single IUnknown slot u
    // is reused across calls, so it must still be empty after each call for the next call's check
    // to mean anything.
    const std::pair<const char*, std::function<HRESULT()>> calls[] = {
        {"videoTracksCount", [&] { return file->get_videoTracksCount(&i); }},
        {"audioTracksCount", [&] { return file->get_audioTracksCount(&i); }},
        {"videoTrackNumber", [&] { return file->get_videoTrackNumber(&i); }},
        {"audioTrackNumber", [&] { return file->get_audioTrackNumber(&i); }},
        {"set_videoTrackNumber", [&] { return file->set_videoTrackNumber(0); }},
        {"set_audioTrackNumber", [&] { return file->set_audioTrackNumber(0); }},
        {"videoDuration", [&] { return file->get_videoDuration(&d); }},
        {"audioDuration", [&] { return file->get_audioDuration(&d); }},
        {"videoCurrentTime", [&] { return file->get_videoCurrentTime(&d); }},
        {"audioCurrentTime", [&] { return file->get_audioCurrentTime(&d); }},
        {"SeekEnabled", [&] { return file->get_SeekEnabled(&b); }},
        {"videoFormat", [&] { return file->get_videoFormat(u.put()); }},
        {"audioFormat", [&] { return file->get_audioFormat(u.put()); }},
        {"Seek", [&] { return file->Seek(1000); }},
        {"ReadVideo", [&] { return file->ReadVideo(u.put()); }},
        {"ReadAudio", [&] { return file->ReadAudio(40, u.put()); }},
        {"TransformEnable", [&] { return file->set_TransformEnable(VARIANT_TRUE); }},
        {"VideoReadingFormat", [&] { return file->set_VideoReadingFormat(nullptr); }},
        {"AudioReadingFormat", [&] { return file->set_AudioReadingFormat(nullptr); }},
        {"GetInternalInterface", [&] { return file->GetInternalInterface(u.put()); }},
        {"GetAdditionalParam", [&] { return file->GetAdditionalParam(u"TitlesDuration", &v); }},
    };
    for (const auto& [name, call] : calls) {
        EXPECT_TRUE(FAILED(call())) << name << " " << state;
        EXPECT_FALSE(u) << name << " " << state;
    }
    // Status and file type are the exceptions: they succeed and report 0 and VideoFileType::None.
    // Both start at -1 so that a call which writes nothing is caught. CloseFile with nothing open
    // is also S_OK.
    int32_t status = -1, type = -1;
    EXPECT_EQ(file->get_Status(&status), S_OK);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(file->get_VideoFileType(&type), S_OK);
    EXPECT_EQ(type, VideoFileType::None);
    EXPECT_EQ(file->CloseFile(), S_OK);
}

TEST(VideoFileState, NeverOpenedAnswersEveryCallWithAnError)
{
    auto file = newVideoFile();
    ASSERT_TRUE(file);
    expectEveryReaderCallFails(file.get(), "never opened");
    EXPECT_EQ(file->CloseFile(), S_OK);  // twice is harmless too
}

TEST(VideoFileState, FailedOpenLeavesNothingOpen)
{
    auto file = newVideoFile();
    // An open in a folder that does not exist must fail and leave the object as if it was never
    // opened. An empty path is then rejected as E_INVALIDARG rather than as a failed open.
    EXPECT_TRUE(FAILED(file->OpenFile(u"/nonexistent/folder/clip.avi")));
    expectEveryReaderCallFails(file.get(), "after a failed open");
    EXPECT_EQ(file->OpenFile(u""), E_INVALIDARG);
}

TEST(VideoFileState, NullOutPointersAreRefused)
{
    auto file = newVideoFile();
    // The object is never opened, so these E_POINTER results show that the null out-pointer check
    // comes before the not-open check, including for ReadVideo, ReadAudio and
    // GetInternalInterface.
    EXPECT_EQ(file->get_Status(nullptr), E_POINTER);
    EXPECT_EQ(file->ReadVideo(nullptr), E_POINTER);
    EXPECT_EQ(file->ReadAudio(10, nullptr), E_POINTER);
    EXPECT_EQ(file->GetInternalInterface(nullptr), E_POINTER);
}

}  // namespace video_file_state_test
