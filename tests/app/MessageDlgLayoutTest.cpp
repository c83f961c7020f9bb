/*
 * Tests the pure helpers behind the message dialog. They check which buttons the standard and
 * extended button sets produce, in what order and with which results. They check how a button row
 * and the message panel are measured and placed, and how the form size grows within its limits.
 * They check which button answers Escape and which takes focus, how the caption is built, and how
 * addresses in the text are found and vetted. Each test calls the helpers with plain numbers and
 * compares whole results, so a change in order or rounding shows up at once.
 */
#include "app/MessageDlgLayout.h"
#include "app/MessageLinks.h"

#include <gtest/gtest.h>

using namespace MessageDlgLayout;

namespace {

// Collects the modal results in button order, so one comparison checks both the set and the order.
std::vector<int> resultsOf(const std::vector<ButtonSpec>& buttons)
{
    std::vector<int> results;
    for (const auto& b : buttons) results.push_back(b.modalResult);
    return results;
}

// Uses the text key, or the caption in single quotes when the key is empty, so custom buttons show
// up as 'Mine' beside the keyed ones.
std::vector<std::string> keysOf(const std::vector<ButtonSpec>& buttons)
{
    std::vector<std::string> keys;
    for (const auto& b : buttons) keys.push_back(b.textKey.empty() ? "'" + b.caption + "'" : b.textKey);
    return keys;
}

// Adds every enum value from mbYes to mbHelp, which only works while those values are contiguous.
TMsgDlgButtons allStandard()
{
    TMsgDlgButtons set;
    for (int b = mbYes; b <= mbHelp; ++b) set << TMsgDlgBtn(b);
    return set;
}

TEST(MessageDlgButtons, EveryStandardButtonInTheOrderOfEachEntryPoint)
{
    EXPECT_EQ(keysOf(StandardButtons(allStandard())),
              (std::vector<std::string>{"IDS_1", "IDS_2", "IDS_3", "IDS_4", "IDS_5", "IDS_6", "IDS_7", "IDS_8", "IDS_9",
                                        "IDS_10", "IDS_11"}));
    // The results do not follow the order of the keys, so the row order comes from the function
    // and not from the result values.
    EXPECT_EQ(resultsOf(StandardButtons(allStandard())), (std::vector<int>{1, 6, 10, 7, 9, 2, 3, 4, 5, 11, 8}));

    TMsgDlgButtonsEx every = TMsgDlgButtonsEx::FromBits(0xFFFFFFFFu);
    // Every bit set turns on each extended button; the custom captions come last, after all keyed
    // buttons.
    EXPECT_EQ(keysOf(ExtendedButtons(every, {"Mine", "Yours"})),
              (std::vector<std::string>{"IDS_1", "IDS_2", "IDS_3", "IDS_4", "IDS_5", "IDS_18", "IDS_19", "IDS_20",
                                        "IDS_21", "IDS_22", "IDS_23", "IDS_7", "IDS_25", "IDS_9", "IDS_10", "IDS_11",
                                        "IDS_6", "'Mine'", "'Yours'"}));
    EXPECT_EQ(resultsOf(ExtendedButtons(every, {"Mine", "Yours"})),
              (std::vector<int>{1, 6, 10, 7, 9, 12, 13, 14, 15, 16, 17, 3, 4, 5, 11, 8, 2, 20, 21}));

    // The standard set has no room for the extended buttons.
    EXPECT_TRUE(StandardButtons(TMsgDlgButtons{mbSave, mbOpenFolder}).empty());
    // Bits with no standard button are dropped: sixteen set bits still give exactly the eleven
    // buttons of allStandard.
    EXPECT_EQ(TMsgDlgButtons::FromBits(0xFFFF), allStandard());
    EXPECT_TRUE(ExtendedButtons({}, {}).empty());
    // Custom captions get results from 20 upward in caption order, even when no other button is
    // present.
    EXPECT_EQ(resultsOf(ExtendedButtons({}, {"a", "b", "c"})), (std::vector<int>{20, 21, 22}));
}

TEST(MessageDlgLayout, ButtonRowIsCentredWithMarginsAndOverflowsBothEdgesAlike)
{
    // Both follow 7 plus 87 per button: 7 + 87 = 94 and 7 + 11 × 87 = 964.
    EXPECT_EQ(MinimumClientWidth(1), 94);
    EXPECT_EQ(MinimumClientWidth(11), 964);
    EXPECT_EQ(ButtonTop(42), 9);
    // Integer division halves the spare width: for 281, (281 - 94) / 2 = 93, plus 7 gives 100.
    for (int w : {280, 281, 307, 640}) EXPECT_EQ(ButtonLeft(w, 1, 0), (w - 94) / 2 + 7) << w;
    // Neighbouring standard buttons are 87 apart, the same step that builds the minimum width.
    EXPECT_EQ(ButtonLeft(300, 2, 1) - ButtonLeft(300, 2, 0), 87);
    // Eleven buttons in 640: the row starts left of the edge by as much as it ends beyond it.
    const int first = ButtonLeft(640, 11, 0), lastRight = ButtonLeft(640, 11, 10) + ButtonWidth;
    // Here (640 - 964) / 2 + 7 = -155, so a row wider than the form starts off its left edge
    // instead of being pinned there.
    EXPECT_LT(first, 0);
    EXPECT_NEAR(first - Margin, -(lastRight + Margin - 640), 1);
}

TEST(MessageDlgLayout, ACaptionWiderThanTheButtonWidensOnlyItsButton)
{
    EXPECT_EQ(ButtonWidthFor(0), ButtonWidth);
    EXPECT_EQ(ButtonWidthFor(ButtonWidth - 2 * CaptionPadding), ButtonWidth);
    // A caption wider than the inner width gets CaptionPadding on each side; a narrower one keeps
    // the standard width.
    EXPECT_EQ(ButtonWidthFor(102), 102 + 2 * CaptionPadding);
    const std::vector<int> widths{80, 118, 80};
    // Each button adds its own width plus 7: 87 for the 80-wide ones and 125 for the 118-wide one,
    // 306 in all.
    EXPECT_EQ(MinimumClientWidth(widths), 7 + 87 + 125 + 87);
    EXPECT_EQ(ButtonLeft(400, widths, 1) - ButtonLeft(400, widths, 0), 87);
    EXPECT_EQ(ButtonLeft(400, widths, 2) - ButtonLeft(400, widths, 1), 125);
    // Still centred: as much room left of the first button as right of the last.
    EXPECT_NEAR(ButtonLeft(400, widths, 0), 400 - (ButtonLeft(400, widths, 2) + 80), 1);
}

TEST(MessageDlgLayout, SizingStaysWithinTheFormLimits)
{
    // A one-word line narrows the design box to its minimum; a line too wide widens it.
    EXPECT_EQ(FitOneLine({307, 160}, 235, 30), QSize(280, 140));
    EXPECT_EQ(FitOneLine({307, 200}, 235, 200), QSize(280, 185));  // d = 28: 279 is below the minimum, 185.8
    EXPECT_EQ(FitOneLine({307, 200}, 235, 300), QSize(379, 236));  // d = -72 -> height + 36.6
    // However long the line, the result stops at 640 × 480.
    EXPECT_EQ(FitOneLine({600, 400}, 500, 2000), QSize(640, 480));

    // Growth: half of what is missing (with 20 to spare), and the width follows the height.
    EXPECT_EQ(GrowForMessage({307, 160}, 40, 0, 90), QSize(307, 160));    // fits: 40 - 90 + 20 < 0
    EXPECT_EQ(GrowForMessage({307, 160}, 100, 0, 90), QSize(344, 175));   // a = 30: +15, 175 x 1.96875
    // The check box height joins the shortfall: 100 + 18 - 90 + 20 = 48, half is 24, so height 184
    // and width 184 × 1.96875 ≈ 362.
    EXPECT_EQ(GrowForMessage({307, 160}, 100, 18, 90), QSize(362, 184));  // the check box needs room too
    EXPECT_EQ(GrowForMessage({640, 480}, 2000, 0, 400), QSize(640, 480));

    // Both ends of the clamp: zero rises to MinFormSize and an oversized request falls to
    // MaxFormSize.
    EXPECT_EQ(ClampFormSize({0, 0}), MinFormSize);
    EXPECT_EQ(ClampFormSize({10000, 10000}), MaxFormSize);
}

TEST(MessageDlgLayout, MessageIsCentredAboveTheCheckBoxOrScrollsWhenTooTall)
{
    struct Case {
        int content, check, panel;
        MessagePlacement expected;
    } cases[] = {
        {14, 0, 90, {38, 14, false}}, {14, 18, 90, {29, 14, false}},  {90, 0, 90, {0, 90, false}},
        {91, 0, 90, {8, 74, true}},   {900, 18, 434, {8, 400, true}}, {50, 0, 10, {8, 0, true}},
    };
    // Traces: (90 - 14) / 2 = 38; with the check box, (90 - 18 - 14) / 2 = 29. Content taller than
    // the room scrolls at top 8 with 16 taken off: 90 - 16 = 74, 434 - 18 - 16 = 400. A 10 panel
    // gives height 0, never a negative height.
    for (const auto& c : cases) {
        const auto got = PlaceMessage(c.content, c.check, c.panel);
        EXPECT_EQ(got.top, c.expected.top) << c.content << "/" << c.panel;
        EXPECT_EQ(got.height, c.expected.height) << c.content << "/" << c.panel;
        EXPECT_EQ(got.scrolls, c.expected.scrolls) << c.content << "/" << c.panel;
    }
    // (90 - 48) / 2 = 21 centres the icon in the panel.
    EXPECT_EQ(IconTop(90), 21);
    EXPECT_EQ(IconTop(47), 0);  // (47 - 48) / 2 truncates toward zero
}

TEST(MessageDlgResults, EscapeFocusAndCaption)
{
    const struct {
        std::vector<int> results;
        std::optional<int> expected;
        // -1 means no Escape button was named, so the rule falls back on the results alone.
        int escapeIndex = -1;
    } escapes[] = {
        {{mrYes, mrNo}, mrNo},
        {{mrYes, mrNo, mrCancel}, mrCancel},
        {{mrOk, mrCancel, 20, 21}, mrCancel},
        {{mrOk}, mrOk},
        {{mrOk, 20}, mrOk},
        {{20, mrOk}, mrOk},
        {{20}, 20},
        {{20, 21, 22}, std::nullopt},
        {{20, 21, 22}, 22, 2},
        {{20, 21, 22}, 20, 0},
        {{20, 21, 22}, std::nullopt, 3},
        {{mrYes, mrNo, mrCancel}, mrNo, 1},
        {{mrAbort, mrRetry, mrIgnore}, std::nullopt},
        {{}, std::nullopt},
        {{}, std::nullopt, 0},
    };
    // The named index wins when it is in range. Otherwise Cancel beats No, which beats OK, and a
    // lone button answers Escape itself. An out-of-range index, or a row like Abort/Retry/Ignore,
    // gives no Escape result.
    for (const auto& e : escapes)
        EXPECT_EQ(EscapeResult(e.results, e.escapeIndex), e.expected) << e.results.size() << " at " << e.escapeIndex;

    // An index outside the row falls back on the first button; an empty row gives no focus at all.
    EXPECT_EQ(FocusIndex(3, 4), 3);
    EXPECT_EQ(FocusIndex(4, 4), 0);
    EXPECT_EQ(FocusIndex(-1, 4), 0);
    EXPECT_EQ(FocusIndex(0, 0), std::nullopt);

    // The count is appended in parentheses only when it is positive.
    EXPECT_EQ(Caption("Warning", 10), "Warning (10)");
    EXPECT_EQ(Caption("Warning", 0), "Warning");
    EXPECT_EQ(Caption("Warning", -3), "Warning");
    EXPECT_EQ(TypeCaptionKey(mtInformation), "IDS_35");
    // A type value outside the known ones gives an empty key rather than failing.
    EXPECT_EQ(TypeCaptionKey(TMsgDlgType(9)), "");
    EXPECT_FALSE(HasTypeIcon(mtCustom));
}

TEST(MessageLinks, FindsAddressesAndOpensOnlyWebAndMail)
{
    const QString text = QStringLiteral(
        "See https://example.com/a?b=1. Or www.example.org, mail "
        "mailto:help@example.com (or http://x.y/z).\nNot ftp://files.example.com");
    // Trailing full stops, commas and closing parentheses are left out of each match, and only web
    // and mail addresses are found, so the ftp address is skipped.
    const auto links = MessageLinks::FindLinks(text);
    ASSERT_EQ(links.size(), 4u);
    EXPECT_EQ(text.mid(links[0].start, links[0].length), QStringLiteral("https://example.com/a?b=1"));
    EXPECT_EQ(links[1].target, QStringLiteral("http://www.example.org"));
    EXPECT_EQ(links[2].target, QStringLiteral("mailto:help@example.com"));
    EXPECT_EQ(links[3].target, QStringLiteral("http://x.y/z"));
    EXPECT_TRUE(MessageLinks::FindLinks(QStringLiteral("just http:// and www. alone")).empty());

    // The scheme is matched case-insensitively.
    for (const char* yes : {"http://example.com", "HTTPS://example.com/x", "mailto:someone@example.com"})
        EXPECT_TRUE(MessageLinks::IsOpenable(yes)) << yes;
    // Only http, https and mailto with something after the colon pass. A mail target starting with
    // a dash, other schemes, plain host names and empty text are refused.
    for (const char* no : {"file:///etc/passwd", "ftp://example.com", "javascript:alert(1)", "-option", "http://",
                           "mailto:", "mailto:--help", "example.com", "smb://server/share", ""})
        EXPECT_FALSE(MessageLinks::IsOpenable(no)) << no;
}

}  // namespace
