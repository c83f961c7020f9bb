/*
 * Reads an RTF byte stream one byte at a time and draws its plain text word by word on a
 * DrawingSurface. Render resets the state, then readStream dispatches each byte. Braces push and
 * pop the saved property state. Backslashes go through readControlWord and translate to an entry
 * of the keyword table. Other bytes go through handleChar to drawChar, which collects a word until
 * a blank or line feed and passes it to drawPendingWord for wrapping. The destination state
 * decides whether characters are drawn at all, and the input state decides whether bytes are plain
 * text, binary data or hex digits. FCanvas is set only while Render runs.
 */
#include "app/RFTParser.h"

#include "app/DrawingSurface.h"

#include <algorithm>
#include <array>
#include <climits>
#include <filesystem>
#include <fstream>
#include <istream>
#include <utility>

namespace {

// Stored in ControlWord::code as a byte and cast back in applyProperty; a code with no case there
// gives BadTableEntry.
enum class Prop : std::uint8_t {
    Bold,
    Underline,
    Italic,
    LeftIndent,
    RightIndent,
    FirstIndent,
    Columns,
    SectionBreak,
    PageNumberX,
    PageNumberY,
    PageNumberFormat,
    Justification,
    PageWidth,
    PageHeight,
    MarginLeft,
    MarginRight,
    MarginTop,
    MarginBottom,
    FirstPage,
    FacingPages,
    Landscape,
};

// The words applySpecial handles: \bin, \* and \'.
enum class Special : std::uint8_t { Bin, SkipDest, Hex };

// ASCII only and independent of the locale, so a byte above 127 ends a control word's name.
bool isLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Any other byte gives -1, which readStream turns into BadHexDigit; 'B' gives 11.
int hexDigitValue(int c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The sum is taken in long long and clamped, so FX and FY stop at the int limits instead of
// wrapping: INT_MAX - 5 plus 14 gives INT_MAX.
int addClamped(int a, long long b) { return static_cast<int>(std::clamp<long long>(a + b, INT_MIN, INT_MAX)); }

// Chooses the branch of translate that handles an entry.
enum class Kind : std::uint8_t { Char, Dest, Prop, Spec };

// One entry of the keyword table: for characters `value` is the character, for properties
// the value used without a parameter (or always, when passDefault is set).
struct ControlWord {
    std::string_view name;
    Kind kind;
    std::int32_t value = 0;
    bool passDefault = false;
    std::uint8_t code = 0;  // the Prop or Special
};

// Fixed values passed by the section-break, page-number-format and justification entries;
// applyProperty stores them in byte fields.
constexpr std::int32_t kSbkNone = 0, kSbkCol = 1, kSbkEven = 2, kSbkOdd = 3, kSbkPage = 4;
constexpr std::int32_t kPgDec = 0, kPgURom = 1, kPgLRom = 2, kPgULtr = 3, kPgLLtr = 4;
constexpr std::int32_t kJustL = 0, kJustR = 1, kJustC = 2, kJustF = 3;

// With passDefault the word's own parameter is ignored, so "\sbkpage12" still sets the break kind
// to kSbkPage.
constexpr ControlWord prop(std::string_view name, Prop p, std::int32_t value, bool passDefault = false)
{
    return {name, Kind::Prop, value, passDefault, static_cast<std::uint8_t>(p)};
}
// Casting through unsigned char turns a byte above 127 into 128 to 255 rather than a negative
// value; translate casts it back to the byte.
constexpr ControlWord chr(std::string_view name, char c) { return {name, Kind::Char, static_cast<unsigned char>(c)}; }
constexpr ControlWord dest(std::string_view name) { return {name, Kind::Dest}; }
constexpr ControlWord spec(std::string_view name, Special s)
{
    return {name, Kind::Spec, 0, false, static_cast<std::uint8_t>(s)};
}

// A backslash before a line end is a paragraph break in RTF; those are the two entries
// that spell it here.
constexpr std::array<ControlWord, 77> kControlWords = {{
    prop("b", Prop::Bold, 1),
    prop("u", Prop::Underline, 1),
    prop("i", Prop::Italic, 1),
    prop("li", Prop::LeftIndent, 0),
    prop("ri", Prop::RightIndent, 0),
    prop("fi", Prop::FirstIndent, 0),
    prop("cols", Prop::Columns, 1),
    prop("sbknone", Prop::SectionBreak, kSbkNone, true),
    prop("sbkcol", Prop::SectionBreak, kSbkCol, true),
    prop("sbkeven", Prop::SectionBreak, kSbkEven, true),
    prop("sbkodd", Prop::SectionBreak, kSbkOdd, true),
    prop("sbkpage", Prop::SectionBreak, kSbkPage, true),
    prop("pgnx", Prop::PageNumberX, 0),
    prop("pgny", Prop::PageNumberY, 0),
    prop("pgndec", Prop::PageNumberFormat, kPgDec, true),
    prop("pgnucrm", Prop::PageNumberFormat, kPgURom, true),
    prop("pgnlcrm", Prop::PageNumberFormat, kPgLRom, true),
    prop("pgnucltr", Prop::PageNumberFormat, kPgULtr, true),
    prop("pgnlcltr", Prop::PageNumberFormat, kPgLLtr, true),
    prop("qc", Prop::Justification, kJustC, true),
    prop("ql", Prop::Justification, kJustL, true),
    prop("qr", Prop::Justification, kJustR, true),
    prop("qj", Prop::Justification, kJustF, true),
    prop("paperw", Prop::PageWidth, 12240),
    prop("paperh", Prop::PageHeight, 15480),
    prop("margl", Prop::MarginLeft, 1800),
    prop("margr", Prop::MarginRight, 1800),
    prop("margt", Prop::MarginTop, 1440),
    prop("margb", Prop::MarginBottom, 1440),
    prop("pgnstart", Prop::FirstPage, 1, true),
    prop("facingp", Prop::FacingPages, 1, true),
    prop("landscape", Prop::Landscape, 1, true),
    chr("par", '\n'),
    chr("\n", '\n'),
    chr("\r", '\n'),
    chr("tab", '\t'),
    chr("ldblquote", '"'),
    chr("rdblquote", '"'),
    spec("bin", Special::Bin),
    spec("*", Special::SkipDest),
    spec("'", Special::Hex),
    dest("author"),
    dest("buptim"),
    dest("colortbl"),
    dest("comment"),
    dest("creatim"),
    dest("doccomm"),
    dest("fonttbl"),
    dest("footer"),
    dest("footerf"),
    dest("footerl"),
    dest("footerr"),
    dest("footnote"),
    dest("ftncn"),
    dest("ftnsep"),
    dest("ftnsepc"),
    dest("header"),
    dest("headerf"),
    dest("headerl"),
    dest("headerr"),
    dest("info"),
    dest("keywords"),
    dest("operator"),
    dest("pict"),
    dest("printim"),
    dest("private1"),
    dest("revtim"),
    dest("rxe"),
    dest("stylesheet"),
    dest("subject"),
    dest("tc"),
    dest("title"),
    dest("txe"),
    dest("xe"),
    chr("{", '{'),
    chr("}", '}'),
    chr("\\", '\\'),
}};

// A linear search in which the first equal name wins. The empty name, which readControlWord passes
// for an overlong word, finds nothing, so translate treats it as unknown.
const ControlWord* findControlWord(std::string_view name)
{
    if (name.empty()) return nullptr;
    for (const ControlWord& word : kControlWords)
        if (word.name == name) return &word;
    return nullptr;
}

}  // namespace

// Bytes from a stream buffer with one byte of push-back of our own, which every buffer supports.
class RFTParser::ByteReader {
public:
    // Reads straight from the stream buffer, bypassing the stream's formatted input and state
    // flags; a stream with no buffer gives kEnd at once.
    explicit ByteReader(std::istream& in) : buf_(in.rdbuf()) {}

    static constexpr int kEnd = -1;

    // A pushed-back byte comes first. Bytes come back as 0 to 255, so 0xFF is never taken for
    // kEnd.
    int next()
    {
        if (pending_ != kEnd) return std::exchange(pending_, kEnd);
        if (!buf_) return kEnd;
        const auto c = buf_->sbumpc();
        return c == std::char_traits<char>::eof() ? kEnd : static_cast<unsigned char>(c);
    }
    // There is only one slot, so a second unget before next replaces the first; readControlWord
    // ungets at most once per word.
    void unget(int c) { pending_ = c; }

private:
    std::streambuf* buf_;
    int pending_ = kEnd;
};

// A value outside the enum falls through to "unknown status".
const char* rtfStatusText(RtfStatus status)
{
    switch (status) {
        case RtfStatus::Ok: return "success";
        case RtfStatus::GroupNotOpen: return "a group closed that was never opened";
        case RtfStatus::NoMemory: return "groups nested too deep";
        case RtfStatus::GroupNotClosed: return "the file ended inside an open group";
        case RtfStatus::BadHexDigit: return "a character that is not a hexadecimal digit after \\'";
        case RtfStatus::BadTableEntry: return "an inconsistent table entry";
        case RtfStatus::BadInputState: return "an impossible input state";
        case RtfStatus::EndInControlWord: return "the file ended inside a control word";
        case RtfStatus::CannotOpen: return "the file could not be opened";
    }
    return "unknown status";
}

// The error_code overload makes a missing file or a permission error return false instead of
// throwing; both checks report CannotOpen with height 0.
RtfRenderResult RFTParser::Render(const std::string& fileName, DrawingSurface& canvas)
{
    // A folder or a pipe would open but never read as a document; a pipe could block.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) return {RtfStatus::CannotOpen, 0};
    std::ifstream file(fileName, std::ios::binary);
    if (!file) return {RtfStatus::CannotOpen, 0};
    return Render(file, canvas);
}

RtfRenderResult RFTParser::Render(std::istream& in, DrawingSurface& canvas)
{
    FCanvas = &canvas;
    reset();
    ByteReader reader(in);
    const RtfStatus status = readStream(reader);
    // A last word with no blank or line feed after it is still in FWord; it is drawn even when
    // reading stopped with an error.
    drawPendingWord();
    // If the last line holds text, its height is added; otherwise FY is already the top of an
    // empty line. Two lines of text at height 14 give 14 + 14 = 28.
    const int height = FLineHasText ? addClamped(FY, FCanvas->textHeight("L")) : FY;
    // Clearing FCanvas leaves no pointer to the caller's surface after the call.
    FCanvas = nullptr;
    // The clamp keeps the reported height at 0 or more.
    return {status, std::max(height, 0)};
}

// Every Render starts here, so one parser object can read many documents; the pen starts at
// kLeftMargin, not 0.
void RFTParser::reset()
{
    FX = kLeftMargin;
    FY = 0;
    FWord.clear();
    FGroupDepth = 0;
    FSkipUnknownDest = false;
    FBinBytesLeft = 0;
    FLastParam = 0;
    FDestState = DestState::Normal;
    FInputState = InputState::Normal;
    FCharProps = {};
    FParaProps = {};
    FSectProps = {};
    FDocProps = {};
    FSaveStack.clear();
    FLineHasText = false;
    FHexValue = 0;
    FHexDigits = 0;
}

RtfStatus RFTParser::readStream(ByteReader& in)
{
    for (;;) {
        const int c = in.next();
        // At the end of input, a depth above 0 means a group was left open; the drawn text is kept
        // either way.
        if (c == ByteReader::kEnd) {
            if (FGroupDepth < 0) return RtfStatus::GroupNotOpen;
            return FGroupDepth > 0 ? RtfStatus::GroupNotClosed : RtfStatus::Ok;
        }
        if (FGroupDepth < 0) return RtfStatus::GroupNotOpen;

        RtfStatus status = RtfStatus::Ok;
        // In binary state every byte, braces and backslashes included, is data until FBinBytesLeft
        // runs out.
        if (FInputState == InputState::Binary) {
            status = handleChar(static_cast<unsigned char>(c));
        } else if (c == '\r' || c == '\n') {
            continue;
        } else if (c == '\\') {
            status = readControlWord(in);
        } else if (c == '{') {
            status = openGroup();
        } else if (c == '}') {
            status = closeGroup();
        } else if (FInputState == InputState::Normal) {
            status = handleChar(static_cast<unsigned char>(c));
        } else if (FInputState == InputState::Hex) {
            const int digit = hexDigitValue(c);
            if (digit < 0) return RtfStatus::BadHexDigit;
            // A group closed inside an escape returns to it with digits already counted, so
            // the escape ends at the second digit or any later one and keeps only one byte.
            FHexValue = ((FHexValue << 4) | digit) & 0xFF;
            if (++FHexDigits >= 2) {
                FInputState = InputState::Normal;
                status = handleChar(static_cast<unsigned char>(FHexValue));
            }
        } else {
            return RtfStatus::BadInputState;
        }
        if (status != RtfStatus::Ok) return status;
    }
}

// The depth check comes before the push, so FSaveStack never holds more than kMaxGroupDepth
// entries. The destination state is saved but not reset, so a skipped destination stays skipped in
// nested groups. The input state is reset, so a group opened inside a \' escape reads plain text.
RtfStatus RFTParser::openGroup()
{
    if (FGroupDepth >= kMaxGroupDepth) return RtfStatus::NoMemory;
    FSaveStack.push_back({FCharProps, FParaProps, FSectProps, FDocProps, FDestState, FInputState});
    FInputState = InputState::Normal;
    ++FGroupDepth;
    return RtfStatus::Ok;
}

// Restoring the state is what ends a skipped destination or a "\b" when its group closes. An empty
// stack gives GroupNotOpen, which readStream returns at once.
RtfStatus RFTParser::closeGroup()
{
    if (FSaveStack.empty()) return RtfStatus::GroupNotOpen;
    const SavedState& saved = FSaveStack.back();
    FCharProps = saved.charProps;
    FParaProps = saved.paraProps;
    FSectProps = saved.sectProps;
    FDocProps = saved.docProps;
    FDestState = saved.destState;
    FInputState = saved.inputState;
    FSaveStack.pop_back();
    --FGroupDepth;
    return RtfStatus::Ok;
}

RtfStatus RFTParser::readControlWord(ByteReader& in)
{
    int c = in.next();
    if (c == ByteReader::kEnd) return RtfStatus::EndInControlWord;
    // A non-letter after the backslash is a control symbol ("\{", "\\", "\'", "\*" or a raw line
    // end). It takes no parameter and no delimiting blank; an unknown one such as "\~" finds no
    // entry and is ignored.
    if (!isLetter(c)) {
        const char symbol = static_cast<char>(c);
        return translate(std::string_view(&symbol, 1), 0, false);
    }

    // Overlong names and parameters are read to their end so that the stream stays in step;
    // the name keeps its first letters and the parameter saturates.
    char name[kMaxControlWordLength + 1];
    std::size_t length = 0;
    bool overlong = false;
    while (isLetter(c)) {
        if (length < kMaxControlWordLength) name[length++] = static_cast<char>(c);
        else overlong = true;
        c = in.next();
    }

    bool negative = false;
    // The '-' is consumed even when no digit follows; the parameter is then 0 and hasParam stays
    // false.
    if (c == '-') {
        negative = true;
        c = in.next();
        if (c == ByteReader::kEnd) return RtfStatus::EndInControlWord;
    }
    bool hasParam = false;
    long long magnitude = 0;
    while (isDigit(c)) {
        hasParam = true;
        // Saturates at INT32_MAX: "\li99999999999" gives 2147483647, and its negative gives
        // -2147483647.
        magnitude = std::min<long long>(magnitude * 10 + (c - '0'), INT32_MAX);
        c = in.next();
    }
    // FLastParam changes only when digits were read; applySpecial reads it for \bin together with
    // hasParam.
    if (hasParam) FLastParam = static_cast<std::int32_t>(magnitude);
    // One blank after a control word is its delimiter and is swallowed; any other byte is pushed
    // back for readStream. kEnd is not pushed back, because next would give it again anyway.
    if (c != ' ' && c != ByteReader::kEnd) in.unget(c);

    if (overlong) return translate({}, 0, false);  // no control word is that long: unknown
    const auto param = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return translate(std::string_view(name, length), param, hasParam);
}

// Any control word clears FSkipUnknownDest, so "\*" affects only the word right after it. An
// unknown word after "\*" skips the rest of its group; an unknown word without it is simply
// dropped.
RtfStatus RFTParser::translate(std::string_view name, std::int32_t param, bool hasParam)
{
    const ControlWord* word = findControlWord(name);
    if (!word) {
        if (FSkipUnknownDest) FDestState = DestState::Skip;
        FSkipUnknownDest = false;
        return RtfStatus::Ok;
    }

    FSkipUnknownDest = false;
    switch (word->kind) {
        // Character entries go through handleChar, so a "\par" inside a skipped destination draws
        // nothing.
        case Kind::Char: return handleChar(static_cast<unsigned char>(word->value));
        // Known destinations are always skipped; the skip lasts until closeGroup restores the
        // state saved when the group opened.
        case Kind::Dest: FDestState = DestState::Skip; return RtfStatus::Ok;
        case Kind::Prop:
            if (FDestState == DestState::Skip) return RtfStatus::Ok;
            // "\b" gives 1 and "\b0" gives 0. "\paperw" with no parameter gives 12240. "\qc5"
            // gives kJustC, because passDefault is set.
            return applyProperty(word->code, (word->passDefault || !hasParam) ? word->value : param);
        case Kind::Spec: return applySpecial(word->code, hasParam);
    }
    return RtfStatus::BadTableEntry;
}

RtfStatus RFTParser::applyProperty(std::uint8_t property, std::int32_t value)
{
    // Byte fields keep only the low 8 bits, so "\b256" stores 0.
    const auto byte = static_cast<std::uint8_t>(value);
    switch (static_cast<Prop>(property)) {
        case Prop::Bold: FCharProps.bold = byte; break;
        case Prop::Underline: FCharProps.underline = byte; break;
        case Prop::Italic: FCharProps.italic = byte; break;
        case Prop::LeftIndent: FParaProps.leftIndent = value; break;
        case Prop::RightIndent: FParaProps.rightIndent = value; break;
        case Prop::FirstIndent: FParaProps.firstIndent = value; break;
        case Prop::Justification: FParaProps.justification = byte; break;
        case Prop::Columns: FSectProps.columns = value; break;
        case Prop::SectionBreak: FSectProps.breakKind = byte; break;
        case Prop::PageNumberX: FSectProps.pageNumberX = value; break;
        case Prop::PageNumberY: FSectProps.pageNumberY = value; break;
        case Prop::PageNumberFormat: FSectProps.pageNumberFormat = byte; break;
        case Prop::PageWidth: FDocProps.pageWidth = value; break;
        case Prop::PageHeight: FDocProps.pageHeight = value; break;
        case Prop::MarginLeft: FDocProps.marginLeft = value; break;
        case Prop::MarginRight: FDocProps.marginRight = value; break;
        case Prop::MarginTop: FDocProps.marginTop = value; break;
        case Prop::MarginBottom: FDocProps.marginBottom = value; break;
        case Prop::FirstPage: FDocProps.firstPage = value; break;
        case Prop::FacingPages: FDocProps.facingPages = byte; break;
        case Prop::Landscape: FDocProps.landscape = byte; break;
        default: return RtfStatus::BadTableEntry;
    }
    return RtfStatus::Ok;
}

RtfStatus RFTParser::applySpecial(std::uint8_t special, bool hasParam)
{
    const auto kind = static_cast<Special>(special);
    // Inside a skipped destination only \bin still acts, so binary data there is still counted and
    // never read as braces or control words.
    if (FDestState == DestState::Skip && kind != Special::Bin) return RtfStatus::Ok;
    switch (kind) {
        case Special::Bin:
            // "\bin0" and a bare "\bin" announce no data: the next byte is ordinary input again.
            if (hasParam && FLastParam > 0) {
                FInputState = InputState::Binary;
                FBinBytesLeft = FLastParam;
            }
            return RtfStatus::Ok;
        // Marks the next control word: if it is unknown, its group is skipped.
        case Special::SkipDest: FSkipUnknownDest = true; return RtfStatus::Ok;
        case Special::Hex:
            // Clearing the value and the count makes readStream collect two new digits.
            FInputState = InputState::Hex;
            FHexValue = 0;
            FHexDigits = 0;
            return RtfStatus::Ok;
    }
    return RtfStatus::BadTableEntry;
}

RtfStatus RFTParser::handleChar(unsigned char c)
{
    // Each binary byte counts down; after "\bin3" the third byte returns input to Normal. A binary
    // byte in a normal destination is drawn like text.
    if (FInputState == InputState::Binary && --FBinBytesLeft <= 0) FInputState = InputState::Normal;
    if (FDestState == DestState::Normal) drawChar(c);
    return RtfStatus::Ok;
}

// Clearing FLineHasText keeps Render from adding the height of a line that holds nothing.
void RFTParser::newLine(int height)
{
    FY = addClamped(FY, height);
    FX = kLeftMargin;
    FLineHasText = false;
}

// Every byte other than a blank or line feed, tabs and control bytes included, joins the current
// word.
void RFTParser::drawChar(unsigned char c)
{
    if (c != ' ' && c != '\n') {
        FWord += static_cast<char>(c);
        return;
    }
    // A blank or line feed with no word before it (at the start, or right after another blank or
    // line feed) moves to a new line.
    if (FWord.empty()) {
        newLine(FCanvas->textHeight("L"));
        return;
    }
    // The word keeps its trailing blank, so its width includes the gap and the next word is drawn
    // right after it.
    if (c == ' ') FWord += ' ';
    drawPendingWord();
    if (c == '\n') newLine(FCanvas->textHeight("L"));
}

// Every word carries its following space; one that does not fit behind the line's last
// word starts the next line, even when it is the line's first word and fits nowhere.
void RFTParser::drawPendingWord()
{
    if (FWord.empty()) return;
    const int w = FCanvas->textWidth(FWord);
    // The check is done in long long to avoid int overflow. Example with a clip width of 100 and
    // 6-pixel characters: at FX 82 the word "abc " (24 wide) gives 82 + 24 + 4 = 110 >= 100, so it
    // moves to the next line at x 4. The new line's height is measured on the word itself, while
    // paragraph breaks use "L".
    if (static_cast<long long>(FX) + w + kLeftMargin >= FCanvas->clipWidth()) newLine(FCanvas->textHeight(FWord));
    FCanvas->drawText(FX, FY, FWord);
    FX = addClamped(FX, w);
    FLineHasText = true;
    FWord.clear();
}
