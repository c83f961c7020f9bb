#pragma once

#include <utility>
#include <vector>

class TNCTBoundlessSliderSkinData;

namespace qorvel::controls {

enum class TNCTBorderStyle { sRect3D = 0, sFlatRect = 1, sFlatRoundRect = 2 };
enum class TNCTBlsSliderStyle { bsGradient = 0, bsThumbs = 1 };

// The boundless slider without a widget: the running thumb that re-enters at the left edge,
// the progress fill between Min and Max, and where each look draws its thumbs.
class BoundlessSliderModel {
public:
    static constexpr int kMinThumbLength = 3;  // so a thumb inset by one pixel each side still shows

    // One call of the built-in look's gradient: a strip from x, y, `width` wide, to `last`.
    struct GradientCall {
        int x, y, width, last;
        bool operator==(const GradientCall&) const = default;
    };
    // One piece of the skinned thumb image: its columns [from, to) drawn at dstX.
    struct Piece {
        int from, to, dstX;
        bool operator==(const Piece&) const = default;
    };
    // The thumb's left and right edge in the built-in look.
    struct Span {
        int left, right;
        bool operator==(const Span&) const = default;
    };

    void setSize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // The bound "boundlessslider" descriptor, or null for the built-in look.
    void setSkin(const TNCTBoundlessSliderSkinData* descriptor) { skin_ = descriptor; }
    const TNCTBoundlessSliderSkinData* skin() const { return skin_; }

    TNCTBlsSliderStyle sliderStyle() const { return style_; }
    void setSliderStyle(TNCTBlsSliderStyle style);
    bool autoThumbLength() const { return autoThumbLength_; }
    void setAutoThumbLength(bool flag);
    int thumbLength() const { return thumbLength_; }
    void setThumbLength(int v);
    int thumbCount() const { return thumbCount_; }
    void setThumbCount(int v) { thumbCount_ = v; }
    int interval() const { return interval_; }
    // Taken only when 0 < v < Width / 2.
    void setInterval(int v);

    bool run() const { return run_; }
    // The timer ticks exactly while this is on.
    bool timerEnabled() const { return timerEnabled_; }
    void setRun(bool v);
    bool progress() const { return progress_; }
    void setProgress(bool v);
    int min() const { return min_; }
    void setMin(int v);
    int max() const { return max_; }
    void setMax(int v);
    // The progress value in progress mode, else 0.
    int getPosition() const { return progress_ ? position_ : 0; }
    void setPosition(int v);
    // The raw position: the thumb's place while running.
    int rawPosition() const { return position_; }
    bool thumbShown() const { return thumbShown_; }
    void clear();
    void resizeThumb();
    void tick();

    const Span& primaryThumb() const { return primary_; }
    const Span& wrappedThumb() const { return wrapped_; }
    int gap() const;

    // The share of `trackWidth` the progress fills: from Min, never beyond the track.
    int progressWidth(int trackWidth) const;
    // The gradient strips of the built-in look.
    std::vector<GradientCall> builtInThumbs() const;
    // The columns a mirrored gradient strip covers, inclusive; empty when it covers none.
    static std::pair<int, int> gradientColumns(int x, int width);
    // The caption's grey level (0 black .. 255 white) for a caption starting at x0.
    int captionGrey(int x0) const;

    // Skin look: the track's margins, the thumb image's width and where its pieces go.
    int leftMargin() const;
    int topMargin() const;
    int rightMargin() const;
    int bottomMargin() const;
    int skinThumbWidth() const;
    std::vector<Piece> skinPieces(int imageWidth) const;

private:
    void limitThumbLength();

    const TNCTBoundlessSliderSkinData* skin_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    TNCTBlsSliderStyle style_ = TNCTBlsSliderStyle::bsGradient;
    bool autoThumbLength_ = true;
    int thumbLength_ = 30;
    int thumbCount_ = 3;
    int interval_ = 2;
    bool run_ = false;
    bool timerEnabled_ = false;
    bool progress_ = false;
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    bool thumbShown_ = true;
    Span primary_{0, 0};
    Span wrapped_{-30, 0};
};

}  // namespace qorvel::controls
