#pragma once

#include "app/MsgDlgButtons.h"

#include <QRect>
#include <QSize>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The arithmetic of the message dialog, without widgets: which buttons in which order, how the
// box sizes itself around its message, where the buttons stand, and what closing it answers.
// Sizes are the form's outer size unless a name says client.
namespace MessageDlgLayout {

inline constexpr int ButtonWidth = 80;
inline constexpr int ButtonHeight = 23;
inline constexpr int Margin = 7;
inline constexpr double WidthToHeight = 1.96875;  // 63/32
inline constexpr int GrowthAllowance = 20;
inline constexpr QSize MinFormSize{280, 140};
inline constexpr QSize MaxFormSize{640, 480};
inline constexpr int IconSize = 48;
inline constexpr int MessageTopMargin = 8;  // above and below a message that has to scroll

// One button the dialog creates: its caption's text key, or a caption of the caller's own.
struct ButtonSpec {
    std::string textKey;  // empty for a caller's caption
    std::string caption;  // the caller's caption
    int modalResult = mrNone;
    bool operator==(const ButtonSpec&) const = default;
};

// The buttons of ShowMessageDlg, left to right.
std::vector<ButtonSpec> StandardButtons(TMsgDlgButtons buttons);
// The buttons of ShowMessageDlgEx: the set's, then one per caption answering 20, 21, ...
std::vector<ButtonSpec> ExtendedButtons(TMsgDlgButtonsEx buttons, const std::vector<std::string>& captions);

QSize ClampFormSize(QSize size);

// A one-line message: the form narrowed (or widened) until the line plus a margin just fits
// the message box, and lowered in proportion; within the form's limits.
QSize FitOneLine(QSize form, int messageClientWidth, int lineWidth);

// The form after the message box asked for `messageHeight`: taller by half of what is missing
// (with an allowance), and at least as wide as its height calls for. Unchanged when the message
// fits. `checkHeight` is 0 when the check box is hidden.
QSize GrowForMessage(QSize form, int messageHeight, int checkHeight, int panelHeight);

// Where the message box stands in the panel: centred vertically above the check box when it
// fits; otherwise from the top margin down to the check box, where it scrolls.
struct MessagePlacement {
    int top = 0;
    int height = 0;
    bool scrolls = false;
};
MessagePlacement PlaceMessage(int contentHeight, int checkHeight, int panelHeight);

// Top of a type icon centred in the panel.
int IconTop(int panelHeight);

// A button is ButtonWidth wide unless its caption needs more: then it grows to the caption's
// width with CaptionPadding on either side, so no language's caption is cut.
inline constexpr int CaptionPadding = 8;
int ButtonWidthFor(int captionWidth);

// The client width the button row needs, and the left edge of button `index` in a row centred
// in `clientWidth` (it overflows both edges alike when the row is wider). The forms taking a
// count are rows of buttons of the standard width.
int MinimumClientWidth(const std::vector<int>& widths);
int ButtonLeft(int clientWidth, const std::vector<int>& widths, int index);
int MinimumClientWidth(int count);
int ButtonLeft(int clientWidth, int count, int index);
int ButtonTop(int buttonPanelHeight);

// The button focused when the dialog opens: `defaultIndex`, or the first when that is out of
// range; nullopt without buttons.
std::optional<int> FocusIndex(int defaultIndex, int count);

// What Esc or closing the window answers, given the results of the buttons shown: the button at
// `escapeIndex` when it is in range, else Cancel when there is one, else No, else OK, else the
// only button; nullopt (stay open) with several other buttons.
std::optional<int> EscapeResult(const std::vector<int>& results, int escapeIndex = -1);

// The window caption: the base, with " (n)" while a countdown runs.
std::string Caption(std::string_view base, int secondsLeft);

// Text keys of the captions of the four types, "" for no type (the application's title).
std::string_view TypeCaptionKey(TMsgDlgType type);
bool HasTypeIcon(TMsgDlgType type);

}  // namespace MessageDlgLayout
