// skingen: draws the program's skin pictures and writes its skin.ini, through the same
// descriptor classes and control-list writer that read the skin, so the file it writes is the
// canonical form that a load and save gives back unchanged.
//
//   skingen <folder>     writes skin.ini and the pictures into <folder> (resources/skin)

#include "app/SkinControls.h"
#include "app/descriptors/TNCTDiskInfoSkinData.h"
#include "app/descriptors/TNCTDiskInfoViewSkinData.h"
#include "app/descriptors/TNCTMultyTrimSkinData.h"
#include "app/descriptors/TNCTRelationTVSkinData.h"
#include "app/descriptors/TNCTStoryBoardSkinData.h"
#include "app/descriptors/TNCTThumbnailBrowserData.h"
#include "app/descriptors/TQorvelAudioSelectionSkinData.h"
#include "app/descriptors/TQorvelEnvelopeSkinData.h"
#include "app/descriptors/TQorvelGroupLineSkinData.h"
#include "app/descriptors/TQorvelLineSkinData.h"
#include "app/descriptors/TQorvelScaleSliderSkinData.h"
#include "app/descriptors/TQorvelScaleSliderSkinData3.h"
#include "app/descriptors/TQorvelSelectionSkinData.h"
#include "app/descriptors/TQorvelTimelineSkinData.h"
#include "platform/skin/TspDataSkinKeptControl.h"
#include "platform/skin/TspSkinData.h"
#include "tools/skingen/SkinArtist.h"
#include "tools/skingen/SkinAtlas.h"

#include <QGuiApplication>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

using namespace qorvel::skin;
using State = SkinArtist::State;
using Arrow = SkinArtist::Arrow;

namespace {

// These picture indices must stay in step with kPictureFiles, the atlases array in main and the
// PICTURES section it writes, because descriptors name their picture only by this number.
constexpr int kButtons = 0, kChecks = 1, kFields = 2, kBars = 3, kPanels = 4, kParts = 5, kTrim = 6;
// Index i in this list is written as key i of the PICTURES section. It is also the file that atlas
// i is saved to.
const char* const kPictureFiles[] = {"buttons.png", "checks.png", "fields.png",   "bars.png",
                                     "panels.png",  "parts.png",  "multytrim.png"};
// Key colour for the trim picture. Its canvas is filled with QColor(255, 0, 255), which colorOf
// turns into 255 | 0 | 255 << 16, this same value.
constexpr SkinColor kMagenta = 0xFF00FF;

// Packs red into the low byte, green into the next and blue into the third, dropping alpha. For
// example, QColor(0x12, 0x34, 0x56) becomes 0x563412.
SkinColor colorOf(QColor c) { return static_cast<SkinColor>(c.red() | (c.green() << 8) | (c.blue() << 16)); }

// The result is relative to the part's own corner, not to its place in the picture. A 60×48 part
// shrunk by 4 gives {4, 4, 56, 44}, wherever the part lies.
Rect shrink(const Rect& r, int by) { return {by, by, r.width() - by, r.height() - by}; }

// The section of one of the skinning layer's own looks, written key by key.
class Look {
public:
    // Writes the common keys in a fixed order. The four corner points and the client rect are
    // inset by margin from the part's own edges. A 24×24 part with margin 4 gives righttoppoint
    // (20,4), leftbottompoint (4,20) and clientrect {4,4,20,20}.
    Look(int picture, const Rect& skinRect, int margin)
    {
        add("pictureindex", std::to_string(picture));
        add("maskpictureindex", "-1");
        add("cursorindex", "-1");
        add("skinrect", formatRect(skinRect));
        // Only the part's size is used below; where it sits in the picture reaches the file
        // through skinrect alone.
        const int w = skinRect.width(), h = skinRect.height();
        add("lefttoppoint", formatPoint({margin, margin}));
        add("righttoppoint", formatPoint({w - margin, margin}));
        add("leftbottompoint", formatPoint({margin, h - margin}));
        add("rightbottompoint", formatPoint({w - margin, h - margin}));
        add("clientrect", formatRect({margin, margin, w - margin, h - margin}));
        // Each stretch key is written as 0 for every look.
        for (auto key : {"stretcheffect", "leftstretch", "topstretch", "rightstretch", "bottomstretch", "stretchtype"})
            add(key, "0");
    }
    // For looks that draw no picture: picture index -1, an empty skin rect and margin 0.
    static Look none() { return Look(-1, {}, 0); }

    // Entries are only appended, never merged. Adding the same key twice keeps both, in order. It
    // returns *this so calls can be chained.
    Look& add(const std::string& key, const std::string& value)
    {
        entries_.emplace_back(key, value);
        return *this;
    }
    Look& rect(const std::string& key, const Rect& r) { return add(key, formatRect(r)); }
    // Colours are written as the decimal form of colorOf's packed value.
    Look& color(const std::string& key, QColor c) { return add(key, std::to_string(colorOf(c))); }
    // Font name, height and an empty style are the same for every look; only the colour varies.
    Look& font(QColor c)
    {
        add("fontname", "DejaVu Sans").add("fontheight", "12").add("fontstyle", "");
        return color("fontcolor", c);
    }

    // Every entry is copied into a text section named after the control. A kept control then loads
    // from that section, so these keys are read the same way as keys from a skin file. Entries
    // must all be added before this is called.
    std::unique_ptr<TspDataSkinControl> make(const std::string& name, const std::string& type) const
    {
        IniText section;
        for (const auto& [key, value] : entries_) section.appendEntry(name, key, value);
        auto ctrl = std::make_unique<TspDataSkinKeptControl>(name, type);
        ctrl->LoadFromFile(section);
        return ctrl;
    }

private:
    // Key and value pairs in the order they were added, which is the order make() writes them.
    std::vector<std::pair<std::string, std::string>> entries_;
};

// One atlas per picture index. Only the trim atlas has an opaque magenta background, so placeAt
// draws its parts without antialiasing and the key colour stays exact around them. The others are
// transparent, so their edges are smoothed.
struct Pictures {
    SkinAtlas buttons{256, Qt::transparent}, checks{128, Qt::transparent}, fields{256, Qt::transparent},
        bars{256, Qt::transparent}, panels{256, Qt::transparent}, parts{256, Qt::transparent},
        trim{256, QColor(255, 0, 255)};
};

// Five families of five states, each part 24 wide (20 tall for headers). The names, such as
// "button.hover" and "tool.pressed", are the ones buttonLook builds from a prefix and a state
// suffix.
void drawButtons(SkinAtlas& a)
{
    const std::pair<const char*, State> states[] = {{"normal", State::Normal},
                                                    {"hover", State::Hover},
                                                    {"pressed", State::Pressed},
                                                    {"disabled", State::Disabled},
                                                    {"focused", State::Focused}};
    for (const auto& [name, state] : states)
        a.place(std::string("button.") + name, {24, 24},
                [state](QPainter& p, QRect r) { SkinArtist::bevel(p, r, state); });
    // Tool parts for normal, disabled and focused are placed but left unpainted. Only hover and
    // pressed show a bevel.
    for (const auto& [name, state] : states) {
        a.place(std::string("tool.") + name, {24, 24}, [state](QPainter& p, QRect r) {
            if (state == State::Normal || state == State::Disabled || state == State::Focused) return;
            SkinArtist::bevel(p, r, state, 3);
        });
    }
    for (const auto& [name, state] : states)
        a.place(std::string("header.") + name, {24, 20}, [state](QPainter& p, QRect r) {
            // The rectangle is moved one pixel up and to the left, past the clip set by placeAt,
            // so what the panel draws along those two edges is cut off.
            SkinArtist::panel(p, r.adjusted(-1, -1, 0, 0),
                              state == State::Hover ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xF7, 0xF8, 0xFA),
                              state == State::Pressed ? QColor(0xCF, 0xD9, 0xE6) : QColor(0xE1, 0xE6, 0xED),
                              SkinArtist::border());
        });
    for (const auto& [name, state] : states)
        a.place(std::string("blue.") + name, {24, 24}, [state](QPainter& p, QRect r) {
            // The last argument is 0.35 for disabled, 0.85 for hover and 1.0 for the other states.
            SkinArtist::accentBar(p, r, 3, state == State::Disabled ? 0.35 : state == State::Hover ? 0.85 : 1.0);
        });
    a.place("menuarrow", {12, 24},
            [](QPainter& p, QRect r) { SkinArtist::arrow(p, r, Arrow::Down, SkinArtist::text()); });
}

// The state prefix and the check word are joined with no separator: "" + "check" gives
// "checkbox.check", and "disabled" + "uncheck" gives "checkbox.disableduncheck". checkLook asks
// for these exact names. The twelve 15-pixel parts fit eight to a row on the 128-wide canvas,
// since 8 × 16 = 128.
void drawChecks(SkinAtlas& a)
{
    const std::pair<const char*, State> states[] = {
        {"", State::Normal}, {"active", State::Hover}, {"disabled", State::Disabled}};
    for (const auto& [prefix, state] : states)
        for (bool checked : {false, true}) {
            const std::string name = std::string(prefix) + (checked ? "check" : "uncheck");
            a.place("checkbox." + name, {15, 15},
                    [state, checked](QPainter& p, QRect r) { SkinArtist::checkBox(p, r, checked, state); });
            a.place("radio." + name, {15, 15},
                    [state, checked](QPainter& p, QRect r) { SkinArtist::radio(p, r, checked, state); });
        }
}

// The edit parts have normal, focused and disabled states, which fieldLook reads. The combo and
// spin parts below have no focused state.
void drawFields(SkinAtlas& a)
{
    a.place("edit.normal", {24, 24}, [](QPainter& p, QRect r) { SkinArtist::field(p, r, State::Normal); });
    a.place("edit.focused", {24, 24}, [](QPainter& p, QRect r) { SkinArtist::field(p, r, State::Focused); });
    a.place("edit.disabled", {24, 24}, [](QPainter& p, QRect r) { SkinArtist::field(p, r, State::Disabled); });
    const std::pair<const char*, State> states[] = {
        {"normal", State::Normal}, {"hover", State::Hover}, {"pressed", State::Pressed}, {"disabled", State::Disabled}};
    for (const auto& [name, state] : states) {
        a.place(std::string("combo.") + name, {18, 22}, [state](QPainter& p, QRect r) {
            SkinArtist::bevel(p, r, state, 2);
            SkinArtist::arrow(p, r, Arrow::Down,
                              state == State::Disabled ? SkinArtist::disabledText() : SkinArtist::text());
        });
    }
    // Each state places an up part and then a down part. Both are 16×11, so spinLook can pair them
    // by state suffix.
    for (const auto& [name, state] : states) {
        a.place(std::string("spinup.") + name, {16, 11}, [state](QPainter& p, QRect r) {
            SkinArtist::bevel(p, r, state, 2);
            SkinArtist::arrow(p, r, Arrow::Up,
                              state == State::Disabled ? SkinArtist::disabledText() : SkinArtist::text());
        });
        a.place(std::string("spindown.") + name, {16, 11}, [state](QPainter& p, QRect r) {
            SkinArtist::bevel(p, r, state, 2);
            SkinArtist::arrow(p, r, Arrow::Down,
                              state == State::Disabled ? SkinArtist::disabledText() : SkinArtist::text());
        });
    }
}

// The lambdas below capture these colours by reference. This works because place() calls draw
// before it returns.
void drawBars(SkinAtlas& a)
{
    const QColor trackTop(0xE4, 0xE8, 0xEE), trackBottom(0xEE, 0xF1, 0xF5), trackEdge(0xC8, 0xCF, 0xD9);
    a.place("vscroll.track", {16, 32},
            [&](QPainter& p, QRect r) { SkinArtist::panel(p, r, trackTop, trackBottom, trackEdge); });
    a.place("hscroll.track", {32, 16},
            [&](QPainter& p, QRect r) { SkinArtist::panel(p, r, trackTop, trackBottom, trackEdge); });
    // Normal and hover thumbs, plus arrow buttons in all four directions. scrollLook picks up and
    // down for the vertical bar and left and right for the horizontal one.
    for (auto [name, state] : {std::pair{"normal", State::Normal}, std::pair{"hover", State::Hover}}) {
        a.place(std::string("vscroll.thumb.") + name, {16, 32},
                [state](QPainter& p, QRect r) { SkinArtist::bevel(p, QRectF(r).adjusted(1, 0, -1, 0), state, 3); });
        a.place(std::string("hscroll.thumb.") + name, {32, 16},
                [state](QPainter& p, QRect r) { SkinArtist::bevel(p, QRectF(r).adjusted(0, 1, 0, -1), state, 3); });
        const std::pair<const char*, Arrow> arrows[] = {
            {"up", Arrow::Up}, {"down", Arrow::Down}, {"left", Arrow::Left}, {"right", Arrow::Right}};
        for (const auto& [dir, arrow] : arrows)
            a.place(std::string("scroll.") + dir + "." + name, {16, 16}, [state, arrow](QPainter& p, QRect r) {
                SkinArtist::bevel(p, r, state, 2);
                SkinArtist::arrow(p, r, arrow, SkinArtist::text());
            });
    }
    // The fill is inset 2 pixels inside a frame of the same size, so gaugeLook's progressrect
    // covers the whole part.
    a.place("gauge.frame", {48, 16}, [](QPainter& p, QRect r) { SkinArtist::field(p, r, State::Normal); });
    a.place("gauge.fill", {48, 16},
            [](QPainter& p, QRect r) { SkinArtist::accentBar(p, QRectF(r).adjusted(2, 2, -2, -2), 2); });
    a.place("vgauge.frame", {16, 48}, [](QPainter& p, QRect r) { SkinArtist::field(p, r, State::Normal); });
    a.place("vgauge.fill", {16, 48},
            [](QPainter& p, QRect r) { SkinArtist::accentBar(p, QRectF(r).adjusted(2, 2, -2, -2), 2); });
    // On the 18-tall part, adjusted(0, 6, 0, -7) leaves a groove from y 6 to y 11, five pixels
    // high and centred where the 18-tall thumbs sit.
    a.place("htrack", {48, 18}, [&](QPainter& p, QRect r) {
        SkinArtist::panel(p, QRectF(r).adjusted(0, 6, 0, -7), trackTop.darker(105), trackBottom, trackEdge, 2);
    });
    a.place("vtrack", {18, 48}, [&](QPainter& p, QRect r) {
        SkinArtist::panel(p, QRectF(r).adjusted(6, 0, -7, 0), trackTop.darker(105), trackBottom, trackEdge, 2);
    });
    // The thumbs are 11×18 for the horizontal track and 18×11 for the vertical one, in three
    // states each.
    for (auto [name, state] : {std::pair{"normal", State::Normal}, std::pair{"hover", State::Hover},
                               std::pair{"disabled", State::Disabled}}) {
        a.place(std::string("hthumb.") + name, {11, 18},
                [state](QPainter& p, QRect r) { SkinArtist::bevel(p, r, state, 3); });
        a.place(std::string("vthumb.") + name, {18, 11},
                [state](QPainter& p, QRect r) { SkinArtist::bevel(p, r, state, 3); });
    }
    // Eight 16-pixel cells side by side in one 128×16 part. regulatorLook declares framescount 8
    // to match.
    a.place("volume.frames", {128, 16}, [](QPainter& p, QRect) {
        for (int i = 0; i < 8; ++i) {
            const QRectF cell(i * 16 + 1.5, 1.5, 13, 13);
            p.setPen(QPen(SkinArtist::border(), 1));
            p.setBrush(SkinArtist::base());
            p.drawEllipse(cell);
            p.setPen(Qt::NoPen);
            p.setBrush(SkinArtist::accent());
            // drawPie takes angles in sixteenths of a degree. Each pie starts at the top (90°) and
            // runs clockwise, because the span is negative. The span is -(i × 45 + 22.5)°: -22.5°
            // for i = 0 and -337.5° for i = 7.
            p.drawPie(cell.adjusted(2, 2, -2, -2), 90 * 16, -i * 45 * 16 - 45 * 16 / 2);
        }
    });
}

void drawPanels(SkinAtlas& a)
{
    a.place("panel", {24, 24}, [](QPainter& p, QRect r) {
        SkinArtist::panel(p, r, QColor(0xF6, 0xF8, 0xFA), QColor(0xEA, 0xEE, 0xF3), QColor(0xC8, 0xCF, 0xD9));
    });
    a.place("toolpanel", {24, 24}, [](QPainter& p, QRect r) {
        SkinArtist::panel(p, r, QColor(0xFA, 0xFB, 0xFC), QColor(0xE3, 0xE8, 0xEF), QColor(0xC8, 0xCF, 0xD9));
    });
    a.place("groupbox", {24, 24}, [](QPainter& p, QRect r) {
        SkinArtist::panel(p, r, QColor(0xF8, 0xF9, 0xFB), QColor(0xF1, 0xF4, 0xF7), QColor(0xB7, 0xC1, 0xCE), 4);
    });
    a.place("groupbox2", {24, 24}, [](QPainter& p, QRect r) {
        SkinArtist::panel(p, r, QColor(0xF8, 0xF9, 0xFB), QColor(0xF8, 0xF9, 0xFB), QColor());
        p.setPen(QPen(SkinArtist::accent(), 1));
        // At y 0.5 a one-pixel pen covers exactly pixel row 0, so the accent line sits on the top
        // row.
        p.drawLine(QPointF(0, 0.5), QPointF(r.width(), 0.5));
    });
    a.place("tab.pane", {24, 24}, [](QPainter& p, QRect r) {
        SkinArtist::panel(p, r, QColor(0xFB, 0xFC, 0xFD), QColor(0xF3, 0xF5, 0xF8), QColor(0xB7, 0xC1, 0xCE));
    });
    a.place("tab.normal", {40, 22}, [](QPainter& p, QRect r) {
        // The top is moved down 2 and the bottom pushed 3 past the part's clip. This cuts off the
        // tab's lower edge so it can meet the pane.
        SkinArtist::panel(p, QRectF(r).adjusted(0, 2, 0, 3), QColor(0xF0, 0xF3, 0xF6), QColor(0xDE, 0xE4, 0xEB),
                          QColor(0xB7, 0xC1, 0xCE), 3);
    });
    a.place("tab.hover", {40, 22}, [](QPainter& p, QRect r) {
        SkinArtist::panel(p, QRectF(r).adjusted(0, 2, 0, 3), QColor(0xFF, 0xFF, 0xFF), QColor(0xE6, 0xEE, 0xF8),
                          QColor(0x5E, 0x8F, 0xCB), 3);
    });
    // The active tab starts at y 0 and is 2 pixels taller than normal and hover. It has a 2-pixel
    // accent line along its top.
    a.place("tab.active", {40, 22}, [](QPainter& p, QRect r) {
        SkinArtist::panel(p, QRectF(r).adjusted(0, 0, 0, 3), QColor(0xFB, 0xFC, 0xFD), QColor(0xFB, 0xFC, 0xFD),
                          QColor(0xB7, 0xC1, 0xCE), 3);
        p.setPen(QPen(SkinArtist::accent(), 2));
        p.drawLine(QPointF(3, 1), QPointF(r.width() - 3, 1));
    });
    a.place("statusbar", {24, 20}, [](QPainter& p, QRect r) {
        SkinArtist::panel(p, r, QColor(0xE9, 0xED, 0xF2), QColor(0xDD, 0xE3, 0xEA), QColor(0xC8, 0xCF, 0xD9));
    });
    a.place("statuspanel", {24, 20}, [](QPainter& p, QRect r) { SkinArtist::field(p, r, State::Disabled); });
    a.place("menubar", {24, 22}, [](QPainter& p, QRect r) {
        SkinArtist::panel(p, r, QColor(0xFB, 0xFC, 0xFD), QColor(0xE8, 0xEC, 0xF1), QColor());
    });
    a.place("controlbar", {24, 24}, [](QPainter& p, QRect r) {
        SkinArtist::panel(p, r, QColor(0xF1, 0xF4, 0xF7), QColor(0xE1, 0xE6, 0xED), QColor(0xC8, 0xCF, 0xD9));
    });
    a.place("expanel.caption", {24, 22}, [](QPainter& p, QRect r) {
        SkinArtist::panel(p, r, SkinArtist::accentLight(), SkinArtist::accent(), SkinArtist::accent().darker(115), 3);
    });
    // Dark line on row 0 and light line on row 1, each a one-pixel pen centred on its row.
    a.place("bevel", {8, 2}, [](QPainter& p, QRect) {
        p.setPen(QPen(SkinArtist::border(), 1));
        p.drawLine(QPointF(0, 0.5), QPointF(8, 0.5));
        p.setPen(QPen(SkinArtist::light(), 1));
        p.drawLine(QPointF(0, 1.5), QPointF(8, 1.5));
    });
    a.place("vsplitter", {6, 24}, [](QPainter& p, QRect r) {
        SkinArtist::panel(p, r, QColor(0xE4, 0xE8, 0xEE), QColor(0xE4, 0xE8, 0xEE), QColor());
    });
    a.place("hsplitter", {24, 6}, [](QPainter& p, QRect r) {
        SkinArtist::panel(p, r, QColor(0xE4, 0xE8, 0xEE), QColor(0xD8, 0xDE, 0xE6), QColor());
    });
}

// A part of the program's own looks: a rounded box in one colour with a lighter top.
void box(SkinAtlas& a, const std::string& name, QSize size, QColor colour, qreal radius = 2)
{
    // The top is the colour lightened by 25%, the bottom is the colour itself and the edge is
    // darkened by 30%.
    a.place(name, size, [colour, radius](QPainter& p, QRect r) {
        SkinArtist::panel(p, r, colour.lighter(125), colour, colour.darker(130), radius);
    });
}

// Every part here goes into the parts picture (kParts). Its names are what ownLooks, moreOwnLooks,
// scaleSlider3, diskInfo, relationTv, thumbnails and diskInfoView look up.
void drawOwnParts(SkinAtlas& a)
{
    const QColor blue = SkinArtist::accent(), grey(0xB0, 0xB8, 0xC4), green(0x4C, 0xA6, 0x5A), orange(0xE3, 0x8B, 0x2C),
                 red(0xD0, 0x4A, 0x3A);
    // Each of the three states gives a full set: selection, three audio forms, headers and line
    // ends. The descriptors read these by suffixes .normal, .active and .disabled.
    for (auto [state, colour] :
         {std::pair{"normal", blue}, std::pair{"active", blue.lighter(120)}, std::pair{"disabled", grey}}) {
        box(a, std::string("sel.") + state, {40, 16}, colour);
        for (auto form : {"lo", "c", "ro"})
            box(a, std::string("aud.") + form + "." + state, {40, 24}, colour, form == std::string("c") ? 2 : 6);
        box(a, std::string("header.") + state, {40, 14}, colour.darker(110));
        box(a, std::string("openheader.") + state, {40, 14}, colour.lighter(110));
        box(a, std::string("leftline.") + state, {6, 16}, colour.darker(120), 1);
        box(a, std::string("rightline.") + state, {6, 16}, colour.darker(120), 1);
    }
    box(a, "scale.area", {40, 10}, blue.lighter(140));
    box(a, "scale.bigarea", {40, 10}, green);
    box(a, "scale.criticalarea", {40, 10}, red);
    box(a, "scale.criticallabel", {20, 10}, red.darker(110));
    // The big cursors are 9×14 and the small ones 7×9. The plain cursors are blue and the move
    // cursors orange.
    for (auto name : {"scale.cursor", "scale.movecursor"})
        box(a, name, {9, 14}, name == std::string("scale.cursor") ? blue : orange, 1);
    for (auto name : {"scale.smallcursor", "scale.smallmovecursor"})
        box(a, name, {7, 9}, name == std::string("scale.smallcursor") ? blue : orange, 1);
    for (auto [name, colour] :
         {std::pair{"marker", blue}, std::pair{"activemarker", orange}, std::pair{"fixedmarker", grey}})
        a.place(std::string("scale.") + name, {7, 7}, [colour](QPainter& p, QRect r) {
            p.setPen(QPen(colour.darker(130), 1));
            p.setBrush(colour);
            // An upward triangle. The half-pixel offsets put the one-pixel outline on whole pixels
            // inside the 7×7 part.
            p.drawPolygon(QPolygonF({QPointF(r.center().x() + 0.5, 0.5), QPointF(r.width() - 0.5, r.height() - 0.5),
                                     QPointF(0.5, r.height() - 0.5)}));
        });
    // The empty first prefix gives names that end in a dot, such as "board.frame.". moreOwnLooks
    // asks for exactly that name for the normal state.
    const std::pair<const char*, QColor> boardStates[] = {
        {"", QColor(0xD6, 0xDD, 0xE6)}, {"act", blue.lighter(150)}, {"sel", blue}, {"dis", QColor(0xEC, 0xEE, 0xF1)}};
    for (const auto& [state, colour] : boardStates) {
        box(a, std::string("board.frame.") + state, {60, 48}, colour, 4);
        box(a, std::string("board.trans.") + state, {16, 48}, colour.darker(110), 3);
        box(a, std::string("board.caption.") + state, {60, 14}, colour.darker(105), 2);
    }
    box(a, "board.emptytrans", {16, 48}, QColor(0xF3, 0xF5, 0xF8), 3);
    // Items are drawn for all three layouts, but text parts only for PT and PL. thumbnails asks
    // for PWI item parts only.
    for (auto layout : {"PT", "PL", "PWI"})
        for (auto [state, colour] : {std::pair{"item", QColor(0xF3, 0xF5, 0xF8)},
                                     std::pair{"select", blue.lighter(150)}, std::pair{"active", blue.lighter(170)}}) {
            box(a, std::string("thumb.") + layout + ".item." + state, {48, 48}, colour, 4);
            if (std::string(layout) != "PWI")
                box(a, std::string("thumb.") + layout + ".text." + state, {48, 14}, colour.darker(105), 2);
        }
    for (auto size : {"big", "small"}) {
        // The strip is 8 thick for the big set and 5 for the small. relationTv reads this
        // thickness back from the width of the left part.
        const int t = size == std::string("big") ? 8 : 5;
        box(a, std::string("rtv.") + size + ".left", {t, 32}, QColor(0xC3, 0xCC, 0xD8), 1);
        box(a, std::string("rtv.") + size + ".right", {t, 32}, QColor(0xC3, 0xCC, 0xD8), 1);
        box(a, std::string("rtv.") + size + ".top", {32, t}, QColor(0xC3, 0xCC, 0xD8), 1);
        box(a, std::string("rtv.") + size + ".bottom", {32, t}, QColor(0xC3, 0xCC, 0xD8), 1);
        box(a, std::string("rtv.") + size + ".foot", {24, t + 4}, QColor(0xA9, 0xB5, 0xC4), 2);
    }
    for (auto [part, colour] : {std::pair{"used", blue}, std::pair{"free", green}, std::pair{"remaining", grey}}) {
        // Piece letters join the part name with no dot, giving "disk.usedL", "disk.freeM" and so
        // on, which diskInfo asks for. The ends are 6 wide and the middle 8.
        for (auto [piece, width] : {std::pair{"L", 6}, std::pair{"M", 8}, std::pair{"R", 6}})
            box(a, std::string("disk.") + part + piece, {width, 14}, colour, 1);
        box(a, std::string("disk.legend.") + part, {10, 10}, colour, 1);
    }
    box(a, "diskview.free", {16, 16}, green, 2);
    box(a, "diskview.used", {16, 16}, blue, 2);
}

// The trim bar's picture, laid out by hand: the fade parts' picture has a fixed place.
void drawTrim(SkinAtlas& a)
{
    const QColor blue = SkinArtist::accent();
    // The scale is 120×12 at the picture's corner. multyTrim's points at x 4 and x 116 depend on
    // that width.
    a.placeAt("scale", {0, 0, 120, 12}, [](QPainter& p, QRect r) {
        p.fillRect(r, SkinArtist::face());
        SkinArtist::panel(p, QRectF(r).adjusted(0, 2, 0, -2), QColor(0xD5, 0xDB, 0xE3), QColor(0xE9, 0xED, 0xF2),
                          SkinArtist::border(), 2);
    });
    // The four thumb parts share row y 16, ten pixels apart, each 9 wide.
    a.placeAt("thumb", {0, 16, 9, 12}, [blue](QPainter& p, QRect r) {
        SkinArtist::panel(p, r, QColor(0xFF, 0xFF, 0xFF), QColor(0xD8, 0xE0, 0xEA), blue.darker(120), 2);
    });
    a.placeAt("thumb.active", {10, 16, 9, 12}, [blue](QPainter& p, QRect r) {
        SkinArtist::panel(p, r, blue.lighter(170), blue.lighter(130), blue.darker(130), 2);
    });
    a.placeAt("smallthumb", {20, 16, 9, 8}, [blue](QPainter& p, QRect r) {
        SkinArtist::panel(p, r, QColor(0xFF, 0xFF, 0xFF), QColor(0xD8, 0xE0, 0xEA), blue.darker(120), 1);
    });
    a.placeAt("smallthumb.active", {30, 16, 9, 8}, [blue](QPainter& p, QRect r) {
        SkinArtist::panel(p, r, blue.lighter(170), blue.lighter(130), blue.darker(130), 1);
    });
    a.placeAt("hoverline", {40, 16, 2, 12}, [](QPainter& p, QRect r) { p.fillRect(r, QColor(0xD0, 0x4A, 0x3A)); });
    a.placeAt("body", {0, 40, 99, 8}, [blue](QPainter& p, QRect r) {
        SkinArtist::accentBar(p, r, 2);
        (void)blue;
    });
    // This part is much lower than the rest. Its bottom at 252 + 8 = 260 sets used_, so the saved
    // trim picture is 260 rows tall, with key colour between the hand-placed parts and this one.
    a.placeAt("fade", {109, 252, 99, 8}, [](QPainter& p, QRect r) { SkinArtist::accentBar(p, r, 2, 0.55); });
    // The left and right boundaries mirror each other: a square top with one side cut diagonally
    // from mid-height to the far bottom corner.
    a.placeAt("leftboundary", {0, 56, 5, 12}, [blue](QPainter& p, QRect r) {
        p.setPen(Qt::NoPen);
        p.setBrush(blue.darker(115));
        p.drawPolygon(QPolygonF(
            {QPointF(r.width(), 0), QPointF(0, 0), QPointF(0, r.height() / 2.0), QPointF(r.width(), r.height())}));
    });
    a.placeAt("rightboundary", {6, 56, 5, 12}, [blue](QPainter& p, QRect r) {
        p.setPen(Qt::NoPen);
        p.setBrush(blue.darker(115));
        p.drawPolygon(QPolygonF(
            {QPointF(0, 0), QPointF(r.width(), 0), QPointF(r.width(), r.height() / 2.0), QPointF(0, r.height())}));
    });
    a.placeAt("zoomleft", {20, 56, 5, 12}, [](QPainter& p, QRect r) {
        SkinArtist::panel(p, r, QColor(0xF7, 0xF8, 0xFA), QColor(0xD5, 0xDB, 0xE3), SkinArtist::shadow(), 1);
    });
    a.placeAt("zoomright", {26, 56, 5, 12}, [](QPainter& p, QRect r) {
        SkinArtist::panel(p, r, QColor(0xF7, 0xF8, 0xFA), QColor(0xD5, 0xDB, 0xE3), SkinArtist::shadow(), 1);
    });
    a.placeAt("zoommove", {40, 56, 60, 10}, [](QPainter& p, QRect r) {
        SkinArtist::panel(p, r, QColor(0xF7, 0xF8, 0xFA), QColor(0xD5, 0xDB, 0xE3), SkinArtist::shadow(), 3);
    });
    // The three diamond markers sit in one row at y 80, at x 0, 8 and 16.
    for (auto [name, x, colour] :
         {std::tuple{"marker", 0, blue}, std::tuple{"marker.active", 8, QColor(0xE3, 0x8B, 0x2C)},
          std::tuple{"marker.fixed", 16, QColor(0x8E, 0x9B, 0xAE)}})
        a.placeAt(name, {x, 80, 7, 7}, [colour](QPainter& p, QRect r) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawPolygon(QPolygonF({QPointF(r.width() / 2.0, 0), QPointF(r.width(), r.height() / 2.0),
                                     QPointF(r.width() / 2.0, r.height()), QPointF(0, r.height() / 2.0)}));
        });
}

// The rectangles are read back from the trim atlas. The points and client rects are relative to
// each part and must match the fixed sizes drawTrim uses. For example, the 120-wide scale with LT
// x 4 and RT x 116 leaves 4-pixel ends.
std::unique_ptr<TNCTMultyTrimSkinData> multyTrim(const SkinAtlas& a)
{
    auto d = std::make_unique<TNCTMultyTrimSkinData>("ZEZMultyTrim");
    d->PictureIndex = kTrim;
    d->SkinRect = a["scale"];
    d->LTPoint = {4, 0};
    d->RTPoint = {116, 0};
    d->LBPoint = {4, 12};
    d->RBPoint = {116, 12};
    d->ClRect = {4, 0, 116, 12};
    d->TrackArea = {0, 2, 120, 10};
    d->ButtonRect = a["thumb"];
    d->ActiveButtonRect = a["thumb.active"];
    d->ButtonTransparent = true;
    // The key colour is the trim canvas background, so the area around the thumbs can be keyed
    // out.
    d->ButtonTransparentColor = kMagenta;
    d->SmallButtonRect = a["smallthumb"];
    d->ActiveSmallButtonRect = a["smallthumb.active"];
    d->YForThumb = 4;
    d->ResizeBorderRect = a["hoverline"];
    d->SelectionRect = a["fade"];
    // Both 99×8 parts, body and fade, use the same inset of 1 on each side: {1, 1, 98, 7}.
    d->ClSelRect = {1, 1, 98, 7};
    d->LTSelPoint = {1, 1};
    d->RTSelPoint = {97, 1};
    d->LBSelPoint = {1, 6};
    d->RBSelPoint = {97, 6};
    d->FadeRect = a["body"];
    d->ClFadeRect = {1, 1, 98, 7};
    d->LTFadePoint = {1, 1};
    d->RTFadePoint = {97, 1};
    d->LBFadePoint = {1, 6};
    d->RBFadePoint = {97, 6};
    d->LeftBoundaryRect = a["leftboundary"];
    d->RightBoundaryRect = a["rightboundary"];
    d->ZoomRectLeft = a["zoomleft"];
    d->ZoomRectRight = a["zoomright"];
    d->YForChangeZoomArea = 6;
    d->ZoomMoveRect = a["zoommove"];
    // Inset inside the 60×10 zoommove part: 4 pixels at each end and 1 at top and bottom.
    d->ClZMRect = {4, 1, 56, 9};
    d->LTZMPoint = {4, 1};
    d->RTZMPoint = {56, 1};
    d->LBZMPoint = {4, 9};
    d->RBZMPoint = {56, 9};
    d->MarkerRect = a["marker"];
    d->ActiveMarkerRect = a["marker.active"];
    d->FixedMarkerRect = a["marker.fixed"];
    d->YForMarker = 6;
    d->TriangleColor = colorOf(SkinArtist::accentLight().lighter(115));
    d->TriangleBorderColor = colorOf(SkinArtist::accent());
    d->TransparentColor = kMagenta;
    d->YBetweenScale = 2;
    return d;
}

// Sets the picture, the skin rect and the corner points and client rect inset by margin. For
// sel.normal (40×16) with margin 3 this gives RT (37,3), LB (3,13) and ClRect {3,3,37,13}.
template <class T>
void setPartBase(T& d, const Rect& rect, int margin)
{
    d.PictureIndex = kParts;
    d.SkinRect = rect;
    d.LTPoint = {margin, margin};
    d.RTPoint = {rect.width() - margin, margin};
    d.LBPoint = {margin, rect.height() - margin};
    d.RBPoint = {rect.width() - margin, rect.height() - margin};
    d.ClRect = shrink(rect, margin);
}

// Four descriptors share these fields, so setSelection fills them from the sel parts with a
// 3-pixel margin.
template <class T>
void setSelection(T& d, const SkinAtlas& a)
{
    setPartBase(d, a["sel.normal"], 3);
    d.ActivedRect = a["sel.active"];
    d.DisabledRect = a["sel.disabled"];
    d.FadeColor = colorOf(SkinArtist::accentLight());
    d.SelectFadeColor = colorOf(SkinArtist::accent());
    d.DisabledFadeColor = colorOf(QColor(0xC3, 0xC9, 0xD2));
}

// Looks are pushed in the order main adds them to the control list.
std::vector<std::unique_ptr<TspDataSkinControl>> ownLooks(const SkinAtlas& a)
{
    std::vector<std::unique_ptr<TspDataSkinControl>> looks;
    auto selection = std::make_unique<TQorvelSelectionSkinData>("QorvelSelection");
    setSelection(*selection, a);
    looks.push_back(std::move(selection));

    auto audio = std::make_unique<TQorvelAudioSelectionSkinData>("QorvelAudioSelection");
    setSelection(*audio, a);
    // The audio parts are 40×24, so this client rect is a 3-pixel inset on every side. All three
    // forms share it.
    const Rect client{3, 3, 37, 21};
    // The comma operator chains several assignments in one statement; each field is set in turn.
    audio->LeftOpenRect = a["aud.lo.normal"], audio->LeftOpenClientRect = client,
    audio->LeftOpenSelectedRect = a["aud.lo.active"], audio->LeftOpenDisabledRect = a["aud.lo.disabled"];
    audio->ClosedRect = a["aud.c.normal"], audio->ClosedClientRect = client,
    audio->ClosedSelectedRect = a["aud.c.active"], audio->ClosedDisabledRect = a["aud.c.disabled"];
    audio->RightOpenRect = a["aud.ro.normal"], audio->RightOpenClientRect = client,
    audio->RightOpenSelectedRect = a["aud.ro.active"], audio->RightOpenDisabledRect = a["aud.ro.disabled"];
    // The same point goes to the left-open, closed and right-open forms alike.
    for (auto* set : {&audio->LTLOPoint, &audio->LTCPoint, &audio->LTROPoint}) *set = {3, 3};
    for (auto* set : {&audio->RTLOPoint, &audio->RTCPoint, &audio->RTROPoint}) *set = {37, 3};
    for (auto* set : {&audio->LBLOPoint, &audio->LBCPoint, &audio->LBROPoint}) *set = {3, 21};
    for (auto* set : {&audio->RBLOPoint, &audio->RBCPoint, &audio->RBROPoint}) *set = {37, 21};
    audio->WaveColor = colorOf(QColor(0x1E, 0x4F, 0x8A));
    looks.push_back(std::move(audio));

    auto group = std::make_unique<TQorvelGroupLineSkinData>("QorvelGroupLine");
    setSelection(*group, a);
    group->HeaderRect = a["header.normal"], group->HeaderSelectedRect = a["header.active"],
    group->HeaderDisabledRect = a["header.disabled"];
    group->OpenHeaderRect = a["openheader.normal"], group->OpenHeaderSelectedRect = a["openheader.active"],
    group->OpenHeaderDisabledRect = a["openheader.disabled"];
    group->DrawOffset = 2;
    looks.push_back(std::move(group));

    auto line = std::make_unique<TQorvelLineSkinData>("QorvelLine");
    setSelection(*line, a);
    line->HeaderRect = a["header.normal"], line->HeaderClientRect = {3, 2, 37, 12},
    line->HeaderSelectedRect = a["header.active"], line->HeaderDisabledRect = a["header.disabled"];
    line->LTHPoint = {3, 2}, line->RTHPoint = {37, 2}, line->LBHPoint = {3, 12}, line->RBHPoint = {37, 12};
    line->LeftLineRect = a["leftline.normal"], line->LLLTPoint = {0, 3}, line->LLRBPoint = {6, 13};
    line->DisLeftLineRect = a["leftline.disabled"], line->SelLeftLineRect = a["leftline.active"];
    line->RightLineRect = a["rightline.normal"], line->RLLTPoint = {0, 3}, line->RLRBPoint = {6, 13};
    line->DisRightLineRect = a["rightline.disabled"], line->SelRightLineRect = a["rightline.active"];
    line->TopSelectionOffset = 2, line->BottomSelectionOffset = 2, line->DrawOffset = 1;
    looks.push_back(std::move(line));

    auto scale = std::make_unique<TQorvelScaleSliderSkinData>("QorvelScaleSlider");
    // setPartBase is used only for its picture index and the points from the 40×10 area with
    // margin 0: RT (40,0), LB (0,10), RB (40,10). SkinRect is then emptied.
    setPartBase(*scale, a["scale.area"], 0);
    scale->SkinRect = {};
    scale->SelectAreaRect = a["scale.area"], scale->ClSARect = {2, 2, 38, 8};
    scale->LTSAPoint = {2, 2}, scale->RTSAPoint = {38, 2}, scale->LBSAPoint = {2, 8}, scale->RBSAPoint = {38, 8};
    scale->CursorRect = a["scale.cursor"], scale->MoveCursorRect = a["scale.movecursor"];
    scale->MarkerRect = a["scale.marker"], scale->ActivedMarkerRect = a["scale.activemarker"],
    scale->FixedMarkerRect = a["scale.fixedmarker"];
    scale->TransparentColor = kMagenta;
    looks.push_back(std::move(scale));
    return looks;
}

std::vector<std::unique_ptr<TspDataSkinControl>> moreOwnLooks(const SkinAtlas& a)
{
    std::vector<std::unique_ptr<TspDataSkinControl>> looks;
    auto board = std::make_unique<TNCTStoryBoardSkinData>("StoryBoard");
    // "board.frame." with its trailing dot is the normal-state frame drawn by drawOwnParts.
    setPartBase(*board, a["board.frame."], 4);
    board->EmptyTransImage = a["board.emptytrans"];
    // Each row ties a rectangle field and its two corner-point fields to a part name and fixed
    // point values. The loop below fills all twelve.
    struct Row {
        Rect* rect;
        Point *lt, *rb;
        const char* part;
        Point ltv, rbv;
    };
    // The points are insets inside each part: 4 for the 60×48 frame, 3 for the 16×48 transition
    // and 2 for the 60×14 caption.
    const Row rows[] = {
        {&board->FrameRect, &board->FrameLTPoint, &board->FrameRBPoint, "board.frame.", {4, 4}, {56, 44}},
        {&board->TransRect, &board->TransLTPoint, &board->TransRBPoint, "board.trans.", {3, 3}, {13, 45}},
        {&board->CaptionRect, &board->CaptionLTPoint, &board->CaptionRBPoint, "board.caption.", {2, 2}, {58, 12}},
        {&board->ActFrameRect, &board->ActFrameLTPoint, &board->ActFrameRBPoint, "board.frame.act", {4, 4}, {56, 44}},
        {&board->ActTransRect, &board->ActTransLTPoint, &board->ActTransRBPoint, "board.trans.act", {3, 3}, {13, 45}},
        {&board->ActCaptionRect,
         &board->ActCaptionLTPoint,
         &board->ActCaptionRBPoint,
         "board.caption.act",
         {2, 2},
         {58, 12}},
        {&board->SelFrameRect, &board->SelFrameLTPoint, &board->SelFrameRBPoint, "board.frame.sel", {4, 4}, {56, 44}},
        {&board->SelTransRect, &board->SelTransLTPoint, &board->SelTransRBPoint, "board.trans.sel", {3, 3}, {13, 45}},
        {&board->SelCaptionRect,
         &board->SelCaptionLTPoint,
         &board->SelCaptionRBPoint,
         "board.caption.sel",
         {2, 2},
         {58, 12}},
        {&board->DisFrameRect, &board->DisFrameLTPoint, &board->DisFrameRBPoint, "board.frame.dis", {4, 4}, {56, 44}},
        {&board->DisTransRect, &board->DisTransLTPoint, &board->DisTransRBPoint, "board.trans.dis", {3, 3}, {13, 45}},
        {&board->DisCaptionRect,
         &board->DisCaptionLTPoint,
         &board->DisCaptionRBPoint,
         "board.caption.dis",
         {2, 2},
         {58, 12}},
    };
    // Looking up a name that was never placed throws here.
    for (const auto& row : rows) *row.rect = a[row.part], *row.lt = row.ltv, *row.rb = row.rbv;
    board->TextFontName = board->CaptionFontName = "DejaVu Sans";
    board->TextFontHeight = board->CaptionFontHeight = 11;
    board->TextFontColor = colorOf(SkinArtist::text());
    board->CaptionFontColor = colorOf(SkinArtist::text());
    board->CaptionFontStyle = fsBold;
    board->TransparentColor = kMagenta;
    looks.push_back(std::move(board));

    // The timeline and envelope looks carry colours only, with no picture parts.
    auto timeline = std::make_unique<TQorvelTimelineSkinData>("QorvelTimeline");
    timeline->CursorColor = colorOf(QColor(0xD0, 0x4A, 0x3A));
    timeline->MoveCursorColor = colorOf(QColor(0xE3, 0x8B, 0x2C));
    timeline->FullLineColor = colorOf(SkinArtist::border());
    timeline->MarkerColor = colorOf(SkinArtist::accent());
    timeline->ActivedMarkerColor = colorOf(QColor(0xE3, 0x8B, 0x2C));
    timeline->FixedMarkerColor = colorOf(SkinArtist::shadow());
    timeline->MoveRectColor = colorOf(SkinArtist::accentLight());
    looks.push_back(std::move(timeline));
    return looks;
}

std::unique_ptr<TspDataSkinControl> envelope()
{
    auto d = std::make_unique<TQorvelEnvelopeSkinData>("QorvelEnvelope");
    d->LineColor = colorOf(SkinArtist::accent());
    d->DisabledLineColor = colorOf(QColor(0xC3, 0xC9, 0xD2));
    d->SelectedLineColor = colorOf(QColor(0xE3, 0x8B, 0x2C));
    d->PointColor = colorOf(SkinArtist::accent().darker(120));
    d->DisabledPointColor = colorOf(SkinArtist::disabledText());
    d->SelectedPointColor = colorOf(QColor(0xD0, 0x4A, 0x3A));
    return d;
}

// The points use the same 2-pixel inset inside the 40×10 areas as the first scale slider. The
// small and move cursors add their own y offsets.
std::unique_ptr<TspDataSkinControl> scaleSlider3(const SkinAtlas& a)
{
    auto d = std::make_unique<TQorvelScaleSliderSkinData3>("QorvelScaleSlider3");
    d->PictureIndex = kParts;
    d->SelectAreaRect = a["scale.area"], d->ClSARect = {2, 2, 38, 8};
    d->LTSAPoint = {2, 2}, d->RTSAPoint = {38, 2}, d->LBSAPoint = {2, 8}, d->RBSAPoint = {38, 8};
    d->CursorRect = a["scale.cursor"], d->SmallCursorRect = a["scale.smallcursor"], d->YForSmallCursor = 3;
    d->BigSelectAreaRect = a["scale.bigarea"], d->ClBSRect = {2, 2, 38, 8};
    d->LTBSPoint = {2, 2}, d->RTBSPoint = {38, 2}, d->LBBSPoint = {2, 8}, d->RBBSPoint = {38, 8};
    d->CriticalSelectAreaRect = a["scale.criticalarea"], d->ClCSRect = {2, 2, 38, 8};
    d->LTCSPoint = {2, 2}, d->RTCSPoint = {38, 2}, d->LBCSPoint = {2, 8}, d->RBCSPoint = {38, 8};
    d->CriticalLabelRect = a["scale.criticallabel"];
    d->MoveCursorRect = a["scale.movecursor"], d->SmallMoveCursorRect = a["scale.smallmovecursor"],
    d->YForMoveCursor = 3;
    d->MarkerRect = a["scale.marker"], d->ActivedMarkerRect = a["scale.activemarker"],
    d->FixedMarkerRect = a["scale.fixedmarker"];
    d->YForMarker = 10;
    d->TransparentColor = kMagenta;
    return d;
}

// The used, free and remaining bars each take left, middle and right pieces from the names
// drawOwnParts joins without a dot.
std::unique_ptr<TspDataSkinControl> diskInfo(const SkinAtlas& a)
{
    auto d = std::make_unique<TNCTDiskInfoSkinData>("ZEZDiscInfo");
    d->PictureIndex = kParts;
    d->FontName = "DejaVu Sans";
    d->FontColor = colorOf(SkinArtist::text());
    d->UsedLRect = a["disk.usedL"], d->UsedMRect = a["disk.usedM"], d->UsedRRect = a["disk.usedR"];
    d->FreeLRect = a["disk.freeL"], d->FreeMRect = a["disk.freeM"], d->FreeRRect = a["disk.freeR"];
    d->RemainingLRect = a["disk.remainingL"], d->RemainingMRect = a["disk.remainingM"],
    d->RemainingRRect = a["disk.remainingR"];
    d->LegendUsedRect = a["disk.legend.used"], d->LegendFreeRect = a["disk.legend.free"],
    d->LegendRemainingRect = a["disk.legend.remaining"];
    return d;
}

// The thickness t comes from the left part's width, 8 for "big" and 5 for "small". The side client
// areas run from y 2 to y 30 of the 32-long strips. Right and bottom copy the left and top client
// rects and points.
std::unique_ptr<TspDataSkinControl> relationTv(const SkinAtlas& a, const std::string& name, const std::string& size)
{
    auto d = std::make_unique<TNCTRelationTVSkinData>(name);
    d->PictureIndex = kParts;
    const Rect left = a["rtv." + size + ".left"], top = a["rtv." + size + ".top"];
    const int t = left.width();
    d->LeftRect = left, d->LeftClRect = {0, 2, t, 30}, d->LTLPoint = {0, 2}, d->RTLPoint = {t, 2},
    d->LBLPoint = {0, 30}, d->RBLPoint = {t, 30};
    d->TopRect = top, d->TopClRect = {2, 0, 30, t}, d->LTTPoint = {2, 0}, d->RTTPoint = {30, 0}, d->LBTPoint = {2, t},
    d->RBTPoint = {30, t};
    d->RightRect = a["rtv." + size + ".right"], d->RightClRect = d->LeftClRect;
    d->LTRPoint = d->LTLPoint, d->RTRPoint = d->RTLPoint, d->LBRPoint = d->LBLPoint, d->RBRPoint = d->RBLPoint;
    d->BottomRect = a["rtv." + size + ".bottom"], d->BottomClRect = d->TopClRect;
    d->LTBPoint = d->LTTPoint, d->RTBPoint = d->RTTPoint, d->LBBPoint = d->LBTPoint, d->RBBPoint = d->RBTPoint;
    d->FootRect = a["rtv." + size + ".foot"];
    d->TransparentColor = kMagenta;
    return d;
}

std::unique_ptr<TspDataSkinControl> thumbnails(const SkinAtlas& a)
{
    auto d = std::make_unique<TNCTThumbnailBrowserData>("ZEZThumbnailItems");
    d->PictureIndex = kParts;
    // Each part gets a 4-pixel inset on every side. A 48×14 text part gives lt (4,4) and rb
    // (44,10).
    const auto item = [&](const std::string& name, Rect& rect, Point& lt, Point& rb) {
        rect = a[name];
        lt = {4, 4};
        rb = {rect.width() - 4, rect.height() - 4};
    };
    item("thumb.PT.item.item", d->PTItemRect, d->PTLTIPoint, d->PTRBIPoint);
    item("thumb.PT.item.select", d->PTSelectItemRect, d->PTLTSIPoint, d->PTRBSIPoint);
    item("thumb.PT.item.active", d->PTActiveItemRect, d->PTLTSAPoint, d->PTRBSAPoint);
    item("thumb.PT.text.item", d->PTTextRect, d->PTLTTPoint, d->PTRBTPoint);
    item("thumb.PT.text.select", d->PTSelectTextRect, d->PTLTSTPoint, d->PTRBSTPoint);
    item("thumb.PT.text.active", d->PTActiveTextRect, d->PTLTATPoint, d->PTRBATPoint);
    item("thumb.PL.item.item", d->PLItemRect, d->PLLTIPoint, d->PLRBIPoint);
    item("thumb.PL.item.select", d->PLSelectItemRect, d->PLLTSIPoint, d->PLRBSIPoint);
    item("thumb.PL.item.active", d->PLActiveItemRect, d->PLLTSAPoint, d->PLRBSAPoint);
    item("thumb.PL.text.item", d->PLTextRect, d->PLLTTPoint, d->PLRBTPoint);
    item("thumb.PL.text.select", d->PLSelectTextRect, d->PLLTSTPoint, d->PLRBSTPoint);
    item("thumb.PL.text.active", d->PLActiveTextRect, d->PLLTATPoint, d->PLRBATPoint);
    item("thumb.PWI.item.item", d->PWIItemRect, d->PWILTIPoint, d->PWIRBIPoint);
    item("thumb.PWI.item.select", d->PWISelectItemRect, d->PWILTSIPoint, d->PWIRBSIPoint);
    item("thumb.PWI.item.active", d->PWIActiveItemRect, d->PWILTSAPoint, d->PWIRBSAPoint);
    d->PTFontName = d->PLFontName = d->PLFontName1 = "DejaVu Sans";
    d->PTFontHeight = d->PLFontHeight = 11;
    d->PLFontHeight1 = 10;
    d->PTFontColor = d->PLFontColor = colorOf(SkinArtist::text());
    d->PLFontColor1 = colorOf(SkinArtist::shadow());
    d->FirstTextInterval = 4;
    d->SecondTextInterval = 2;
    return d;
}

std::unique_ptr<TspDataSkinControl> diskInfoView(const SkinAtlas& a)
{
    auto d = std::make_unique<TNCTDiskInfoViewSkinData>("ZEZDiskInfoView");
    d->PictureIndex = kParts;
    d->FreeRect = a["diskview.free"];
    d->UsedRect = a["diskview.used"];
    return d;
}

// The skinning layer's own looks, by look name.
Look buttonLook(const SkinAtlas& a, const std::string& prefix, int margin)
{
    // The normal state is the skin rect. The other four states come from the same prefix with
    // their suffixes, so a prefix works only if drawButtons placed all five.
    Look look(kButtons, a[prefix + ".normal"], margin);
    look.rect("activeskinrect", a[prefix + ".hover"]).rect("downskinrect", a[prefix + ".pressed"]);
    look.rect("disabledskinrect", a[prefix + ".disabled"]).rect("focusedskinrect", a[prefix + ".focused"]);
    look.font(SkinArtist::text())
        .color("activefontcolor", SkinArtist::text())
        .color("disabledfontcolor", SkinArtist::disabledText());
    return look;
}

Look fieldLook(const SkinAtlas& a)
{
    // Margin 3 sets the corner points and client rect inside the 24×24 edit part.
    Look look(kFields, a["edit.normal"], 3);
    look.rect("activeskinrect", a["edit.focused"]).rect("disabledskinrect", a["edit.disabled"]);
    look.font(SkinArtist::text())
        .color("disabledfontcolor", SkinArtist::disabledText())
        .color("bgcolor", SkinArtist::base());
    return look;
}

Look comboLook(const SkinAtlas& a)
{
    // Starts from the field look's entries and appends the drop-down button rects after them.
    Look look = fieldLook(a);
    look.rect("buttonrect", a["combo.normal"]).rect("activebuttonrect", a["combo.hover"]);
    look.rect("downbuttonrect", a["combo.pressed"]).rect("disabledbuttonrect", a["combo.disabled"]);
    return look;
}

Look spinLook(const SkinAtlas& a)
{
    // The spin look takes up and down buttons in normal, hover and disabled states; the pressed
    // parts drawn for them are not used here.
    Look look = fieldLook(a);
    look.rect("upbuttonrect", a["spinup.normal"])
        .rect("activeupbuttonrect", a["spinup.hover"])
        .rect("disabledupbuttonrect", a["spinup.disabled"]);
    look.rect("downbuttonrect", a["spindown.normal"])
        .rect("activedownbuttonrect", a["spindown.hover"])
        .rect("disableddownbuttonrect", a["spindown.disabled"]);
    return look;
}

Look checkLook(const SkinAtlas& a, const std::string& kind)
{
    // The unchecked normal part is the skin rect with margin 0. The loop writes keys such as
    // "checkimagerect", "activeuncheckimagerect" and "disabledcheckimagerect".
    Look look(kChecks, a[kind + ".uncheck"], 0);
    for (auto state : {"", "active", "disabled"})
        look.rect(std::string(state) + "checkimagerect", a[kind + "." + state + "check"])
            .rect(std::string(state) + "uncheckimagerect", a[kind + "." + state + "uncheck"]);
    look.font(SkinArtist::text()).color("disabledfontcolor", SkinArtist::disabledText());
    return look;
}

Look scrollLook(const SkinAtlas& a, bool vertical)
{
    const std::string axis = vertical ? "vscroll" : "hscroll";
    // The margin is 2 inside the track. The vertical look uses the up and down arrows, the
    // horizontal look left and right.
    Look look(kBars, a[axis + ".track"], 2);
    look.rect("thumbrect", a[axis + ".thumb.normal"]).rect("activethumbrect", a[axis + ".thumb.hover"]);
    const std::string up = vertical ? "up" : "left", down = vertical ? "down" : "right";
    look.rect("upbuttonrect", a["scroll." + up + ".normal"]).rect("activeupbuttonrect", a["scroll." + up + ".hover"]);
    look.rect("downbuttonrect", a["scroll." + down + ".normal"])
        .rect("activedownbuttonrect", a["scroll." + down + ".hover"]);
    look.add("vertical", vertical ? "1" : "0");
    return look;
}

Look gaugeLook(const SkinAtlas& a, bool vertical)
{
    const std::string prefix = vertical ? "vgauge" : "gauge";
    Look look(kBars, a[prefix + ".frame"], 3);
    look.rect("progressrect", a[prefix + ".fill"]).add("vertical", vertical ? "1" : "0").font(SkinArtist::text());
    return look;
}

Look trackLook(const SkinAtlas& a, bool vertical)
{
    const std::string track = vertical ? "vtrack" : "htrack", thumb = vertical ? "vthumb" : "hthumb";
    const Rect rect = a[track];
    // The normal, active and disabled skin rects all use the one track part.
    Look look(kBars, rect, 4);
    look.rect("activeskinrect", rect).rect("disableSkinRect", rect);
    // The track area is inset 4 along the track's length. The 18×48 vertical track gives {0, 4,
    // 18, 44}; the 48×18 horizontal one gives {4, 0, 44, 18}.
    look.rect("trackarea",
              vertical ? Rect{0, 4, rect.width(), rect.height() - 4} : Rect{4, 0, rect.width() - 4, rect.height()});
    look.rect("buttonrect", a[thumb + ".normal"])
        .rect("activebuttonrect", a[thumb + ".hover"])
        .rect("disablebuttonrect", a[thumb + ".disabled"]);
    // The transparent-colour key is written even though buttontransparent is 0.
    look.add("vertical", vertical ? "1" : "0")
        .add("buttontransparent", "0")
        .add("buttontransparentcolor", std::to_string(kMagenta));
    return look;
}

Look panelLook(const SkinAtlas& a, const std::string& part, int margin)
{
    Look look(kPanels, a[part], margin);
    look.font(SkinArtist::text());
    return look;
}

Look tabLook(const SkinAtlas& a)
{
    Look look(kPanels, a["tab.pane"], 4);
    look.rect("tabrect", a["tab.normal"]).rect("activetabrect", a["tab.active"]).rect("mouseintabrect", a["tab.hover"]);
    look.font(SkinArtist::text()).color("activefontcolor", SkinArtist::text());
    return look;
}

Look menuButtonLook(const SkinAtlas& a)
{
    Look look = buttonLook(a, "tool", 3);
    look.rect("trackbuttonrect", a["menuarrow"]);
    return look;
}

Look labelLook()
{
    // Starts from a look with no picture, so a label has only font and colour entries.
    Look look = Look::none();
    look.font(SkinArtist::text()).color("disabledfontcolor", SkinArtist::disabledText());
    return look;
}

Look regulatorLook(const SkinAtlas& a)
{
    // Margin 0 over the 128×16 strip; framescount must match the eight cells drawBars paints.
    Look look(kBars, a["volume.frames"], 0);
    look.add("framescount", "8").add("vertical", "0");
    return look;
}

void addColours(IniText& file)
{
    // Each entry becomes an integer key in the SKINCOLORS section, holding colorOf's packed value.
    const std::pair<const char*, QColor> colours[] = {
        {"cBtnFace", SkinArtist::face()},        {"cBtnText", SkinArtist::text()},
        {"cWindow", SkinArtist::base()},         {"cWindowText", SkinArtist::text()},
        {"cForm", SkinArtist::window()},         {"cHighLight", SkinArtist::accent()},
        {"cHighLightText", SkinArtist::light()}, {"cBtnShadow", SkinArtist::shadow()},
        {"cBtnHighLight", SkinArtist::light()},  {"cGrayText", SkinArtist::disabledText()},
        {"cBorder", SkinArtist::border()},       {"cToolTip", QColor(0xFF, 0xFB, 0xE6)},
    };
    for (const auto& [name, colour] : colours) writeInteger(file, "SKINCOLORS", name, colorOf(colour));
}

}  // namespace

// Takes exactly one argument, the output folder. It draws and saves the seven pictures, then
// builds the control list and writes it out as skin.ini.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: skingen <folder for skin.ini and its pictures>\n");
        return 2;
    }
    // Set before the QGuiApplication is built so the program can draw without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::filesystem::path folder = argv[1];
    // This overload of create_directories throws on failure rather than returning an error code.
    std::filesystem::create_directories(folder);

    // The drawing order in each function fixes where every part lands, because place() packs parts
    // in call order.
    Pictures pictures;
    drawButtons(pictures.buttons);
    drawChecks(pictures.checks);
    drawFields(pictures.fields);
    drawBars(pictures.bars);
    drawPanels(pictures.panels);
    drawOwnParts(pictures.parts);
    drawTrim(pictures.trim);
    const SkinAtlas* atlases[] = {&pictures.buttons, &pictures.checks, &pictures.fields, &pictures.bars,
                                  &pictures.panels,  &pictures.parts,  &pictures.trim};
    // Index i must match both kPictureFiles and the picture indices the descriptors use.
    for (int i = 0; i < 7; ++i) {
        const auto path = folder / kPictureFiles[i];
        if (!atlases[i]->image().save(QString::fromStdString(path.string()), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }

    // The base text holds the skin's name and version, the picture list and the colours. It is
    // loaded first so the control list is built against the folder that holds the pictures.
    IniText base;
    base.writeString("VERSION", "skinname", "Cliprunner");
    base.writeString("VERSION", "skinversion", "1");
    writeInteger(base, "PICTURES", "count", 7);
    // The keys are "0" to "6", the same indices kButtons to kTrim give.
    for (int i = 0; i < 7; ++i) base.writeString("PICTURES", std::to_string(i), kPictureFiles[i]);
    addColours(base);

    TspSkinData skin(SkinControls::Instance());
    skin.LoadFromText(base.toText(), folder);
    const SkinAtlas& b = pictures.buttons;
    // Builds a kept control of the given name and type from a look's entries and appends it to the
    // skin's control list.
    const auto kept = [&](const std::string& name, const std::string& type, const Look& look) {
        skin.AddCtrl(look.make(name, type));
    };
    // These 63 calls fill list positions 0 to 62 in order, so the positions noted further down
    // follow from them. Adding, removing or moving one shifts every later look.
    kept("button", "button", buttonLook(b, "button", 4));
    kept("toolpanel", "panel", panelLook(pictures.panels, "toolpanel", 2));
    kept("toolbutton", "button", buttonLook(b, "tool", 3));
    kept("checkbox", "checkradio", checkLook(pictures.checks, "checkbox"));
    kept("gauge", "gauge", gaugeLook(pictures.bars, false));
    kept("vgauge", "gauge", gaugeLook(pictures.bars, true));
    kept("radiobox", "checkradio", checkLook(pictures.checks, "radio"));
    kept("panel", "panel", panelLook(pictures.panels, "panel", 2));
    kept("label", "label", labelLook());
    kept("trackbar", "trackbar", trackLook(pictures.bars, true));
    kept("htrackbar", "trackbar", trackLook(pictures.bars, false));
    kept("grid", "grid", fieldLook(pictures.fields));
    kept("tab", "tab", tabLook(pictures.panels));
    kept("edit", "edit", fieldLook(pictures.fields));
    kept("memo", "memo", fieldLook(pictures.fields));
    kept("hscrollbar", "scrollbar", scrollLook(pictures.bars, false));
    kept("vscrollbar", "scrollbar", scrollLook(pictures.bars, true));
    kept("listbox", "listbox", fieldLook(pictures.fields));
    kept("combobox", "combobox", comboLook(pictures.fields));
    kept("checklistbox", "checklistbox", fieldLook(pictures.fields));
    kept("spinedit", "spinedit", spinLook(pictures.fields));
    kept("groupbox", "panel", panelLook(pictures.panels, "groupbox", 5));
    kept("stdlabel", "stdlabel", labelLook());
    kept("statuspanel", "label", panelLook(pictures.panels, "statuspanel", 3));
    kept("statusbar", "panel", panelLook(pictures.panels, "statusbar", 2));
    kept("buttonedit", "edit", comboLook(pictures.fields));
    kept("vupdown", "updown", spinLook(pictures.fields));
    kept("hupdown", "updown", scrollLook(pictures.bars, false));
    kept("captionlistbox", "listbox", fieldLook(pictures.fields));
    kept("captionchecklistbox", "checklistbox", fieldLook(pictures.fields));
    kept("captioncombobox", "combobox", comboLook(pictures.fields));
    kept("controlbar", "controlbar", panelLook(pictures.panels, "controlbar", 2));
    kept("mainmenubar", "mainmenubar", panelLook(pictures.panels, "menubar", 2));
    kept("vsplitter", "splitter", panelLook(pictures.panels, "vsplitter", 0));
    kept("hsplitter", "splitter", panelLook(pictures.panels, "hsplitter", 0));
    kept("resizebutton", "button", buttonLook(b, "header", 3));
    kept("bothhscrollbar", "scrollbar", scrollLook(pictures.bars, false));
    kept("bigtoolpanel", "panel", panelLook(pictures.panels, "toolpanel", 2));
    kept("bigtoolbutton", "button", buttonLook(b, "tool", 3));
    kept("toolmenubutton", "menubutton", menuButtonLook(b));
    kept("toolmenutrackbutton", "menubutton", menuButtonLook(b));
    kept("bigtoolmenubutton", "menubutton", menuButtonLook(b));
    kept("bigtoolmenutrackbutton", "menubutton", menuButtonLook(b));
    kept("scrollbox", "scrollbox", panelLook(pictures.panels, "panel", 2));
    kept("listview", "listview", fieldLook(pictures.fields));
    kept("treeview", "treeview", fieldLook(pictures.fields));
    kept("statusgauge", "gauge", gaugeLook(pictures.bars, false));
    kept("richedit", "richedit", fieldLook(pictures.fields));
    kept("expanel", "expanel", panelLook(pictures.panels, "expanel.caption", 4));
    kept("slider", "slider", trackLook(pictures.bars, false));
    kept("bevel", "bevel", panelLook(pictures.panels, "bevel", 0));
    kept("statusedit", "edit", fieldLook(pictures.fields));
    kept("statusbuttonedit", "edit", comboLook(pictures.fields));
    kept("statusspinedit", "spinedit", spinLook(pictures.fields));
    kept("statuscombobox", "combobox", comboLook(pictures.fields));
    kept("toolspinedit", "spinedit", spinLook(pictures.fields));
    kept("toolcombobox", "combobox", comboLook(pictures.fields));
    kept("tooledit", "edit", fieldLook(pictures.fields));
    kept("toolbuttonedit", "edit", comboLook(pictures.fields));
    kept("resizetoolpanel", "panel", panelLook(pictures.panels, "toolpanel", 2));
    kept("resizetoolbutton", "button", buttonLook(b, "tool", 3));
    kept("htracktoolbutton", "button", buttonLook(b, "tool", 3));
    kept("vtracktoolbutton", "button", buttonLook(b, "tool", 3));

    for (auto& look : ownLooks(pictures.parts)) skin.AddCtrl(std::move(look));  // 63 to 67
    skin.AddCtrl(multyTrim(pictures.trim));                                     // 68
    // Both looks are built together, but the volume bar must sit between them in the list, so they
    // are added one at a time.
    auto more = moreOwnLooks(pictures.parts);                                   // 69 and 71
    skin.AddCtrl(std::move(more[0]));
    kept("QorvelVolBar", "trackbar", trackLook(pictures.bars, false));  // 70
    skin.AddCtrl(std::move(more[1]));
    kept("groupbox2", "panel", panelLook(pictures.panels, "groupbox2", 2));
    kept("volume_ac", "frameregulator", regulatorLook(pictures.bars));
    kept("volume_player", "frameregulator", regulatorLook(pictures.bars));
    skin.AddCtrl(envelope());
    skin.AddCtrl(scaleSlider3(pictures.parts));
    skin.AddCtrl(diskInfo(pictures.parts));
    skin.AddCtrl(relationTv(pictures.parts, "ZEZRelationTV_big", "big"));
    skin.AddCtrl(relationTv(pictures.parts, "ZEZRelationTV", "small"));
    kept("blue_toolbutton", "button", buttonLook(b, "blue", 4));
    skin.AddCtrl(thumbnails(pictures.parts));
    skin.AddCtrl(diskInfoView(pictures.parts));

    IniText out;
    // The file is written from the control list, so its order and keys are exactly those added
    // above.
    skin.SaveToCustomIniFile(out);
    if (!out.saveToFile(folder / "skin.ini")) {
        std::fprintf(stderr, "cannot write %s\n", (folder / "skin.ini").c_str());
        return 1;
    }
    std::printf("%zu looks, 7 pictures written to %s\n", skin.CtrlList().size(), folder.c_str());
    // The calls above add 83 looks: 63 kept ones, then 20 more. The exit code is 0 only if the
    // list holds exactly that many after skin.ini is written.
    return skin.CtrlList().size() == 83 ? 0 : 1;
}
