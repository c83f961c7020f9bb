// libFuzzer target for the codec-settings documents. A document the reader refuses leaves the
// record as it was; one it takes names its codec, and reading it again gives the same record.
#include "settings/CodecSettingsDocuments.h"

#include "tests/fuzz/ProfileChecks.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using fuzzsupport::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An empty text stands for the built-in document, which the unit tests cover.
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    CVideoSettings untouched, h264, wmv;
    const bool tookH264 = ReadH264Settings(h264.H264, text);
    const bool tookWmv = ReadWMVSettings(wmv.WMV, text);
    check(tookH264 == IsH264SettingsXml(text));
    check(tookWmv == IsWMVSettingsXml(text));
    check(!(tookH264 && tookWmv));
    if (!tookH264) check(fuzzsupport::sameFields(h264, untouched, profilefields::h264Fields()));
    if (!tookWmv) check(fuzzsupport::sameFields(wmv, untouched, profilefields::wmvFields()));

    CVideoSettings again;
    check(ReadH264Settings(again.H264, text) == tookH264);
    check(ReadWMVSettings(again.WMV, text) == tookWmv);
    check(fuzzsupport::sameFields(again, h264, profilefields::h264Fields()));
    check(fuzzsupport::sameFields(again, wmv, profilefields::wmvFields()));
    return 0;
}
