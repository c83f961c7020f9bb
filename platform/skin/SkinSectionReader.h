#pragma once

#include "platform/skin/IniText.h"
#include "platform/skin/SkinValues.h"

#include <string>
#include <string_view>

namespace qorvel::skin {

// Reads the keys of one descriptor section into fields. A descriptor lists its keys once, in a
// template that SkinSectionWriter walks as well, so reading and writing cannot drift apart.
class SkinSectionReader {
public:
    SkinSectionReader(const IniText& file, std::string_view section) : file_(file), section_(section) {}

    void rect(std::string_view key, Rect& field, const Rect& fallback = {}) const
    {
        field = readRect(file_, section_, key, fallback);
    }
    void point(std::string_view key, Point& field, const Point& fallback = {}) const
    {
        field = readPoint(file_, section_, key, fallback);
    }
    void integer(std::string_view key, int32_t& field, int32_t fallback = 0) const
    {
        field = readInteger(file_, section_, key, fallback);
    }
    void color(std::string_view key, SkinColor& field, SkinColor fallback = 0) const
    {
        field = readInteger(file_, section_, key, fallback);
    }
    void boolean(std::string_view key, bool& field, bool fallback = false) const
    {
        field = readBool(file_, section_, key, fallback);
    }
    void styles(std::string_view key, FontStyles& field) const { field = readFontStyles(file_, section_, key); }
    void string(std::string_view key, std::string& field, std::string_view fallback = {}) const
    {
        field = file_.readString(section_, key, fallback);
    }

private:
    const IniText& file_;
    std::string section_;
};

}  // namespace qorvel::skin
