/*
 * Implements SkinStyle, a QProxyStyle over Fusion that paints standard widgets from the skin's
 * looks. Each draw override maps a Qt element to a look name, and the widget state to a picture
 * key. It then calls drawPart, which finds the look through skin_, cuts the source rectangle out
 * of the look's picture and hands it to SkinPainter::DrawStretched with corner margins. Whenever
 * drawPart returns false, the override falls through to the Fusion base, so a skin may leave out
 * any look or key. pixelMetric sizes indicators, slider handles and scroll bars from the same
 * picture rectangles. standardPalette and polish fill the palette from the skin's named colours
 * and turn on hover so hover keys can show.
 */
#include "platform/skin/SkinStyle.h"

#include "platform/skin/SkinPainter.h"
#include "platform/skin/TspDataSkinKeptControl.h"
#include "platform/skin/TspSkinData.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeView>

namespace qorvel::skin {

namespace {

// The state part of a look: disabled, pressed, hovered, focused or normal, in that order.
const char* stateKey(QStyle::State state, bool pressed)
{
    // A key the look lacks is not resolved here; drawPart then uses its fallback key, which is
    // "skinrect" unless the caller passes another.
    if (!(state & QStyle::State_Enabled)) return "disabledskinrect";
    if (pressed) return "downskinrect";
    if (state & QStyle::State_MouseOver) return "activeskinrect";
    if (state & QStyle::State_HasFocus) return "focusedskinrect";
    return "skinrect";
}

// Tree views and text edits are scroll areas too, so they are tested before QAbstractScrollArea,
// which catches lists, tables and other scroll areas; nullptr sends PE_Frame to the "panel" look.
const char* frameLookOf(const QWidget* widget)
{
    if (qobject_cast<const QTreeView*>(widget)) return "treeview";
    if (qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget)) return "memo";
    if (qobject_cast<const QAbstractScrollArea*>(widget)) return "listview";
    return nullptr;
}

}  // namespace

// QProxyStyle takes ownership of the created Fusion style, and every element this class does not
// paint is forwarded to it.
SkinStyle::SkinStyle(const TspSkinData& skin)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), skin_(skin)
{
}

// Looks are found by name on every call, with no caching; a null result means the skin has no
// control of that name and type.
const TspDataSkinKeptControl* SkinStyle::look(const char* name) const
{
    return skin_.FindCtrl<TspDataSkinKeptControl>(name);
}

// An empty or absent rectangle gives a default QSize, which is invalid, so pixelMetric's isValid
// test sends that metric back to Fusion.
QSize SkinStyle::partSize(const char* lookName, const char* key) const
{
    const auto* l = look(lookName);
    if (!l) return {};
    const Rect r = l->ReadRect(key);
    return r.isEmpty() ? QSize() : QSize(r.width(), r.height());
}

bool SkinStyle::drawPart(QPainter* painter, const QRect& target, const char* lookName, const char* key,
                         const char* fallbackKey) const
{
    const auto* l = look(lookName);
    if (!l || target.isEmpty()) return false;
    const QImage& picture = skin_.Picture(l->PictureIndex);
    if (picture.isNull()) return false;
    // The normal picture is the look's own SkinRect field, while every other state is read by key.
    Rect source = std::string_view(key) == "skinrect" ? l->SkinRect : l->ReadRect(key);
    // A null fallbackKey means no fallback at all, which the progress bar relies on so a missing
    // "progressrect" is not replaced by the groove picture.
    if (source.isEmpty() && fallbackKey)
        source = std::string_view(fallbackKey) == "skinrect" ? l->SkinRect : l->ReadRect(fallbackKey);
    if (source.isEmpty()) return false;
    // Corner sizes come from the look's corner points, cut down to what the part can hold.
    const int w = l->SkinRect.width(), h = l->SkinRect.height();
    // Example: SkinRect 40x20, LTPoint (4,3), RBPoint (36,17) gives margins left 4, top 3, right
    // 40-36=4, bottom 20-17=3; max(0, …) keeps a corner point lying outside the rectangle from
    // giving a negative margin.
    QMargins margins(l->LTPoint.x, l->LTPoint.y, std::max(0, w - l->RBPoint.x), std::max(0, h - l->RBPoint.y));
    // Each margin is capped at half the source size so opposite corners never overlap; with a
    // 6-pixel-wide arrow picture, left and right both drop from 4 to 3.
    margins.setLeft(std::min(margins.left(), source.width() / 2));
    margins.setRight(std::min(margins.right(), source.width() / 2));
    margins.setTop(std::min(margins.top(), source.height() / 2));
    margins.setBottom(std::min(margins.bottom(), source.height() / 2));
    SkinPainter::DrawStretched(*painter, target, picture, source, margins);
    return true;
}

// Starts from Fusion's palette and overrides only the roles whose colour the skin defines.
QPalette SkinStyle::standardPalette() const
{
    QPalette palette = QProxyStyle::standardPalette();
    const auto set = [&](QPalette::ColorRole role, const char* name) {
        // Passed as the fallback: a result equal to it is taken as "not set", and that role keeps
        // Fusion's colour.
        const SkinColor missing = static_cast<SkinColor>(0x7FFFFFFF);
        const SkinColor c = skin_.GetSkinColor(name, missing);
        if (c != missing) palette.setColor(role, toQColor(c));
    };
    set(QPalette::Window, "cForm");
    set(QPalette::WindowText, "cWindowText");
    set(QPalette::Base, "cWindow");
    set(QPalette::AlternateBase, "cBtnFace");
    set(QPalette::Text, "cWindowText");
    set(QPalette::Button, "cBtnFace");
    set(QPalette::ButtonText, "cBtnText");
    set(QPalette::Highlight, "cHighLight");
    set(QPalette::HighlightedText, "cHighLightText");
    set(QPalette::Light, "cBtnHighLight");
    set(QPalette::Dark, "cBtnShadow");
    set(QPalette::Mid, "cBorder");
    set(QPalette::ToolTipBase, "cToolTip");
    set(QPalette::ToolTipText, "cWindowText");
    // setColor(role, colour) above sets every colour group, so this Disabled-only pass must come
    // after it or the grey would be overwritten.
    const SkinColor grey = skin_.GetSkinColor("cGrayText", static_cast<SkinColor>(0x7FFFFFFF));
    if (grey != static_cast<SkinColor>(0x7FFFFFFF))
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(QPalette::Disabled, role, toQColor(grey));
    return palette;
}

// The palette passed in is discarded and replaced wholesale by the skin palette.
void SkinStyle::polish(QPalette& palette) { palette = standardPalette(); }

void SkinStyle::polish(QWidget* widget)
{
    // The base polish runs first so Fusion's own set-up still applies before hover is added.
    QProxyStyle::polish(widget);
    // Hover pictures need hover events, which Qt only sends to widgets that ask for them.
    if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
        qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QScrollBar*>(widget) ||
        qobject_cast<QSlider*>(widget) || qobject_cast<QTabBar*>(widget) || qobject_cast<QHeaderView*>(widget) ||
        qobject_cast<QLineEdit*>(widget))
        widget->setAttribute(Qt::WA_Hover);
}

void SkinStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    // Each case returns once drawPart succeeds; a break falls through to Fusion's drawing at the
    // end.
    const QStyle::State state = option->state;
    const bool enabled = state & State_Enabled;
    switch (element) {
        case PE_PanelButtonCommand:
        case PE_PanelButtonBevel:
            // State_On counts as pressed, so a toggled checkable button keeps showing
            // "downskinrect".
            if (drawPart(painter, option->rect, "button", stateKey(state, state & (State_Sunken | State_On)))) return;
            break;
        case PE_PanelButtonTool:
            if (drawPart(painter, option->rect, "toolbutton", stateKey(state, state & (State_Sunken | State_On))))
                return;
            break;
        case PE_IndicatorCheckBox:
        case PE_IndicatorRadioButton: {
            // The partially checked state (State_NoChange) draws with the checked pictures.
            const bool checked = state & (State_On | State_NoChange);
            // Prefix and suffix combine, e.g. hovered and checked gives "activecheckimagerect",
            // disabled and unchecked gives "disableduncheckimagerect"; the fallback is the bare
            // checked or unchecked key, so a look without hover or disabled pictures still shows
            // the check state.
            std::string key = !enabled ? "disabled" : (state & State_MouseOver) ? "active" : "";
            key += checked ? "checkimagerect" : "uncheckimagerect";
            if (drawPart(painter, option->rect, element == PE_IndicatorCheckBox ? "checkbox" : "radiobox", key.c_str(),
                         checked ? "checkimagerect" : "uncheckimagerect"))
                return;
            break;
        }
        case PE_PanelLineEdit:
        case PE_FrameLineEdit: {
            const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
            if (frame && frame->lineWidth <= 0) break;  // the edit inside a combo or spin box
            // Unlike stateKey, an edit uses "activeskinrect" for focus, and hovering does not
            // change it.
            const char* key = !enabled ? "disabledskinrect" : (state & State_HasFocus) ? "activeskinrect" : "skinrect";
            if (drawPart(painter, option->rect, "edit", key)) return;
            break;
        }
        case PE_Frame:
            // Only scroll-area frames switch to a disabled picture; other frames always draw the
            // "panel" look's normal picture.
            if (const char* name = frameLookOf(widget)) {
                if (drawPart(painter, option->rect, name, enabled ? "skinrect" : "disabledskinrect")) return;
            } else if (drawPart(painter, option->rect, "panel", "skinrect")) {
                return;
            }
            break;
        case PE_FrameGroupBox:
            if (drawPart(painter, option->rect, "groupbox", "skinrect")) return;
            break;
        case PE_FrameTabWidget:
            if (drawPart(painter, option->rect, "tab", "skinrect")) return;
            break;
        case PE_PanelStatusBar:
            if (drawPart(painter, option->rect, "statusbar", "skinrect")) return;
            break;
        default: break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void SkinStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const
{
    switch (element) {
        case CE_ProgressBarGroove: {
            const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
            // Without a progress-bar option, vertical stays false and the horizontal "gauge" look
            // is used.
            const bool vertical = bar && !(bar->state & State_Horizontal);
            if (drawPart(painter, option->rect, vertical ? "vgauge" : "gauge", "skinrect")) return;
            break;
        }
        case CE_ProgressBarContents: {
            const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
            if (!bar || bar->maximum <= bar->minimum) break;  // busy indicator: Fusion animates it
            const bool vertical = !(bar->state & State_Horizontal);
            // The progress is clamped into range first; e.g. minimum 0, maximum 200, progress 50
            // gives share 0.25, so a 120-pixel bar fills 30 pixels.
            const double share = double(std::clamp(bar->progress, bar->minimum, bar->maximum) - bar->minimum) /
                                 double(bar->maximum - bar->minimum);
            QRect filled = option->rect;
            // Vertical bars and right-to-left bars fill from the far end (bottom or right), and
            // invertedAppearance flips that choice; != acts as exclusive or.
            const bool reversed = bar->invertedAppearance != (vertical || bar->direction == Qt::RightToLeft);
            if (vertical) {
                const int h = int(filled.height() * share);
                // QRect's bottom() is inclusive: for top 0 and height 100, bottom is 99, so h 25
                // gives a top of 75 and covers rows 75 to 99.
                filled = reversed ? QRect(filled.left(), filled.bottom() - h + 1, filled.width(), h)
                                  : QRect(filled.left(), filled.top(), filled.width(), h);
            } else {
                const int w = int(filled.width() * share);
                filled = reversed ? QRect(filled.right() - w + 1, filled.top(), w, filled.height())
                                  : QRect(filled.left(), filled.top(), w, filled.height());
            }
            // An empty fill returns without drawing, so zero progress shows only the groove
            // instead of Fusion's contents.
            if (filled.isEmpty() || drawPart(painter, filled, vertical ? "vgauge" : "gauge", "progressrect", nullptr))
                return;
            break;
        }
        case CE_TabBarTabShape: {
            const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
            // Only tabs along the top are skinned; other tab positions use Fusion.
            if (!tab || (tab->shape != QTabBar::RoundedNorth && tab->shape != QTabBar::TriangularNorth)) break;
            const char* key = (tab->state & State_Selected)    ? "activetabrect"
                              : (tab->state & State_MouseOver) ? "mouseintabrect"
                                                               : "tabrect";
            // Unselected tabs start 2 pixels lower, so the selected tab stands taller than its
            // neighbours.
            const QRect r = (tab->state & State_Selected) ? option->rect : option->rect.adjusted(0, 2, 0, 0);
            if (drawPart(painter, r, "tab", key, "tabrect")) return;
            break;
        }
        case CE_HeaderSection:
            // Header sections use the "resizebutton" look; only State_Sunken counts as pressed
            // here.
            if (drawPart(painter, option->rect, "resizebutton", stateKey(option->state, option->state & State_Sunken)))
                return;
            break;
        case CE_Splitter:
            // A horizontally laid-out splitter has an upright handle and sets State_Horizontal, so
            // that case picks "vsplitter".
            if (drawPart(painter, option->rect, (option->state & State_Horizontal) ? "vsplitter" : "hsplitter",
                         "skinrect"))
                return;
            break;
        default: break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void SkinStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                   const QWidget* widget) const
{
    const QStyle::State state = option->state;
    const bool enabled = state & State_Enabled;
    // A sub-control's part: disabled, pressed (active and sunken), hovered, or normal.
    const auto partKey = [&](SubControl sub, const char* normal, const char* active, const char* down,
                             const char* disabled) {
        if (!enabled) return disabled;
        if ((option->activeSubControls & sub) && (state & State_Sunken)) return down;
        if ((option->activeSubControls & sub) && (state & State_MouseOver)) return active;
        return normal;
    };
    switch (control) {
        case CC_ComboBox: {
            const char* frameKey = !enabled                   ? "disabledskinrect"
                                   : (state & State_HasFocus) ? "activeskinrect"
                                                              : "skinrect";
            // The frame must draw first; if it cannot, the whole combo box goes to Fusion, so
            // skinned and Fusion parts are never mixed in one control.
            if (!look("combobox") || !drawPart(painter, option->rect, "combobox", frameKey)) break;
            // The arrow area is trimmed by one pixel at the top, right and bottom so the button
            // picture sits inside the frame picture's edge.
            const QRect arrow = subControlRect(CC_ComboBox, option, SC_ComboBoxArrow, widget).adjusted(0, 1, -1, -1);
            drawPart(
                painter, arrow, "combobox",
                partKey(SC_ComboBoxArrow, "buttonrect", "activebuttonrect", "downbuttonrect", "disabledbuttonrect"),
                "buttonrect");
            return;
        }
        case CC_SpinBox: {
            if (!look("spinedit") || !drawPart(painter, option->rect, "spinedit",
                                               !enabled                   ? "disabledskinrect"
                                               : (state & State_HasFocus) ? "activeskinrect"
                                                                          : "skinrect"))
                break;
            const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
            // With NoButtons, only the frame picture is drawn.
            if (spin && spin->buttonSymbols != QAbstractSpinBox::NoButtons) {
                drawPart(painter, subControlRect(CC_SpinBox, option, SC_SpinBoxUp, widget).adjusted(0, 1, -1, 0),
                         "spinedit",
                         partKey(SC_SpinBoxUp, "upbuttonrect", "activeupbuttonrect", "activeupbuttonrect",
                                 "disabledupbuttonrect"),
                         "upbuttonrect");
                drawPart(painter, subControlRect(CC_SpinBox, option, SC_SpinBoxDown, widget).adjusted(0, 0, -1, -1),
                         "spinedit",
                         partKey(SC_SpinBoxDown, "downbuttonrect", "activedownbuttonrect", "activedownbuttonrect",
                                 "disableddownbuttonrect"),
                         "downbuttonrect");
            }
            return;
        }
        case CC_ScrollBar: {
            const char* name = (state & State_Horizontal) ? "hscrollbar" : "vscrollbar";
            // If the groove cannot be drawn, the whole scroll bar goes to Fusion; otherwise the
            // arrows and thumb are drawn over it.
            if (!look(name) ||
                !drawPart(painter, subControlRect(control, option, SC_ScrollBarGroove, widget), name, "skinrect"))
                break;
            drawPart(painter, subControlRect(control, option, SC_ScrollBarSubLine, widget), name,
                     partKey(SC_ScrollBarSubLine, "upbuttonrect", "activeupbuttonrect", "activeupbuttonrect",
                             "upbuttonrect"),
                     "upbuttonrect");
            drawPart(painter, subControlRect(control, option, SC_ScrollBarAddLine, widget), name,
                     partKey(SC_ScrollBarAddLine, "downbuttonrect", "activedownbuttonrect", "activedownbuttonrect",
                             "downbuttonrect"),
                     "downbuttonrect");
            // A disabled scroll bar shows no thumb.
            if (enabled)
                drawPart(painter, subControlRect(control, option, SC_ScrollBarSlider, widget), name,
                         partKey(SC_ScrollBarSlider, "thumbrect", "activethumbrect", "activethumbrect", "thumbrect"),
                         "thumbrect");
            return;
        }
        case CC_Slider: {
            const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
            const bool vertical = slider && slider->orientation == Qt::Vertical;
            const char* name = vertical ? "trackbar" : "htrackbar";
            const auto* l = look(name);
            if (!l) break;
            // The track keeps its own thickness, centred across the slider, and runs its length.
            const QRect groove = subControlRect(control, option, SC_SliderGroove, widget);
            // Example: vertical slider, rect centre x 50, SkinRect width 10 gives a track from x
            // 45 to 54, spanning the groove's full height.
            const QRect track = vertical ? QRect(option->rect.center().x() - l->SkinRect.width() / 2, groove.top(),
                                                 l->SkinRect.width(), groove.height())
                                         : QRect(groove.left(), option->rect.center().y() - l->SkinRect.height() / 2,
                                                 groove.width(), l->SkinRect.height());
            // The handle is drawn only when the track drew, so a look with no track picture leaves
            // the whole slider to Fusion.
            if (!drawPart(painter, track, name, "skinrect")) break;
            drawPart(
                painter, subControlRect(control, option, SC_SliderHandle, widget), name,
                partKey(SC_SliderHandle, "buttonrect", "activebuttonrect", "activebuttonrect", "disablebuttonrect"),
                "buttonrect");
            return;
        }
        default: break;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// Each metric comes from a picture's size and returns to Fusion when the picture is missing or
// empty.
int SkinStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    QSize size;
    switch (metric) {
        case PM_IndicatorWidth:
            size = partSize("checkbox", "uncheckimagerect");
            return size.isValid() ? size.width() : QProxyStyle::pixelMetric(metric, option, widget);
        case PM_IndicatorHeight:
            size = partSize("checkbox", "uncheckimagerect");
            return size.isValid() ? size.height() : QProxyStyle::pixelMetric(metric, option, widget);
        case PM_ExclusiveIndicatorWidth:
            size = partSize("radiobox", "uncheckimagerect");
            return size.isValid() ? size.width() : QProxyStyle::pixelMetric(metric, option, widget);
        case PM_ExclusiveIndicatorHeight:
            size = partSize("radiobox", "uncheckimagerect");
            return size.isValid() ? size.height() : QProxyStyle::pixelMetric(metric, option, widget);
        case PM_SliderLength:
        case PM_SliderThickness: {
            const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
            const bool vertical = slider && slider->orientation == Qt::Vertical;
            // Length runs along the track and thickness across it; e.g. a horizontal handle
            // picture 11x21 gives length 11 and thickness 21, and the same picture on a vertical
            // slider gives length 21.
            size = partSize(vertical ? "trackbar" : "htrackbar", "buttonrect");
            if (!size.isValid()) break;
            const bool alongTrack = metric == PM_SliderLength;
            return alongTrack == vertical ? size.height() : size.width();
        }
        case PM_ScrollBarExtent:
            // The extent comes from the vertical bar's width only, so horizontal scroll bars get
            // the same thickness.
            if (const auto* l = look("vscrollbar"); l && !l->SkinRect.isEmpty()) return l->SkinRect.width();
            break;
        default: break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

}  // namespace qorvel::skin
