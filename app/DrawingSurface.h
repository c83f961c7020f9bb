#pragma once

#include <string_view>

// Where the RTF reader puts its words. Text arrives as the document's bytes (UTF-8, or
// single bytes of the Windows Latin-1 code page from escapes); y is the top of the line.
class DrawingSurface {
public:
    virtual int textWidth(std::string_view text) = 0;
    virtual int textHeight(std::string_view text) = 0;
    // Width available to a line; words wrap before they reach it.
    virtual int clipWidth() = 0;
    virtual void drawText(int x, int y, std::string_view text) = 0;

protected:
    ~DrawingSurface() = default;
};
