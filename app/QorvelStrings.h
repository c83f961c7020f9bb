#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// String helpers of the utility namespace. Text is UTF-8; the clipping functions count and cut
// whole characters, never half of a multi-byte one.
namespace QORVELUTILS {

// Reads digits, one optional "," or "." and more digits, whatever the locale; stops at the first
// character that is not part of the number ("12.5 MB" gives 12.5; "abc" gives 0). No sign, no
// exponent.
double StringToDouble(std::string_view text);

// `value` zero-padded to `digits` (2 or 3) and followed by `suffix`; digits -1 with value 0
// gives the empty string.
std::string LongToString(long value, long digits, std::string_view suffix);
// `value` with "0" in front until it is `width` characters long.
std::string LongToStr(long value, long width);

// Replaces every "%1", then every "%2", then every "%3".
std::string FormatString(std::string_view text, std::string_view value1, std::string_view value2,
                         std::string_view value3);
// Replaces every "%1" alone: a "%2" inside `value1` (a name the user typed) stays as it is.
std::string FormatString(std::string_view text, std::string_view value1);
// Surrounds with double quotes (doubling the ones inside), after removing one level of quoting,
// so that quoting twice is the same as quoting once.
std::string MakeQuotedString(std::string_view text);
// Blanks become "%20", line feeds "%0d%0a"; nothing else changes.
std::string ConvertToInternetSafe(std::string_view text);
// The text after the last line feed that is not the final character.
std::string LastString(std::string_view text);

// The width in pixels of a text in some font (a QFontMetrics in the program, a table in tests).
using TextWidth = std::function<long(std::string_view)>;

// The text cut to `width` with "..." (or ".." / "." / one character when nothing else fits).
std::string ClipString(std::string_view text, const TextWidth& measure, long width);
// Word-wraps `text` into `lines` (appending); stops wrapping when `lines` holds maxLines - 1
// entries and adds the rest as one clipped line.
void ClipString(std::vector<std::string>& lines, std::string_view text, const TextWidth& measure, long width,
                long maxLines);
// How many lines of `width` the text needs when cut at any character, at most `maxLines`.
long ClipString(std::string_view text, const TextWidth& measure, long width, long reserved, long maxLines);

}  // namespace QORVELUTILS
