#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

class DrawingSurface;

// How reading a document ended. The numbers are those the reader has always reported.
enum class RtfStatus : int {
    Ok = 0,
    GroupNotOpen = 1,    // a group closed that was never opened
    NoMemory = 2,        // no room for another saved group state (groups nested too deep)
    GroupNotClosed = 3,  // the file ended inside an open group
    BadHexDigit = 4,     // not a hexadecimal digit after \'
    BadTableEntry = 5,
    BadInputState = 6,
    EndInControlWord = 7,  // the file ended inside a control word
    CannotOpen = 8,
};

const char* rtfStatusText(RtfStatus status);

// The status and the height are apart: a height is never a status code.
struct RtfRenderResult {
    RtfStatus status = RtfStatus::Ok;
    // Rows the drawn text takes from the top: the bottom of the last line that holds text,
    // or the top of the line after the last paragraph break. 0 when nothing was drawn.
    int height = 0;

    bool ok() const { return status == RtfStatus::Ok; }
    bool operator==(const RtfRenderResult&) const = default;
};

// Reads the structure of an RTF document (groups, control words, escapes, binary data,
// destinations) and draws its plain text word-wrapped onto a surface, in the surface's
// font. All formatting is ignored.
class RFTParser {
public:
    static constexpr int kLeftMargin = 4;
    // Deeper nesting than this is refused as NoMemory rather than allowed to eat memory.
    static constexpr int kMaxGroupDepth = 4096;
    // Letters kept of a control word; no known word is longer, so a longer one is unknown.
    static constexpr std::size_t kMaxControlWordLength = 32;

    RFTParser() = default;

    // Each call reads the document from its start with a fresh reading state.
    RtfRenderResult Render(const std::string& fileName, DrawingSurface& canvas);
    RtfRenderResult Render(std::istream& in, DrawingSurface& canvas);

private:
    enum class DestState : std::uint8_t { Normal, Skip };
    enum class InputState : std::uint8_t { Normal, Binary, Hex };

    struct CharProps {
        std::uint8_t bold = 0, underline = 0, italic = 0;
    };
    struct ParaProps {
        std::int32_t leftIndent = 0, rightIndent = 0, firstIndent = 0;
        std::uint8_t justification = 0;
    };
    struct SectProps {
        std::int32_t columns = 0;
        std::uint8_t breakKind = 0;
        std::int32_t pageNumberX = 0, pageNumberY = 0;
        std::uint8_t pageNumberFormat = 0;
    };
    struct DocProps {
        std::int32_t pageWidth = 0, pageHeight = 0, marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0,
                     firstPage = 0;
        std::uint8_t facingPages = 0, landscape = 0;
    };
    struct SavedState {
        CharProps charProps;
        ParaProps paraProps;
        SectProps sectProps;
        DocProps docProps;
        DestState destState;
        InputState inputState;
    };
    class ByteReader;

    void reset();
    RtfStatus readStream(ByteReader& in);
    RtfStatus openGroup();
    RtfStatus closeGroup();
    RtfStatus readControlWord(ByteReader& in);
    RtfStatus translate(std::string_view name, std::int32_t param, bool hasParam);
    RtfStatus applyProperty(std::uint8_t property, std::int32_t value);
    RtfStatus applySpecial(std::uint8_t special, bool hasParam);
    RtfStatus handleChar(unsigned char c);
    void drawChar(unsigned char c);
    void drawPendingWord();
    void newLine(int height);

    DrawingSurface* FCanvas = nullptr;
    int FX = kLeftMargin;
    int FY = 0;
    std::string FWord;
    int FGroupDepth = 0;
    bool FSkipUnknownDest = false;
    std::int32_t FBinBytesLeft = 0;
    std::int32_t FLastParam = 0;
    DestState FDestState = DestState::Normal;
    InputState FInputState = InputState::Normal;
    CharProps FCharProps;
    ParaProps FParaProps;
    SectProps FSectProps;
    DocProps FDocProps;
    std::vector<SavedState> FSaveStack;
    // Whether the line at FY holds drawn text, so that its height counts.
    bool FLineHasText = false;
    int FHexValue = 0;
    int FHexDigits = 0;
};
