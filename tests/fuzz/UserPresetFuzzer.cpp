// libFuzzer target for the user preset reader. A preset that loads, saved and loaded again,
// must give the same values (with the identity the save gave it).
#include "settings/CVideoSettings.h"

#include "tests/fuzz/ProfileChecks.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using fuzzsupport::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = fuzzsupport::scratch() / "user.xml";
    fuzzsupport::writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
    CVideoSettings first;
    std::string error;
    if (!first.LoadUserPreset(file, &error)) {
        check(!error.empty());
        return 0;
    }
    check(fuzzsupport::usableFrameSize(first.FrameSize));

    const auto saved = fuzzsupport::scratch() / "saved.xml";
    check(first.SavePreset(saved, &error));
    CVideoSettings second;
    check(second.LoadUserPreset(saved, &error));

    check(second.Uid == first.Uid);
    check(second.Name == first.Name && second.Description == first.Description &&
          second.CategoriesDescription == first.CategoriesDescription);
    // A saved preset always carries the user preset picture and is in use; those two are
    // the writer's, not values that travel.
    check(second.ImageIndex == 5 && second.Use);
    check(second.AudioType == first.AudioType && second.Frequency == first.Frequency &&
          second.Channels == first.Channels && second.AudioBitrate == first.AudioBitrate);
    check(second.CodecNum == first.CodecNum && second.Device == first.Device && second.FilesCount == first.FilesCount &&
          second.FileSize == first.FileSize && second.VideoBitrate == first.VideoBitrate &&
          second.FrameSize == first.FrameSize && second.FrameRate == first.FrameRate);
    check(fuzzsupport::sameCodecFields(first, second));
    return 0;
}
