#pragma once

#include "app/DrawingSurface.h"

#include <string>
#include <vector>

// A surface without pixels: every byte is charWidth wide, every line lineHeight high, and
// each drawn word is kept in order, so tests and the fuzzer can check layout exactly.
class RecordingDrawingSurface final : public DrawingSurface {
public:
    struct Word {
        int x = 0;
        int y = 0;
        std::string text;
        bool operator==(const Word&) const = default;
    };

    explicit RecordingDrawingSurface(int clipWidth, int charWidth = 6, int lineHeight = 14);

    int textWidth(std::string_view text) override;
    int textHeight(std::string_view text) override;
    int clipWidth() override { return clipWidth_; }
    void drawText(int x, int y, std::string_view text) override;

    const std::vector<Word>& words() const { return words_; }
    // The drawn words joined in order, each line's words on one line of the result.
    std::string text() const;
    void clear() { words_.clear(); }
    // Keeps only the count of drawn words, for inputs too large to record.
    void setRecording(bool on) { recording_ = on; }
    long long drawCount() const { return drawCount_; }

private:
    int clipWidth_;
    int charWidth_;
    int lineHeight_;
    bool recording_ = true;
    long long drawCount_ = 0;
    std::vector<Word> words_;
};
