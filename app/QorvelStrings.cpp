/*
 * Text helpers: number parsing and zero padding, %1 to %3 substitution, quoting, and clipping text
 * to a width. All clipping goes through Utf8Chars, which records where each UTF-8 character begins
 * so that a prefix never splits a multi-byte character. It also goes through a caller-supplied
 * TextWidth measure. The three ClipString overloads share that measure: one shortens a single line
 * with an ellipsis, one wraps text into lines at blanks, and one counts how many lines the text
 * needs.
 */
#include "app/QorvelStrings.h"

namespace QORVELUTILS {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string replaceAll(std::string_view text, std::string_view what, std::string_view with)
{
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, from)) {
        out.append(text.substr(from, at - from)).append(with);
        // The search resumes after each match, so replacement text is never searched again and
        // overlapping matches are not found: "aaa" holds one "aa".
        from = at + what.size();
    }
    out.append(text.substr(from));
    return out;
}

// Byte offsets where each UTF-8 character begins, plus the text's size at the end, so that
// character n (from 0) is [at(n), at(n + 1)).
class Utf8Chars {
public:
    explicit Utf8Chars(std::string_view text) : text_(text)
    {
        for (size_t i = 0; i < text.size(); ++i)
            if (i == 0 || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts_.push_back(i);
        starts_.push_back(text.size());
    }
    size_t count() const { return starts_.size() - 1; }
    std::string_view range(size_t first, size_t end) const
    {
        return text_.substr(starts_[first], starts_[end] - starts_[first]);
    }
    std::string_view prefix(size_t n) const { return range(0, n); }
    // Only an ASCII space counts as a blank.
    bool isBlank(size_t n) const { return text_[starts_[n]] == ' '; }

private:
    std::string_view text_;
    std::vector<size_t> starts_;
};

}  // namespace

double StringToDouble(std::string_view text)
{
    size_t i = 0;
    double whole = 0;
    // Only digits are read, so a sign or a leading space stops at once: "-5" gives 0.
    for (; i < text.size() && isDigit(text[i]); ++i) whole = whole * 10 + (text[i] - '0');
    // Either a comma or a dot is taken as the decimal separator.
    if (i == text.size() || (text[i] != ',' && text[i] != '.')) return whole;

    size_t first = ++i;
    while (i < text.size() && isDigit(text[i])) ++i;
    // Folding the fraction from its last digit keeps short decimals such as 1.25 exact.
    double fraction = 0;
    // For "1.25" the digits are folded from the end: 5 gives 0.5, then 2 gives 0.2 + 0.05, which
    // is 0.25.
    for (size_t k = i; k > first; --k) fraction = static_cast<double>((text[k - 1] - '0') * 0.1L + fraction * 0.1L);
    return whole + fraction;
}

std::string LongToString(long value, long digits, std::string_view suffix)
{
    // With digits -1, a zero comes out as an empty string.
    if (digits == -1 && value == 0) return {};
    std::string padding;
    // Only widths 2 and 3 pad: (7, 3, "s") gives "007s".
    if (digits == 2 && value < 10) padding = "0";
    else if (digits == 3 && value < 10) padding = "00";
    else if (digits == 3 && value < 100) padding = "0";
    return padding + std::to_string(value) + std::string(suffix);
}

std::string LongToStr(long value, long width)
{
    std::string text = std::to_string(value);
    // LongToStr(5, 3) gives "005"; numbers longer than the width are kept whole.
    if (width > 0 && text.size() < size_t(width)) text.insert(0, size_t(width) - text.size(), '0');
    return text;
}

std::string FormatString(std::string_view text, std::string_view value1, std::string_view value2,
                         std::string_view value3)
{
    // Placeholders are replaced in the order %1, %2, %3, so a "%2" inside value1 is itself
    // replaced by value2.
    return replaceAll(replaceAll(replaceAll(text, "%1", value1), "%2", value2), "%3", value3);
}

std::string FormatString(std::string_view text, std::string_view value1) { return replaceAll(text, "%1", value1); }

std::string MakeQuotedString(std::string_view text)
{
    std::string inner;
    // Text that is already quoted is unquoted first, so quoting twice gives the same result:
    // "a""b" (with its quotes) reads as a"b and comes out quoted as before.
    if (!text.empty() && text.front() == '"') {
        for (size_t i = 1; i < text.size(); ++i) {
            if (text[i] == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    inner += '"';
                    ++i;
                    continue;
                }
                break;  // the closing quote; anything after it is not part of the text
            }
            inner += text[i];
        }
    } else {
        inner = text;
    }
    return '"' + replaceAll(inner, "\"", "\"\"") + '"';
}

std::string ConvertToInternetSafe(std::string_view text)
{
    // Only spaces and newlines are encoded; every other character passes unchanged.
    return replaceAll(replaceAll(text, " ", "%20"), "\n", "%0d%0a");
}

std::string LastString(std::string_view text)
{
    // Scanning starts one character before the end, so a newline in the last position is skipped:
    // "a\nb\n" gives "b\n".
    for (size_t i = text.size() >= 2 ? text.size() - 1 : 0; i > 0; --i)
        if (text[i - 1] == '\n') return std::string(text.substr(i));
    return std::string(text);
}

std::string ClipString(std::string_view text, const TextWidth& measure, long width)
{
    try {
        if (measure(text) <= width) return std::string(text);
        Utf8Chars chars(text);
        // Tries the longest prefix first and drops one character at a time; the first fit wins.
        for (size_t n = chars.count(); n >= 1; --n) {
            std::string candidate = std::string(chars.prefix(n)) + "...";
            if (measure(candidate) <= width) return candidate;
        }
        // When even one character plus "..." does not fit, it tries "..", then ".", then the bare
        // first character.
        std::string first(chars.prefix(chars.count() ? 1 : 0));
        for (const char* dots : {"..", "."})
            if (measure(first + dots) <= width) return first + dots;
        return first;
    } catch (...) {
        // A measure that throws gives an empty string.
        return {};
    }
}

void ClipString(std::vector<std::string>& lines, std::string_view text, const TextWidth& measure, long width,
                long maxLines)
{
    Utf8Chars chars(text);
    size_t lineStart = 0;  // characters already emitted
    size_t lastBlank = 0;  // one past the last blank seen; 0 for none
    for (size_t i = 1; i <= chars.count(); ++i) {
        // The range grows by one character each step; `i` is one past the character just added.
        if (measure(chars.range(lineStart, i)) > width) {
            if (lastBlank > lineStart) {
                // `lastBlank - 1` is the blank's own index, so the line ends before the blank and
                // the blank is dropped.
                lines.emplace_back(chars.range(lineStart, lastBlank - 1));
                lineStart = lastBlank;
            } else {
                // A character wider than the line still goes somewhere rather than
                // leaving an empty line behind.
                size_t end = i - 1 > lineStart ? i - 1 : i;
                lines.emplace_back(chars.range(lineStart, end));
                lineStart = end;
            }
            // The count includes lines already in `lines` before the call. Breaking here leaves
            // the remaining text for the clipped final line.
            if (long(lines.size()) == maxLines - 1) break;
        }
        // Blanks are recorded after the overflow test, so the blank that caused an overflow can
        // still be a break point on the next line.
        if (chars.isBlank(i - 1)) lastBlank = i;
    }
    // Whatever is left becomes one last line, shortened with an ellipsis if needed.
    if (lineStart < chars.count()) lines.push_back(ClipString(chars.range(lineStart, chars.count()), measure, width));
}

long ClipString(std::string_view text, const TextWidth& measure, long width, long /*reserved*/, long maxLines)
{
    long count = 0;
    try {
        // Returns 1 both when the text fits and when even "W" does not fit.
        if (measure(text) <= width || measure("W") > width) return 1;
        std::string_view rest = text;
        while (!rest.empty()) {
            Utf8Chars chars(rest);
            size_t fit = chars.count();
            while (fit > 1 && measure(chars.prefix(fit)) > width) --fit;
            // A first character wider than the line takes a line of its own, so this always ends.
            ++count;
            if (count == maxLines) return maxLines;
            // The prefix's byte size is removed, so the next pass starts on a whole character.
            rest.remove_prefix(chars.prefix(fit).size());
        }
    } catch (...) {
    }
    // If the measure throws, the lines counted so far are returned.
    return count;
}

}  // namespace QORVELUTILS
