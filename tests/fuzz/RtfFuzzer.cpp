// libFuzzer target for the RTF reader, built and run by `make fuzz-rtf`. Besides the
// sanitizers it checks that the status is a known one, that the height covers every drawn
// word, and that a second render on the same reader gives the same words (the view
// measures and then draws with one reader).
#include "app/RFTParser.h"
#include "app/RecordingDrawingSurface.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

constexpr int kLineHeight = 14;

void check(bool condition)
{
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string document(reinterpret_cast<const char*>(data), size);
    // The first byte also picks the clip width, so narrow and wide layouts both get tried.
    const int clipWidth = size > 0 ? 8 + data[0] * 4 : 400;

    RFTParser reader;
    RecordingDrawingSurface first(clipWidth, 6, kLineHeight);
    std::istringstream in1(document);
    const RtfRenderResult r1 = reader.Render(in1, first);

    const int status = static_cast<int>(r1.status);
    check(status >= 0 && status <= static_cast<int>(RtfStatus::CannotOpen));
    check(r1.status != RtfStatus::CannotOpen && r1.status != RtfStatus::BadTableEntry &&
          r1.status != RtfStatus::BadInputState);
    check(r1.height >= 0);
    for (const auto& word : first.words()) {
        check(!word.text.empty());
        check(word.x >= RFTParser::kLeftMargin && word.y >= 0);
        check(word.y + kLineHeight <= r1.height);
    }

    RecordingDrawingSurface second(clipWidth, 6, kLineHeight);
    std::istringstream in2(document);
    check(reader.Render(in2, second) == r1);
    check(second.words() == first.words());
    return 0;
}
