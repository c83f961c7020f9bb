/*
 * Tests the save-preset dialog: the numbered names it proposes and when its counter advances, that
 * refused names keep it open with the messages the name errors produce, and that replacing an
 * existing file needs a Yes answer. SaveFixture swaps ShowMessage for a recorder so messages can
 * be compared as "type:text"; the last test keeps the dialog's own ShowMessage and answers the
 * program's message box through whenModal.
 */
#include "app/TFormMessageDlg.h"
#include "settings/TfrmSavePreset.h"
#include "tests/app/WhenModal.h"
#include "tests/support/TempDir.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using presetnames::PresetListEntry;

// The dialog with its messages recorded and answered by `answer`.
struct SaveFixture {
    // Declared before the dialog, so the folder exists before the dialog uses it and is removed
    // after it.
    testsupport::TempDir dir;
    TfrmSavePreset dialog;
    std::vector<std::string> messages;
    // The answer given to any question with a Yes button; tests change it before pressing OK.
    int answer = mrYes;

    SaveFixture()
    {
        dialog.FPresetsFolder = dir.path().string() + "/";
        // The first two entries count as catalogue profiles; "Mine" after them is a user preset.
        dialog.FCatalogueCount = 2;
        dialog.FPresetList = {
            {"PSP", 1}, {"Zen:Vision", 10}, {"Mine", 255}, {"Custom ...", presetnames::kCustomEntryCode}};
        // A question with a Yes button gets answer; any other message is answered with mrOk.
        dialog.ShowMessage = [this](const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
            messages.push_back(std::to_string(type) + ":" + text);
            return buttons.Contains(mbYes) ? answer : int(mrOk);
        };
    }
    void show()
    {
        dialog.show();
        // Drops anything shown while opening, so messages holds only what OK causes.
        messages.clear();
    }
    void ok(const std::string& name)
    {
        dialog.txtPresetName->setText(QString::fromStdString(name));
        dialog.btnOk->click();
    }
};

// The number before ":" is the TMsgDlgType the recorder was passed, as std::to_string prints it.
const std::string kInvalid = "1:A preset name cannot contain any of these characters: \\ / : * ? \" < > |";
const std::string kTaken = "1:This name belongs to a built-in preset. Please enter another name.";
const std::string kReplace = "3:A preset of this name already exists. Do you want to replace it?";

TEST(TfrmSavePreset, ProposesNumberedNamesAndKeepsTheUsersOwn)
{
    SaveFixture f;
    f.show();
    EXPECT_EQ(f.dialog.txtPresetName->text(), "My preset 1");
    EXPECT_EQ(f.dialog.txtDescription->toPlainText(), "My own output settings");
    EXPECT_TRUE(f.dialog.btnOk->isEnabled());
    f.dialog.btnOk->click();
    EXPECT_EQ(f.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(f.dialog.FPresetName, "My preset 1");
    // Each accepted save advances the counter: 1 to 2 here, and 2 to 3 after "Holiday".
    EXPECT_EQ(f.dialog.FNameCounter, 2);

    f.show();
    EXPECT_EQ(f.dialog.txtPresetName->text(), "My preset 2");
    f.dialog.txtDescription->setPlainText("Phone, small");
    EXPECT_EQ(f.dialog.PresetDescription(), "Phone, small");
    f.ok("Holiday");
    EXPECT_EQ(f.dialog.FPresetName, "Holiday");
    EXPECT_EQ(f.dialog.FNameCounter, 3);

    f.show();
    // After a name of the user's own, that name is proposed again, while the description goes back
    // to its default text.
    EXPECT_EQ(f.dialog.txtPresetName->text(), "Holiday") << "a name of the user's own stays";
    EXPECT_EQ(f.dialog.txtDescription->toPlainText(), "My own output settings") << "the memo starts afresh";
    f.dialog.txtPresetName->clear();
    // An empty name disables OK.
    EXPECT_FALSE(f.dialog.btnOk->isEnabled());
    f.dialog.btnCancel->click();
    EXPECT_EQ(f.dialog.result(), QDialog::Rejected);
    f.show();
    // After the name was cleared and the dialog cancelled, the next showing proposes the numbered
    // name with the unchanged counter 3.
    EXPECT_EQ(f.dialog.txtPresetName->text(), "My preset 3");
}

TEST(TfrmSavePreset, RefusedNamesKeepTheDialogOpen)
{
    struct Case {
        const char* name;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"a:b", {kInvalid}},
        {"Zen:Vision", {kInvalid, kTaken}},
        {"PSP", {kTaken}},
        {"Custom ...", {kTaken}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveFixture f;
        f.show();
        f.ok(c.name);
        EXPECT_EQ(f.messages, c.messages);
        EXPECT_TRUE(f.dialog.isVisible());
        // A refused name sets no FPresetName and leaves the counter at 1.
        EXPECT_EQ(f.dialog.FPresetName, "");
        EXPECT_EQ(f.dialog.FNameCounter, 1);
    }
}

TEST(TfrmSavePreset, AnExistingPresetIsReplacedOnlyOnYes)
{
    SaveFixture f;
    // Mine.xml exists and "Mine" is a user entry, so only the replace question is asked.
    testsupport::writeFile(f.dir / "Mine.xml", "<presets/>");
    f.show();
    f.answer = mrNo;
    f.ok("Mine");
    // mrNo keeps the dialog open with the typed name, and neither the name nor the counter is
    // taken.
    EXPECT_EQ(f.messages, std::vector<std::string>{kReplace});
    EXPECT_TRUE(f.dialog.isVisible());
    EXPECT_EQ(f.dialog.txtPresetName->text(), "Mine");
    EXPECT_EQ(f.dialog.FNameCounter, 1);
    EXPECT_EQ(f.dialog.FPresetName, "");

    f.answer = mrYes;
    // The second OK asks again; Yes accepts, takes the name and advances the counter.
    f.dialog.btnOk->click();
    EXPECT_EQ(f.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(f.dialog.FPresetName, "Mine");
    EXPECT_EQ(f.dialog.FNameCounter, 2);
}

TEST(TfrmSavePreset, AsksThroughTheProgramsMessageDialog)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "Mine.xml", "<presets/>");
    TfrmSavePreset dialog;
    dialog.FPresetsFolder = dir.path().string() + "/";
    dialog.show();
    dialog.txtPresetName->setText("Mine");
    std::string asked;
    // The callback runs when a TFormMessageDlg goes modal, reads its text and clicks the button
    // whose Tag property holds mrYes.
    whenModal<TFormMessageDlg>([&asked](TFormMessageDlg& box) {
        asked = box.edMsg->toPlainText().toStdString();
        for (QPushButton* button : box.Buttons())
            if (button->property("Tag").toInt() == mrYes) button->click();
    });
    dialog.btnOk->click();
    EXPECT_EQ(asked, "A preset of this name already exists. Do you want to replace it?");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.FPresetName, "Mine");
}

}  // namespace
