/*
 * GUI tests for the message box. Some tests build TFormMessageDlg directly to check its layout,
 * captions, answer codes and countdown. Others run the ShowMessageDlg and ShowMessageDlgEx entry
 * points modally through interact to check what they return. The entry points block until the box
 * closes, so each test hands its key and button presses to whenModal before calling them.
 * tagTQorvelMsgDlgParams carries the extended options in and brings the check box state back out,
 * and MessageDlgLayout supplies the sizes the layout checks compare against.
 */
#include "app/MessageDlg.h"
#include "app/TFormMessageDlg.h"
#include "app/TLanguageData.h"
#include "app/TNCTFormShadow.h"
#include "app/TShadowWindow.h"
#include "app/TSkinData.h"
#include "platform/shell/Seam.h"
#include "platform/shell/fake/FakeProcessLauncher.h"
#include "tests/app/WhenModal.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempRegistry.h"
#include "tests/support/WaitFor.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace MessageDlgLayout;

namespace {

// Captions in the order Buttons returns them, the order the overlap check at the end relies on.
std::vector<std::string> captions(const TFormMessageDlg& d)
{
    std::vector<std::string> out;
    for (auto* b : d.Buttons()) out.push_back(b->text().toStdString());
    return out;
}

std::vector<int> tags(const TFormMessageDlg& d)
{
    std::vector<int> out;
    // The Tag property holds the answer code a button returns, as the answers of 21 and 22 for
    // caller captions show.
    for (auto* b : d.Buttons()) out.push_back(b->property("Tag").toInt());
    return out;
}

// Runs `show` (an entry point) and, once its dialog is up, lets `act` work on it.
int interact(const std::function<void(TFormMessageDlg&)>& act, const std::function<int()>& show)
{
    // Set up before show, because show runs the box modally and returns only with its answer.
    whenModal<TFormMessageDlg>(act);
    return show();
}

QPushButton* buttonNamed(TFormMessageDlg& d, const char* caption)
{
    for (auto* b : d.Buttons())
        if (b->text() == QString::fromUtf8(caption)) return b;
    // Records a failure but lets the test go on.
    ADD_FAILURE() << "no button " << caption;
    return nullptr;
}

TEST(MessageDlg, OneWordInformationFitsTheSmallestBoxWithOneCentredOk)
{
    TFormMessageDlg d;
    d.SetMessage("Done.");
    d.SetDlgType(mtInformation);
    d.SetButtons(TMsgDlgButtons{mbOK});
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Information"));
    EXPECT_FALSE(d.imgInformation->isHidden());
    EXPECT_TRUE(d.imgWarning->isHidden());
    // A one-word message needs no more than the smallest size.
    EXPECT_EQ(d.FormSize(), MinFormSize);
    ASSERT_EQ(captions(d), std::vector<std::string>{"OK"});
    const int w = d.FormSize().width();
    // One button makes a row 94 wide (87 per button plus 7) whose first button sits 7 past the
    // centred left edge. With n buttons the row is 87 n + 7, which is the 964 in the eleven-button
    // test.
    EXPECT_EQ(d.Buttons()[0]->geometry(), QRect((w - 94) / 2 + 7, 9, 80, 23));
    EXPECT_EQ(d.FocusedButton(), d.Buttons()[0]);
    // The message sits right of the icon, centred in the panel.
    EXPECT_EQ(d.edMsg->x(), 64);
    EXPECT_NEAR(d.edMsg->y() + d.edMsg->height() / 2.0, d.pnlMain->height() / 2.0, 1.0);

    // The real entry point, with a click on its only button, returns mrOk.
    EXPECT_EQ(interact([](TFormMessageDlg& dlg) { dlg.Buttons()[0]->click(); },
                       [] { return ShowMessageDlg("Done.", mtInformation, TMsgDlgButtons{mbOK}); }),
              mrOk);
}

TEST(MessageDlg, AllElevenStandardButtonsInOrderInTheWidestBox)
{
    TFormMessageDlg d;
    d.SetMessage("Which one?");
    d.SetDlgType(mtConfirmation);
    // 0x7FF sets the eleven lowest bits, one for each standard button.
    d.SetButtons(TMsgDlgButtons::FromBits(0x7FF));
    EXPECT_EQ(captions(d), (std::vector<std::string>{"OK", "Yes", "Yes to all", "No", "No to all", "Cancel", "Abort",
                                                     "Retry...", "Ignore", "Help", "All"}));
    // Tags do not follow the on-screen order: Yes to all answers 10 and All answers 8.
    EXPECT_EQ(tags(d), (std::vector<int>{1, 6, 10, 7, 9, 2, 3, 4, 5, 11, 8}));
    EXPECT_EQ(d.FormSize().width(), 640);
    const QRect first = d.Buttons().front()->geometry(), last = d.Buttons().back()->geometry();
    // The 964-wide row is wider than the 640 box, so the first button starts at (640 - 964) / 2 +
    // 7 = -155, past the left edge.
    EXPECT_EQ(first.left(), (640 - 964) / 2 + 7);
    EXPECT_EQ(last.left() - first.left(), 87 * 10);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Confirmation"));
}

TEST(MessageDlg, CallerCaptionsAnswerFromTwentyAndTheDefaultButtonIsFocused)
{
    const std::vector<std::string> mine{"Burn", "Open folder"};
    // Each pair gives a default button and the index expected to get focus. 3 focuses the fourth
    // button, 4 is past the end and -1 is below the start, and both of those fall back to the
    // first.
    for (auto [defaultButton, focused] : {std::pair{3, 3}, {4, 0}, {-1, 0}, {1, 1}}) {
        TFormMessageDlg d;
        d.SetMessage("Finished.");
        d.SetDlgType(mtInformation);
        d.SetButtonsEx(TMsgDlgButtonsEx{mbOK, mbCancel}, &mine, defaultButton);
        EXPECT_EQ(captions(d), (std::vector<std::string>{"OK", "Cancel", "Burn", "Open folder"}));
        // Caller captions answer 20, 21 and onwards, after the standard buttons.
        EXPECT_EQ(tags(d), (std::vector<int>{1, 2, 20, 21}));
        EXPECT_EQ(d.FocusedButton(), d.Buttons()[size_t(focused)]) << defaultButton;
        EXPECT_TRUE(d.Buttons()[size_t(focused)]->isDefault());
    }

    tagTQorvelMsgDlgParams params;
    params.ButtonCaptions = {"Burn", "Upload", "Open folder"};
    const int answer = interact([](TFormMessageDlg& dlg) { buttonNamed(dlg, "Upload")->click(); },
                                [&] { return ShowMessageDlgEx("Finished.", mtInformation, {}, &params); });
    // Upload is the second caption, so it answers 21.
    EXPECT_EQ(answer, 21);

    // The extended set: Cancel last of the set, Retry without dots, captions after it.
    TFormMessageDlg ex;
    // The standard Open folder and the caller's caption with the same text both appear.
    ex.SetButtonsEx(TMsgDlgButtonsEx{mbCancel, mbRetry, mbSave, mbOpenFolder, mbYes}, &mine, 0);
    EXPECT_EQ(captions(ex),
              (std::vector<std::string>{"Yes", "Save", "Open folder", "Retry", "Cancel", "Burn", "Open folder"}));
}

TEST(MessageDlg, CountdownShowsTheSecondsAndEndsWithCancel)
{
    TFormMessageDlg d;
    // Three seconds, so the title counts down from (3).
    d.SetTimeout(3);
    d.SetMessage("Shutting down.");
    d.SetDlgType(mtWarning);
    d.SetButtonsEx(TMsgDlgButtonsEx{mbOK}, nullptr, 0);
    d.show();
    EXPECT_TRUE(d.Timer->isActive());
    std::vector<QString> seen{d.windowTitle()};
    for (int i = 0; i < 3; ++i) {
        // Ticks are driven by hand rather than by the timer. The third brings the count to zero,
        // which restores the plain title, answers mrCancel, stops the timer and hides the box.
        d.TimerTimer();
        seen.push_back(d.windowTitle());
    }
    EXPECT_EQ(seen, (std::vector<QString>{"Warning (3)", "Warning (2)", "Warning (1)", "Warning"}));
    EXPECT_EQ(d.result(), mrCancel);
    EXPECT_FALSE(d.Timer->isActive());
    EXPECT_FALSE(d.isVisible());

    for (int none : {0, -5}) {
        TFormMessageDlg quiet;
        // Zero and negative timeouts put no count in the title.
        quiet.SetTimeout(none);
        quiet.SetDlgType(mtWarning);
        EXPECT_EQ(quiet.windowTitle(), QStringLiteral("Warning"));
    }

    // Through the entry point: a one-second countdown closes the box with 2 on its own.
    tagTQorvelMsgDlgParams params;
    params.UseTimeout = true;
    params.TimeoutSeconds = 1;
    // Waits for the real timer, about one second.
    EXPECT_EQ(ShowMessageDlgEx("Shutting down.", mtWarning, TMsgDlgButtonsEx{mbOK}, &params), mrCancel);
}

TEST(MessageDlg, CheckBoxStateComesBackThroughTheRecord)
{
    tagTQorvelMsgDlgParams params;
    params.ShowCheckBox = true;
    params.Checked = false;
    params.CheckBoxCaption = "Never again";
    int answer = interact(
        [](TFormMessageDlg& dlg) {
            EXPECT_EQ(dlg.chbCheck->text(), QStringLiteral("Never again"));
            EXPECT_TRUE(dlg.chbCheck->isVisible());
            dlg.chbCheck->click();
            dlg.Buttons()[0]->click();
        },
        [&] { return ShowMessageDlgEx("Two passes take twice as long.", mtWarning, TMsgDlgButtonsEx{mbOK}, &params); });
    EXPECT_EQ(answer, mrOk);
    // The state of the box after the click is copied back into the record.
    EXPECT_TRUE(params.Checked);

    // An empty caption falls back to the built-in text, and the Checked value from the last run
    // starts the box ticked.
    params.CheckBoxCaption.clear();
    interact(
        [](TFormMessageDlg& dlg) {
            EXPECT_EQ(dlg.chbCheck->text(), QStringLiteral("Don't show this message again"));
            EXPECT_TRUE(dlg.chbCheck->isChecked());
            dlg.Buttons()[0]->click();
        },
        [&] { return ShowMessageDlgEx("Again.", mtWarning, TMsgDlgButtonsEx{mbOK}, &params); });
    EXPECT_TRUE(params.Checked);

    tagTQorvelMsgDlgParams hidden;
    hidden.Checked = true;
    interact([](TFormMessageDlg& dlg) { dlg.Buttons()[0]->click(); },
             [&] { return ShowMessageDlgEx("No box.", mtWarning, TMsgDlgButtonsEx{mbOK}, &hidden); });
    // With ShowCheckBox unset, Checked comes back false even though it went in true.
    EXPECT_FALSE(hidden.Checked);
}

TEST(MessageDlg, EscapeAnswersCancelElseNoElseTheOnlyButton)
{
    auto escape = [](TFormMessageDlg& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); };
    // With only Yes and No, Esc answers No.
    EXPECT_EQ(interact(escape,
                       [] {
                           return ShowMessageDlg("Stop?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo});
                       }),
              mrNo);
    EXPECT_EQ(interact(escape,
                       [] {
                           return ShowMessageDlg("Stop?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo, mbCancel});
                       }),
              mrCancel);
    // A single button is what Esc gives.
    EXPECT_EQ(interact(escape, [] { return ShowMessageDlg("Oops.", mtError, TMsgDlgButtons{mbOK}); }), mrOk);
    tagTQorvelMsgDlgParams one;
    one.ButtonCaptions = {"Close"};
    // The single caller caption answers 20.
    EXPECT_EQ(interact(escape, [&] { return ShowMessageDlgEx("Done.", mtInformation, {}, &one); }), 20);

    // Several buttons, none of them Cancel or No: Esc and the window's close leave it open.
    tagTQorvelMsgDlgParams three;
    three.ButtonCaptions = {"Burn", "Upload", "Open folder"};
    const int answer = interact(
        [](TFormMessageDlg& dlg) {
            QTest::keyClick(&dlg, Qt::Key_Escape);
            dlg.close();
            // Still open after both Esc and close.
            EXPECT_TRUE(dlg.isVisible());
            dlg.Buttons()[2]->click();
        },
        [&] { return ShowMessageDlgEx("Done.", mtInformation, {}, &three); });
    // The third caption answers 22.
    EXPECT_EQ(answer, 22);
    // ... unless the caller names the button Esc gives.
    three.EscapeButton = 2;
    EXPECT_EQ(interact(escape, [&] { return ShowMessageDlgEx("Done.", mtInformation, {}, &three); }), 22);
    // OK beside a caller's caption is what Esc gives.
    tagTQorvelMsgDlgParams okAndFolder;
    okAndFolder.ButtonCaptions = {"Open folder"};
    EXPECT_EQ(interact(escape,
                       [&] { return ShowMessageDlgEx("Done.", mtInformation, TMsgDlgButtonsEx{mbOK}, &okAndFolder); }),
              mrOk);

    // A box asked for without any button gets OK.
    EXPECT_EQ(interact(escape, [] { return ShowMessageDlgEx("Nothing to press?", mtWarning, {}, nullptr); }), mrOk);
    // ShowMessageDlg with an empty set also falls back to OK.
    EXPECT_EQ(interact(escape, [] { return ShowMessageDlg("Nothing to press?", mtWarning, {}); }), mrOk);
}

TEST(MessageDlg, NoTypeMovesTheMessageLeftAndUsesTheApplicationTitle)
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Cliprunner"));
    // 4, 5 and 200 all read back as mtCustom.
    for (int type : {4, 5, 200}) {
        TFormMessageDlg d;
        d.SetMessage("Plain words.");
        d.SetDlgType(TMsgDlgType(type));
        EXPECT_EQ(d.DlgType(), mtCustom);
        // Without a type, the application's display name becomes the title.
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Cliprunner"));
        // The margin is 14 on each side: the left edge sits at 14 and the width is the panel's
        // less 28.
        EXPECT_EQ(d.edMsg->x(), 14);
        EXPECT_EQ(d.edMsg->width(), d.pnlMain->width() - 28);
        for (auto* icon : {d.imgWarning, d.imgError, d.imgInformation, d.imgConfirmation})
            EXPECT_TRUE(icon->isHidden());
    }
}

TEST(MessageDlg, LongMessagesGrowTheBoxAndScrollBeyondItsLargestSize)
{
    std::string medium;
    for (int i = 0; i < 8; ++i) medium += "The output folder lies on a drive with too little free space. ";
    TFormMessageDlg grown;
    grown.SetMessage(medium);
    grown.SetDlgType(mtWarning);
    // Eight sentences grow the box past 140 high but keep it under 480.
    EXPECT_GT(grown.FormSize().height(), 140);
    EXPECT_LT(grown.FormSize().height(), 480);
    // The box keeps at least the WidthToHeight ratio, and the minus 1 allows for the product being
    // cut to an int.
    EXPECT_GE(grown.FormSize().width(), static_cast<int>(grown.FormSize().height() * WidthToHeight) - 1);
    EXPECT_GE(grown.edMsg->y(), 0);
    EXPECT_LE(grown.edMsg->geometry().bottom(), grown.pnlMain->height());

    std::string huge;
    // Two hundred lines are more than the largest size can hold.
    for (int i = 0; i < 200; ++i) huge += "Line " + std::to_string(i) + " of a very long report.\n";
    TFormMessageDlg d;
    d.SetMessage(huge);
    d.SetDlgType(mtError);
    // At MaxFormSize the message starts at the top margin instead of being centred, and it
    // scrolls.
    EXPECT_EQ(d.FormSize(), MaxFormSize);
    EXPECT_EQ(d.edMsg->y(), MessageTopMargin);
    EXPECT_LE(d.edMsg->geometry().bottom(), d.pnlMain->height());
    EXPECT_EQ(d.edMsg->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // Shown so that the scroll bar gets its real range.
    d.show();
    EXPECT_GT(d.edMsg->verticalScrollBar()->maximum(), 0) << "the rest of the message is reachable";
    EXPECT_EQ(d.edMsg->verticalScrollBar()->value(), 0) << "and it opens at its beginning";
}

TEST(MessageDlg, OnlyWebAndMailLinksOpen)
{
    qorvel::shell::FakeProcessLauncher launcher;
    qorvel::shell::ScopedFake<qorvel::shell::ProcessLauncher> scope(launcher);
    TFormMessageDlg d;
    d.SetMessage("See https://example.com/faq or write to mailto:help@example.com.");
    // Counts anchor fragments, since each link in the message becomes an anchor.
    int anchors = 0;
    for (QTextBlock b = d.edMsg->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) anchors += it.fragment().charFormat().isAnchor();
    EXPECT_EQ(anchors, 2);

    for (const char* url : {"https://example.com/faq", "mailto:help@example.com", "file:///etc/passwd",
                            "javascript:alert(1)", "smb://host/share"})
        d.LinkClick(QUrl(QString::fromUtf8(url)));
    // Only the https and mailto links launch, and the file, javascript and smb links are dropped.
    ASSERT_EQ(launcher.launches.size(), 2u);
    EXPECT_EQ(launcher.launches[0].arguments, std::vector<std::string>{"https://example.com/faq"});
    EXPECT_EQ(launcher.launches[1].arguments, std::vector<std::string>{"mailto:help@example.com"});
}

TEST(MessageDlg, TextsFollowTheActiveLanguage)
{
    testsupport::TempRegistry registry;
    testsupport::TempDir dir;
    // Built from a path in an empty folder, so there is no language file and the built-in texts
    // are used.
    TLanguageData languages(dir / "Cliprunner");  // no language file: the texts built in
    ASSERT_TRUE(languages.LangDispatcher.SetActiveLanguage(7));
    TFormMessageDlg d;
    d.SetMessage("x");
    d.SetDlgType(mtConfirmation);
    d.SetButtons(TMsgDlgButtons{mbYes, mbNo, mbCancel});
    // The check box caption follows the language too, even though no check box was asked for.
    EXPECT_EQ(captions(d), (std::vector<std::string>{"はい", "いいえ", "キャンセル"}));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("確認"));
    EXPECT_EQ(d.chbCheck->text(), QStringLiteral("今後このメッセージを表示しない"));

    ASSERT_TRUE(languages.LangDispatcher.SetActiveLanguage(4));  // French says "Information" in full
    TFormMessageDlg g;
    g.SetDlgType(mtInformation);
    EXPECT_EQ(g.windowTitle(), QStringLiteral("Information"));
}

// Every caption of every button, in every language of the shipped file, drawn with the skin
// and font the program uses, fits inside its button with room on both sides.
TEST(MessageDlg, EveryCaptionFitsItsButtonInEveryLanguage)
{
    testsupport::TempRegistry registry;
    // CLIPRUNNER_BUILD_BIN_DIR comes from the build, so the skin and language data are those of
    // the built program.
    const std::filesystem::path executable = std::filesystem::path(CLIPRUNNER_BUILD_BIN_DIR) / "Cliprunner";
    TSkinData skin(executable);
    TLanguageData languages(executable);
    const std::vector<std::string> mine{"Convert another file", "OK"};
    // Languages 1 to 7, each one made active in turn.
    for (int language = 1; language <= 7; ++language) {
        ASSERT_TRUE(languages.LangDispatcher.SetActiveLanguage(language));
        TFormMessageDlg d;
        d.SetMessage("x");
        d.SetDlgType(mtConfirmation);
        // 0x1FFFF sets seventeen bits, so with the two captions the box holds 19 buttons.
        d.SetButtonsEx(TMsgDlgButtonsEx::FromBits(0x1FFFF), &mine, 0);
        ASSERT_EQ(d.Buttons().size(), 19u);
        // Starts at the smallest int because the first button can lie left of zero.
        int right = std::numeric_limits<int>::min();  // the row of 19 overflows both edges
        for (auto* b : d.Buttons()) {
            const int text = b->fontMetrics().horizontalAdvance(b->text());
            // CaptionPadding must stay free on both sides of the text.
            EXPECT_LE(text + 2 * CaptionPadding, b->width()) << language << " " << b->text().toStdString();
            EXPECT_GE(b->width(), ButtonWidth);
            // Each button must start to the right of where the previous one ended.
            EXPECT_GT(b->x(), right) << "buttons overlap";
            right = b->x() + b->width();
        }
    }
}

TEST(MessageDlg, CarriesAShadowWithoutAPictureThatStaysHidden)
{
    TFormMessageDlg d;
    d.SetMessage("x");
    d.SetButtons(TMsgDlgButtons{mbOK});
    // The message box asks for FormNoShadow, which has no picture.
    EXPECT_EQ(d.FormShadow->SkinDataName(), "FormNoShadow");
    EXPECT_TRUE(d.FormShadow->IsInitialized());
    d.show();
    // Waits for the queued update so the hidden check sees its outcome.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.FormShadow->UpdatePending(); }, testsupport::kHangMs));
    EXPECT_TRUE(!d.FormShadow->ShadowWindow() || d.FormShadow->ShadowWindow()->isHidden());
}

}  // namespace
