// libFuzzer target for the device catalogue reader. A profile that loads has a whole
// resolution table (three quality levels a row), frame sizes the wizard can split, and
// categories inside 1 to 30; a profile number the file does not have never loads.
#include "settings/CVideoSettings.h"

#include "tests/fuzz/ProfileChecks.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using fuzzsupport::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = fuzzsupport::scratch() / "preset.xml";
    fuzzsupport::writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
    const int count = CVideoSettings::CountCatalogueProfiles(file);
    check(count >= 0);

    // The last byte picks the profile, so every profile of a seed gets its turn.
    const int index = count > 0 && size > 0 ? data[size - 1] % count : 0;
    CVideoSettings profile;
    std::string error;
    const bool loaded = profile.LoadPresetFromFile(file, index, &error);
    check(!loaded || count > 0);
    check(loaded || !error.empty() || count == 0);
    if (loaded) {
        check(profile.PresetQuals.size() == profile.Resolutions.size() * 3);
        for (int32_t r = 0; r < profile.ResolutionCount(); ++r)
            for (int32_t q = 0; q < 3; ++q) check(profile.QualityLevel(r, q) == &profile.PresetQuals[r * 3 + q]);
        check(profile.QualityLevel(profile.ResolutionCount(), 0) == nullptr);
        for (const auto& category : profile.Categories) {
            const int k = std::stoi(category);
            check(k >= 1 && k <= 30 && std::to_string(k) == category);
        }
        check(fuzzsupport::usableFrameSize(profile.FrameSize));

        // A copy made for a job carries the same values.
        CVideoSettings copy;
        copy.CopyAll(profile);
        check(copy.Resolutions.size() == profile.Resolutions.size() && copy.Categories == profile.Categories);
    }

    CVideoSettings outside;
    check(!outside.LoadPresetFromFile(file, count));
    check(!outside.LoadPresetFromFile(file, -1));
    return 0;
}
