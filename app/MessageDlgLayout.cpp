/*
 * Holds the message box's layout rules as plain functions. Button tables turn a button set into
 * specs with text keys and modal results in a fixed order. Integer arithmetic sizes the form,
 * places the message, icon and centred button row, and picks the focused button, the Esc result
 * and the countdown caption. Nothing here touches widgets, so the dialog code calls these with
 * measured sizes and applies the answers.
 */
#include "app/MessageDlgLayout.h"

#include <algorithm>
#include <array>

namespace MessageDlgLayout {

namespace {

struct ButtonRow {
    TMsgDlgBtn button;
    std::string_view key;
    int result;
};

// Creation order of ShowMessageDlg.
constexpr std::array<ButtonRow, 11> kStandardOrder{{
    {mbOK, "IDS_1", mrOk},
    {mbYes, "IDS_2", mrYes},
    {mbYesToAll, "IDS_3", mrYesToAll},
    {mbNo, "IDS_4", mrNo},
    {mbNoToAll, "IDS_5", mrNoToAll},
    {mbCancel, "IDS_6", mrCancel},
    {mbAbort, "IDS_7", mrAbort},
    {mbRetry, "IDS_8", mrRetry},
    {mbIgnore, "IDS_9", mrIgnore},
    {mbHelp, "IDS_10", mrHelp},
    {mbAll, "IDS_11", mrAll},
}};

// Creation order of ShowMessageDlgEx: Cancel last of the set, and Retry without the dots.
constexpr std::array<ButtonRow, 17> kExtendedOrder{{
    {mbOK, "IDS_1", mrOk},
    {mbYes, "IDS_2", mrYes},
    {mbYesToAll, "IDS_3", mrYesToAll},
    {mbNo, "IDS_4", mrNo},
    {mbNoToAll, "IDS_5", mrNoToAll},
    {mbSave, "IDS_18", mrSave},
    {mbSaveAll, "IDS_19", mrSaveAll},
    {mbSaveAs, "IDS_20", mrSaveAs},
    {mbNotSave, "IDS_21", mrNotSave},
    {mbOpen, "IDS_22", mrOpen},
    {mbOpenFolder, "IDS_23", mrOpenFolder},
    {mbAbort, "IDS_7", mrAbort},
    {mbRetry, "IDS_25", mrRetry},
    {mbIgnore, "IDS_9", mrIgnore},
    {mbHelp, "IDS_10", mrHelp},
    {mbAll, "IDS_11", mrAll},
    {mbCancel, "IDS_6", mrCancel},
}};

template <typename Set, std::size_t N>
void appendSet(std::vector<ButtonSpec>& out, const std::array<ButtonRow, N>& order, Set set)
{
    // The table's order, not the set's, decides the buttons' order; each spec gets the text key
    // and no caption.
    for (const auto& row : order)
        if (set.Contains(row.button)) out.push_back({std::string(row.key), {}, row.result});
}

}  // namespace

std::vector<ButtonSpec> StandardButtons(TMsgDlgButtons buttons)
{
    std::vector<ButtonSpec> out;
    appendSet(out, kStandardOrder, buttons);
    return out;
}

std::vector<ButtonSpec> ExtendedButtons(TMsgDlgButtonsEx buttons, const std::vector<std::string>& captions)
{
    std::vector<ButtonSpec> out;
    appendSet(out, kExtendedOrder, buttons);
    int result = mrFirstCaption;
    // Caller captions follow the set's buttons, numbered upward from mrFirstCaption: two captions
    // give mrFirstCaption and mrFirstCaption+1.
    for (const auto& caption : captions) out.push_back({{}, caption, result++});
    return out;
}

QSize ClampFormSize(QSize size)
{
    return {std::clamp(size.width(), MinFormSize.width(), MaxFormSize.width()),
            std::clamp(size.height(), MinFormSize.height(), MaxFormSize.height())};
}

QSize FitOneLine(QSize form, int messageClientWidth, int lineWidth)
{
    // d is the width the message has to spare beyond its single line and a margin. The form gives
    // up that width and d/WidthToHeight of height, or grows when d is negative.
    const int d = messageClientWidth - lineWidth - Margin;
    return ClampFormSize({form.width() - d, static_cast<int>(form.height() - d / WidthToHeight)});
}

QSize GrowForMessage(QSize form, int messageHeight, int checkHeight, int panelHeight)
{
    const int a = messageHeight + checkHeight - panelHeight + GrowthAllowance;
    if (a <= 0) return form;
    // Half the missing height is added, then the width widens to at least height times
    // WidthToHeight, each clamped again.
    const QSize taller = ClampFormSize({form.width(), form.height() + a / 2});
    return ClampFormSize(
        {std::max(taller.width(), static_cast<int>(taller.height() * WidthToHeight)), taller.height()});
}

MessagePlacement PlaceMessage(int contentHeight, int checkHeight, int panelHeight)
{
    const int room = panelHeight - checkHeight;
    // Example: panel 100 and check 20 leave room 80. Content 50 sits at 15 with its own height;
    // content 120 takes the top margin, the room less both margins, and the third field true.
    if (contentHeight <= room) return {(room - contentHeight) / 2, contentHeight, false};
    return {MessageTopMargin, std::max(room - 2 * MessageTopMargin, 0), true};
}

int IconTop(int panelHeight) { return (panelHeight - IconSize) / 2; }

int ButtonWidthFor(int captionWidth) { return std::max(ButtonWidth, captionWidth + 2 * CaptionPadding); }

int MinimumClientWidth(const std::vector<int>& widths)
{
    int total = Margin;
    for (int w : widths) total += w + Margin;
    return total;
}

int ButtonLeft(int clientWidth, const std::vector<int>& widths, int index)
{
    // Centres the row: half the spare width, then a margin, then each earlier button and its
    // margin.
    int left = (clientWidth - MinimumClientWidth(widths)) / 2 + Margin;
    for (int i = 0; i < index; ++i) left += widths[size_t(i)] + Margin;
    return left;
}

int MinimumClientWidth(int count)
{
    return MinimumClientWidth(std::vector<int>(size_t(std::max(count, 0)), ButtonWidth));
}

int ButtonLeft(int clientWidth, int count, int index)
{
    return ButtonLeft(clientWidth, std::vector<int>(size_t(std::max(count, 0)), ButtonWidth), index);
}

int ButtonTop(int buttonPanelHeight) { return (buttonPanelHeight - ButtonHeight) / 2; }

std::optional<int> FocusIndex(int defaultIndex, int count)
{
    if (count <= 0) return std::nullopt;
    // An out-of-range default focuses the first button; no buttons means no focus.
    return defaultIndex >= 0 && defaultIndex < count ? defaultIndex : 0;
}

std::optional<int> EscapeResult(const std::vector<int>& results, int escapeIndex)
{
    if (escapeIndex >= 0 && escapeIndex < static_cast<int>(results.size())) return results[size_t(escapeIndex)];
    // Without a valid escape index, Cancel wins over No and No over OK. Results Yes and No answer
    // No; Yes with Retry answers none, which leaves the box open.
    for (int wanted : {int(mrCancel), int(mrNo), int(mrOk)})
        if (std::find(results.begin(), results.end(), wanted) != results.end()) return wanted;
    if (results.size() == 1) return results.front();
    return std::nullopt;
}

std::string Caption(std::string_view base, int secondsLeft)
{
    if (secondsLeft <= 0) return std::string(base);
    return std::string(base) + " (" + std::to_string(secondsLeft) + ")";
}

std::string_view TypeCaptionKey(TMsgDlgType type)
{
    switch (type) {
        case mtWarning: return "IDS_33";
        case mtError: return "IDS_34";
        case mtInformation: return "IDS_35";
        case mtConfirmation: return "IDS_36";
        default: return {};
    }
}

bool HasTypeIcon(TMsgDlgType type) { return type <= mtConfirmation; }

}  // namespace MessageDlgLayout
