#pragma once

#include "platform/skin/IniText.h"
#include "platform/skin/SkinValues.h"

#include <string>
#include <string_view>

namespace qorvel::skin {

// Writes the keys of one descriptor section in the order they are visited; the defaults that
// the key lists pass along are only for reading.
class SkinSectionWriter {
public:
    SkinSectionWriter(IniText& file, std::string_view section) : file_(file), section_(section) {}

    void rect(std::string_view key, const Rect& field, const Rect& = {}) const
    {
        writeRect(file_, section_, key, field);
    }
    void point(std::string_view key, const Point& field, const Point& = {}) const
    {
        writePoint(file_, section_, key, field);
    }
    void integer(std::string_view key, int32_t field, int32_t = 0) const { writeInteger(file_, section_, key, field); }
    void color(std::string_view key, SkinColor field, SkinColor = 0) const
    {
        writeInteger(file_, section_, key, field);
    }
    void boolean(std::string_view key, bool field, bool = false) const { writeBool(file_, section_, key, field); }
    void styles(std::string_view key, FontStyles field) const { writeFontStyles(file_, section_, key, field); }
    void string(std::string_view key, const std::string& field, std::string_view = {}) const
    {
        file_.writeString(section_, key, field);
    }

private:
    IniText& file_;
    std::string section_;
};

}  // namespace qorvel::skin
