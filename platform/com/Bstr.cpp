/*
 * Converts between the program's UTF-8 strings and the UTF-16 text a Bstr holds, one code point at
 * a time, using surrogate pairs for code points above U+FFFF. Malformed input in either direction
 * becomes U+FFFD rather than failing, so both conversions always produce a result.
 */
#include "platform/com/Bstr.h"

namespace com {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at `i`; returns the code point, or -1 for a malformed one.
long decodeUtf8(std::string_view s, size_t& i)
{
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    // Lead bytes 0x80 to 0xC1 get -1, because they are continuation bytes or could only start
    // overlong two-byte forms; 0xF8 and up fall through to 2 here and are rejected by the next
    // line.
    int extra = (c >= 0xF0 && c < 0xF8) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC2 && c < 0xE0) ? 1 : -1;
    if (extra < 0 || (c >= 0xF8)) return -1;
    // The mask keeps the lead's payload bits: 0x1F for a two-byte lead, 0x0F for three bytes, 0x07
    // for four.
    long cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // A truncated or broken sequence leaves `i` on the offending byte, so that byte is decoded
        // again as the start of the next sequence: "\xE2(" yields U+FFFD, then '('.
        if (i >= s.size()) return -1;
        unsigned char n = static_cast<unsigned char>(s[i]);
        if ((n & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (n & 0x3F);
        ++i;
    }
    static const long minimum[] = {0, 0x80, 0x800, 0x10000};
    // Overlong forms, values past U+10FFFF and surrogate halves are malformed; for example, E0 80
    // 80 consumes all three bytes and gives one U+FFFD.
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    return cp;
}

void appendUtf8(std::string& out, unsigned long cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace

Bstr Bstr::fromUtf8(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        long cp = decodeUtf8(utf8, i);
        if (cp < 0) {
            out += kReplacement;
        } else if (cp >= 0x10000) {
            // For example, U+1F600 leaves 0xF600 here, which becomes the pair 0xD83D, 0xDE00.
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return Bstr(std::move(out));
}

std::string Bstr::toUtf8() const
{
    std::string out;
    out.reserve(text_.size());
    for (size_t i = 0; i < text_.size(); ++i) {
        unsigned long c = text_[i];
        // Only a high half directly followed by a low half forms one code point; any other
        // surrogate half becomes U+FFFD, written as EF BF BD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text_.size() && text_[i + 1] >= 0xDC00 && text_[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text_[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace com

com::Bstr AnsiToBstr(std::string_view text) { return com::Bstr::fromUtf8(text); }
std::string BstrToAnsi(const com::Bstr& text) { return text.toUtf8(); }
