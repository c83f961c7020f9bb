/*
 * Checks BoundlessSliderModel, the geometry and stepping behind the boundless slider, without a
 * widget or a running timer. Each test calls tick by hand and reads what the model plans to paint:
 * gradient calls from builtInThumbs, picture pieces from skinPieces, the raw position, the caption
 * grey and the values its setters accept. The slider helper sizes a fresh model the way the
 * control would, so every test starts from a model that has never run.
 */
#include "controls/BoundlessSliderModel.h"

#include "app/descriptors/TNCTBoundlessSliderSkinData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qorvel::controls::BoundlessSliderModel;
using qorvel::controls::TNCTBlsSliderStyle;
using Call = BoundlessSliderModel::GradientCall;
using Piece = BoundlessSliderModel::Piece;
using Span = BoundlessSliderModel::Span;

// Returns the model by value after only setSize, with the style, run flag and skin left at their
// defaults.
BoundlessSliderModel slider(int width, int height)
{
    BoundlessSliderModel model;
    model.setSize(width, height);
    return model;
}

TEST(BoundlessSliderModel, NeverRunShowsOneThumbAtTheLeft)
{
    auto model = slider(200, 20);
    const auto calls = model.builtInThumbs();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (Call{1, 1, 28, 19}));
    EXPECT_EQ(BoundlessSliderModel::gradientColumns(calls[0].x, calls[0].width), (std::pair{2, 28}));
    // The second planned call is the copy that wraps at the right edge. Its gradient columns end
    // below zero, so nothing of it is drawn while the thumb sits at the left.
    EXPECT_LT(BoundlessSliderModel::gradientColumns(calls[1].x, calls[1].width).second, 0) << "the wrapped one is off";
}

TEST(BoundlessSliderModel, GradientThumbWrapsAroundTheRightEdge)
{
    auto model = slider(200, 20);
    model.setRun(true);
    ASSERT_TRUE(model.timerEnabled());
    std::vector<int> positions;
    bool sawWrap = false;
    // Each tick adds 2 here, so the 116th tick would reach 232. The test expects it to land on 30,
    // the thumb length, and the next one on 32.
    for (int i = 0; i < 117; ++i) {
        model.tick();
        positions.push_back(model.rawPosition());
        // The thumb spans [Position - 30, Position], so Position 232 gives 202 to 232. The wrapped
        // copy is that span minus the width of 200, which is 2 to 32.
        if (model.primaryThumb() == Span{202, 232}) {
            EXPECT_EQ(model.wrappedThumb(), (Span{2, 32}));
            sawWrap = true;
        }
        if (model.rawPosition() > 200) {
            EXPECT_GT(model.wrappedThumb().right, 0) << "the head shows at the left";
        }
    }
    EXPECT_TRUE(sawWrap);
    EXPECT_EQ(positions[115], 30) << "232 resets to the thumb length";
    EXPECT_EQ(positions[116], 32);
}

TEST(BoundlessSliderModel, ThumbRowRestartsLeftOfTheControl)
{
    for (bool autoLength : {false, true}) {
        auto model = slider(100, 24);
        model.setSliderStyle(TNCTBlsSliderStyle::bsThumbs);
        model.setAutoThumbLength(autoLength);
        if (!autoLength) model.setThumbLength(30);
        // A height of 24 gives a gap of 2 between thumbs in this style.
        EXPECT_EQ(model.gap(), 2);
        model.setRun(true);
        // Ticks until the row restarts, which puts the raw position below zero.
        do model.tick();
        while (model.rawPosition() >= 0);
        // The row restarts three thumb-plus-gap steps left of the gap. For thumbs of 30 that is 2
        // - 32 * 3 = -94, and for the auto length of 10 it is 2 - 12 * 3 = -34.
        const int expected = autoLength ? 2 - 12 * 3 : 2 - 32 * 3;
        EXPECT_EQ(model.rawPosition(), expected) << autoLength;
        EXPECT_EQ(model.thumbLength(), autoLength ? 10 : 30);
    }
}

TEST(BoundlessSliderModel, RefusedValuesKeepTheState)
{
    auto model = slider(200, 20);
    // Each of these intervals is refused, so the default of 2 stays. 99 is accepted.
    for (int bad : {100, 150, 0, -3}) model.setInterval(bad);
    EXPECT_EQ(model.interval(), 2);
    model.setInterval(99);
    EXPECT_EQ(model.interval(), 99);

    // Outside progress mode the position cannot be set. A Min of 100 is refused because it lies
    // above the default Max.
    model.setPosition(40);
    EXPECT_EQ(model.getPosition(), 0) << "outside progress mode";
    model.setMin(100);
    EXPECT_EQ(model.min(), 0);
    model.setProgress(true);
    model.setPosition(80);
    // Lowering Max below the position pulls the position down to it, and later positions above Max
    // are cut back to it.
    model.setMax(50);
    EXPECT_EQ(model.getPosition(), 50);
    model.setPosition(51);
    EXPECT_EQ(model.getPosition(), 50);
}

TEST(BoundlessSliderModel, ThumbLengthHasBounds)
{
    auto model = slider(200, 20);
    model.setThumbLength(500);
    // Length 500 is cut back to 198 on a control 200 wide.
    EXPECT_EQ(model.thumbLength(), 198);
    for (int tiny : {0, -40, 1}) model.setThumbLength(tiny);
    EXPECT_EQ(model.thumbLength(), BoundlessSliderModel::kMinThumbLength);
    // A control too low for thumbs of its own height still gets visible ones.
    auto flat = slider(100, 4);
    flat.setSliderStyle(TNCTBlsSliderStyle::bsThumbs);
    EXPECT_EQ(flat.thumbLength(), BoundlessSliderModel::kMinThumbLength);

    // A row of thumbs longer than nothing restarts left of the control and comes into view;
    // negative lengths would restart it beyond the right edge on every tick.
    auto row = slider(100, 24);
    row.setSliderStyle(TNCTBlsSliderStyle::bsThumbs);
    row.setAutoThumbLength(false);
    row.setThumbLength(-40);
    row.setRun(true);
    bool inView = false;
    for (int i = 0; i < 200; ++i) {
        row.tick();
        inView = inView || (row.rawPosition() > 0 && row.rawPosition() < 100);
    }
    EXPECT_TRUE(inView);
}

TEST(BoundlessSliderModel, ProgressFillCountsFromMin)
{
    auto model = slider(200, 20);
    model.setMax(150);
    model.setMin(50);
    model.setProgress(true);
    EXPECT_EQ(model.getPosition(), 50);
    // At Min the model either plans no fill or plans one of zero width.
    EXPECT_TRUE(model.builtInThumbs().empty() || model.builtInThumbs()[0].width == 0) << "no fill at Min";
    model.setPosition(100);
    EXPECT_EQ(model.builtInThumbs(), (std::vector<Call>{{1, 1, 100, 19}}));
    model.setPosition(150);
    EXPECT_EQ(model.progressWidth(200), 200);

    // Thumbs style: F = 50, thumbs of 30 with a gap of 2.
    auto thumbs = slider(100, 24);
    thumbs.setSliderStyle(TNCTBlsSliderStyle::bsThumbs);
    thumbs.setAutoThumbLength(false);
    thumbs.setThumbLength(30);
    thumbs.setProgress(true);
    thumbs.setPosition(50);
    // A fill of F = 50 with thumbs of 30 and a gap of 2 gives a full thumb at 0 and a partial one
    // at 32, 50 - 32 = 18 wide, so the row ends exactly at F.
    EXPECT_EQ(thumbs.builtInThumbs(), (std::vector<Call>{{0, 2, 30, 22}, {32, 2, 18, 22}}));
}

TEST(BoundlessSliderModel, ClearStopsWithoutChangingRun)
{
    auto model = slider(200, 20);
    model.setRun(true);
    model.tick();
    // After clear the gradient thumb and the caption tint are gone. A new setRun and tick bring
    // the thumb back.
    model.clear();
    EXPECT_TRUE(model.run());
    EXPECT_FALSE(model.timerEnabled());
    EXPECT_TRUE(model.builtInThumbs().empty()) << "the gradient thumb is hidden";
    EXPECT_EQ(model.captionGrey(90), 0);
    model.setRun(true);
    model.tick();
    EXPECT_FALSE(model.builtInThumbs().empty());
}

TEST(BoundlessSliderModel, CaptionTurnsWhiteAsTheThumbCrossesIt)
{
    auto model = slider(200, 20);
    model.setRun(true);
    // x0 = 100; the thumb spans [Position - 30, Position].
    std::vector<int> greys;
    // With x0 = 100, Position 98 gives the span 68 to 98, which misses x0, so the grey is 0. At
    // 116 the span 86 to 116 covers x0 and the grey rises above 200. At 140 the span 110 to 140
    // has passed x0 and the grey is 0 again.
    for (int position : {98, 108, 116, 124, 140}) {
        while (model.rawPosition() < position) model.tick();
        greys.push_back(model.captionGrey(100));
    }
    EXPECT_EQ(greys.front(), 0);
    EXPECT_GT(greys[2], greys[1]);
    EXPECT_GT(greys[2], 200);
    EXPECT_LT(greys[3], greys[2]);
    EXPECT_EQ(greys.back(), 0);
}

TEST(BoundlessSliderModel, SkinnedThumbWrapsItsPieces)
{
    // The track comes from ProgressArea inside SkinRect. The right margin is 60 - 56 = 4 and the
    // bottom margin is 16 - 13 = 3, so on a control 100 wide the track runs from 4 to 96, which is
    // 92 pixels.
    TNCTBoundlessSliderSkinData skin("ZEZBoundlessSlider");
    skin.SkinRect = {0, 0, 60, 16};
    skin.ProgressArea = {4, 3, 56, 13};
    skin.ThumbRect = {0, 0, 20, 10};
    auto model = slider(100, 16);
    model.setSkin(&skin);
    EXPECT_EQ(model.rightMargin(), 4);
    EXPECT_EQ(model.bottomMargin(), 3);
    model.setRun(true);  // Position 0: the centre lies left of the track
    // At Position 0 the 20-pixel picture is centred at 0 and wraps by the track length: its first
    // 14 columns are placed at 82, ending at 96, and the last 6 at the track's start, 4.
    EXPECT_EQ(model.skinPieces(20), (std::vector<Piece>{{0, 14, 82}, {14, 20, 4}}));
    while (model.rawPosition() < 50) model.tick();
    // At 50 the whole picture sits at 40, centred on the position.
    EXPECT_EQ(model.skinPieces(20), (std::vector<Piece>{{0, 20, 40}}));
    while (model.rawPosition() < 90) model.tick();
    // At 90 the first 16 columns fill 80 to 96 and the last 4 restart at 4.
    EXPECT_EQ(model.skinPieces(20), (std::vector<Piece>{{0, 16, 80}, {16, 20, 4}}));
    for (int i = 0; i < 4; ++i)  // 92, 94, 96, then 98 passes the track's right end (96)
        model.tick();
    // 98 overshoots the track end of 96 by 2, so the position becomes 98 - 92 = 6.
    EXPECT_EQ(model.rawPosition(), 98 - (96 - 4)) << "the centre re-enters keeping its overshoot";
}

}  // namespace
