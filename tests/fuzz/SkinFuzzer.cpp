// libFuzzer target for the skin file reader: the ini text, the value readers and the skin with
// its control list and pictures. Besides the sanitizers it checks that
// - no picture comes from outside the skin's folder (a picture of a size found only there
//   lies beside it, in reach of "../" and the like);
// - the ini text and the skin, written and read again, write the same text;
// - a value the readers take, written and read again, is the same value.
#include "app/SkinControls.h"
#include "platform/skin/IniText.h"
#include "platform/skin/SkinValues.h"
#include "platform/skin/TspSkinData.h"

#include "tests/fuzz/FuzzSupport.h"

#include <QImage>
#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>
#include <string_view>

using fuzzsupport::check;
using namespace qorvel::skin;

namespace {

const QSize kOutsideSize(3, 7);

std::filesystem::path skinFolder() { return fuzzsupport::scratch() / "skin"; }

void checkValue(std::string_view text)
{
    if (auto rect = parseRect(text)) check(parseRect(formatRect(*rect)) == rect);
    if (auto point = parsePoint(text)) check(parsePoint(formatPoint(*point)) == point);
    const FontStyles styles = parseFontStyles(text);
    check(styles <= (fsBold | fsItalic | fsUnderline | fsStrikeOut));
    check(parseFontStyles(formatFontStyles(styles)) == styles);
    if (auto number = parseInteger(text)) check(parseInteger(std::to_string(*number)) == number);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QLoggingCategory::setFilterRules("*.warning=false");
    std::filesystem::create_directories(skinFolder());
    QImage inside(2, 2, QImage::Format_RGB32);
    inside.fill(Qt::red);
    QImage outside(kOutsideSize, QImage::Format_RGB32);
    outside.fill(Qt::blue);
    if (!inside.save(QString::fromStdString((skinFolder() / "in.png").string())) ||
        !outside.save(QString::fromStdString((fuzzsupport::scratch() / "outside.png").string())))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const IniText ini = IniText::fromText(text);
    const std::string written = ini.toText();
    check(IniText::fromText(written).toText() == written);
    for (const auto& section : ini.sectionNames())
        for (const auto& entry : ini.entries(section)) checkValue(entry.value);

    TspSkinData skin(SkinControls::Instance());
    skin.LoadFromText(text, skinFolder());
    const auto pictures = ini.numberedValues("PICTURES", readInteger(ini, "PICTURES", "count", 0));
    for (const auto& [index, name] : pictures) check(skin.Picture(index).size() != kOutsideSize);

    const std::string saved = skin.SaveToText();
    TspSkinData again(SkinControls::Instance());
    again.LoadFromText(saved, skinFolder());
    check(again.CtrlList().size() == skin.CtrlList().size());
    check(again.SaveToText() == saved);
    return 0;
}
