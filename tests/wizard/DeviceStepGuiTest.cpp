/*
 * GUI tests for the wizard's device step, run against a real window and the shipped profile
 * catalogue. The DeviceStep fixture can write a devices.ini counter file first, then builds the
 * window, shows it and switches it to the Parameters step so the device tree has its on-screen
 * layout. Its helpers read a tree row's PositionRole, an index into FPresets, and check that
 * category 11 mirrors the custom page's preset combo item by item. The save and load helpers queue
 * a zero-delay timer before calling the button handler, so the queued code runs inside the
 * dialog's event loop, fills it in and presses OK. The tests cover tree layout, the most-used
 * category, repair of the counter file, mouse and key selection, the -md:psp edition, drive and
 * size choices, saving and deleting presets, error messages, size estimates, an altered catalogue,
 * and the device remembered across two starts.
 */
#include "tests/wizard/WizardWindowFixture.h"
#include "tests/wizard/WizardStateSetup.h"

#include "app/PersistedNames.h"
#include "app/QorvelRegistry.h"
#include "settings/CVideoSettings.h"
#include "settings/PresetNameRules.h"
#include "settings/TfrmLoadPreset.h"
#include "settings/TfrmSavePreset.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnknownRates.h"
#include "wizard/device/DeviceTreeDelegate.h"
#include "wizard/ProgramForms.h"
#include "wizard/device/UsageCounters.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

using wizardtest::WizardWindowFixture;

class DeviceStep : public WizardWindowFixture {
protected:
    // Folder under the fixture root where the window keeps devices.ini and the Presets folder;
    // tests read and damage files here.
    std::filesystem::path workFolder() const { return root / "data" / "Telvix" / "Cliprunner"; }

    // The window after start-up, with `counters` (when given) as the stored usage counts.
    TfrmMain& started(std::vector<std::string> arguments = {}, const std::string& counters = {})
    {
        // Written before makeWindow so the window reads these counts at start-up; with none given
        // the window writes its own file, 33 lines of "0" in the first test.
        if (!counters.empty()) testsupport::writeFile(workFolder() / "devices.ini", counters);
        TfrmMain& w = makeWindow(std::move(arguments));
        showWindow();
        // On the device step, so the tree is laid out as the user sees it.
        WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Parameters;
        w.ShowStep();
        QCoreApplication::processEvents();
        return w;
    }

    // k is a category number, not a top-level index: without a most-used category the tree has 11
    // top-level rows, yet category 11 exists; category 0 is the most-used one when present.
    QTreeWidgetItem* category(int k) { return window->CategoryNode(k); }
    // First selected row of the device tree, or nullptr when nothing is selected.
    QTreeWidgetItem* selected()
    {
        const auto items = window->Pages().Device.spDeviceTreeView->selectedItems();
        return items.isEmpty() ? nullptr : items.first();
    }
    // A row's place in FPresets; every row of one profile, in any category, carries the same
    // value.
    int position(const QTreeWidgetItem* row) { return row->data(0, devicetree::PositionRole).toInt(); }
    // Precondition: position lies within FPresets.
    std::string nameAt(int position) { return window->State().Catalogue.FPresets[static_cast<size_t>(position)]->Name; }

    // Every row of category 11 shows the profile of the list item at its place.
    void expectMirror()
    {
        // The ASSERTs return only from this helper, so a failing count still lets the calling test
        // go on.
        QTreeWidgetItem* all = category(11);
        ASSERT_TRUE(all);
        ASSERT_EQ(all->childCount(), static_cast<int>(window->State().Catalogue.FPresets.size()));
        for (int i = 0; i < all->childCount(); ++i) {
            // Combo item i and tree row i must agree by text, and the row's stored position must
            // lead back to a profile of that same name.
            EXPECT_EQ(window->Pages().Custom.cmbVideoPreset->itemText(i), all->child(i)->text(0)) << i;
            EXPECT_EQ(nameAt(position(all->child(i))), all->child(i)->text(0).toStdString()) << i;
        }
    }

    // A custom entry at the end of the list, as custom mode keeps it.
    void withCustomEntry()
    {
        // The Custom item is added only while the combo holds exactly the profiles, so a second
        // call does not add it twice; the last item, Custom, is then chosen without firing the
        // combo's handlers.
        WizardStateSetup::Of(*window).Catalogue.FCustomSettings = std::make_unique<CVideoSettings>();
        if (window->Pages().Custom.cmbVideoPreset->count() ==
            static_cast<int>(window->State().Catalogue.FPresets.size()))
            window->Pages().Custom.cmbVideoPreset->addItem("Custom", presetnames::kCustomEntryCode);
        window->SetComboIndexSilently(window->Pages().Custom.cmbVideoPreset->count() - 1,
                                      window->Pages().Custom.cmbVideoPreset);
    }

    void saveAs(const std::string& name)
    {
        // Stack dialog used by the save handler through frmSavePreset; ShowMessage answers Yes to
        // any question it asks, so saving an existing name goes ahead.
        TfrmSavePreset dialog(window.get());
        dialog.ShowMessage = [](const std::string&, TMsgDlgType, TMsgDlgButtons) { return int(mrYes); };
        frmSavePreset = &dialog;
        // Queued before the handler runs; it fires once btnSavePresetClick enters the dialog's
        // event loop, types the name and presses OK.
        QTimer::singleShot(0, &dialog, [&dialog, name] {
            dialog.txtPresetName->setText(QString::fromStdString(name));
            dialog.btnOkClick();
        });
        // The save works from the custom entry, so it is chosen first.
        withCustomEntry();
        window->btnSavePresetClick();
        // Cleared because the dialog is destroyed at the end of this scope.
        frmSavePreset = nullptr;
    }

    void load(const std::string& name)
    {
        // The queued code finds the open load dialog; its ASSERT leaves only this lambda. Rows are
        // matched on column 0 text; if none matches, OK is pressed with whatever row is current.
        QTimer::singleShot(0, [name] {
            auto* dialog = qobject_cast<TfrmLoadPreset*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            for (int i = 0; i < dialog->lvPresets->topLevelItemCount(); ++i)
                if (dialog->lvPresets->topLevelItem(i)->text(0).toStdString() == name)
                    dialog->lvPresets->setCurrentItem(dialog->lvPresets->topLevelItem(i));
            dialog->btnOkClick();
        });
        window->btnLoadPresetClick();
    }
};

TEST_F(DeviceStep, StartUpListsTheCatalogueInNameOrderInBothPlaces)
{
    TfrmMain& w = started();
    // The shipped catalogue holds 33 profiles; with no stored counts none is used, so no most-used
    // category is built.
    EXPECT_EQ(w.State().Catalogue.FPresetCount, 33);
    EXPECT_FALSE(w.State().Catalogue.FHasMostUsedCategory);
    EXPECT_EQ(w.Pages().Device.spDeviceTreeView->topLevelItemCount(), 11);
    expectMirror();
    // Adjacent items are compared case-insensitively, stopping before index 33 so that only the 33
    // profiles are checked.
    for (int i = 1; i < w.Pages().Custom.cmbVideoPreset->count() && i < 33; ++i)
        EXPECT_LE(w.Pages().Custom.cmbVideoPreset->itemText(i - 1).compare(w.Pages().Custom.cmbVideoPreset->itemText(i),
                                                                           Qt::CaseInsensitive),
                  0);
    // Each line is "0" plus CR LF, 3 bytes, so 33 lines make 99 bytes.
    EXPECT_EQ(testsupport::readFile(workFolder() / "devices.ini").size(), 33u * 3) << "33 lines \"0\" CR LF";
    // The first device of the all-profiles category is chosen and shown.
    ASSERT_TRUE(selected());
    EXPECT_EQ(selected()->parent(), category(11));
    EXPECT_EQ(w.Pages().Device.DeviceName->text(), selected()->text(0));
    EXPECT_FALSE(w.Pages().Device.DeviceImage->pixmap().isNull());
}

TEST_F(DeviceStep, UsedProfilesFormTheMostUsedCategory)
{
    std::string counts;
    // Profiles 3 and 20 get 4 uses and profile 9 gets 2; the most-used rows still come out in
    // position order 3, 9, 20, not ranked by count.
    for (int p = 0; p < 33; ++p) counts += (p == 3 ? "4" : p == 9 ? "2" : p == 20 ? "4" : "0") + std::string("\r\n");
    TfrmMain& w = started({}, counts);
    ASSERT_TRUE(w.State().Catalogue.FHasMostUsedCategory);
    QTreeWidgetItem* mostUsed = category(0);
    ASSERT_EQ(mostUsed->childCount(), 3);
    EXPECT_EQ(position(mostUsed->child(0)), 3);
    EXPECT_EQ(position(mostUsed->child(1)), 9);
    EXPECT_EQ(position(mostUsed->child(2)), 20);
    // The expected index counts the 11 category rows 0 to 10 plus all their device rows, i.e. the
    // flat place of category 11's row when every row is counted in order.
    EXPECT_EQ(
        w.State().Catalogue.FPresetsNodeIndex, 11 + [&] {
            int rows = 0;
            for (int k = 0; k < 11; ++k) rows += category(k)->childCount();
            return rows;
        }());
}

TEST_F(DeviceStep, ACounterFileWithANonNumberIsRepairedAtStart)
{
    // The first line is not a number, the other 32 are "1"; start-up rewrites the bad line as "0",
    // keeps the rest and holds 33 counters.
    std::string counts = "x\r\n";
    for (int p = 1; p < 33; ++p) counts += "1\r\n";
    started({}, counts);
    const std::string file = testsupport::readFile(workFolder() / "devices.ini");
    EXPECT_EQ(file.substr(0, 6), "0\r\n1\r\n");
    EXPECT_EQ(window->State().Catalogue.FUsageCounters.size(), 33u);
}

TEST_F(DeviceStep, ACounterFileThatCannotBeWrittenDoesNotStopTheStart)
{
    // A folder at the file's path makes the write fail; start-up still goes on with 33 zero
    // counters in memory and lists all 33 profiles, and the folder is left as it was.
    std::filesystem::create_directories(workFolder() / "devices.ini");
    TfrmMain& w = started();
    EXPECT_EQ(w.State().Catalogue.FUsageCounters, std::vector<std::string>(33, "0"));
    EXPECT_EQ(category(11)->childCount(), 33);
    EXPECT_TRUE(std::filesystem::is_directory(workFolder() / "devices.ini"));
}

TEST_F(DeviceStep, AProfileListedUnderTwoCategoriesCarriesOnePosition)
{
    TfrmMain& w = started();
    for (int p = 0; p < static_cast<int>(w.State().Catalogue.FPresets.size()); ++p) {
        std::vector<QTreeWidgetItem*> rows;
        // Categories 1 to 11 are searched, leaving out the most-used one; a profile shows once in
        // category 11 plus once per entry of its Categories.
        for (int k = 1; k <= 11; ++k)
            for (int c = 0; c < category(k)->childCount(); ++c)
                if (category(k)->child(c)->text(0).toStdString() == nameAt(p)) rows.push_back(category(k)->child(c));
        EXPECT_EQ(static_cast<int>(rows.size()),
                  static_cast<int>(w.State().Catalogue.FPresets[static_cast<size_t>(p)]->Categories.size()) + 1)
            << nameAt(p);
        for (QTreeWidgetItem* row : rows) EXPECT_EQ(position(row), p);
    }
}

TEST_F(DeviceStep, ClickingTheCategoryOfTheSelectedDeviceKeepsTheSelection)
{
    TfrmMain& w = started();
    QTreeWidgetItem* device = selected();
    ASSERT_TRUE(device);
    QTreeWidgetItem* parent = device->parent();
    // Centre of the category row above the selected device, the point the click goes to.
    const QRect row = w.Pages().Device.spDeviceTreeView->visualItemRect(parent);
    QTest::mouseClick(w.Pages().Device.spDeviceTreeView->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(selected(), device);
    // The click only expands the category; the device stays selected.
    EXPECT_TRUE(parent->isExpanded());
}

TEST_F(DeviceStep, ClickingAnotherCategorySelectsItsFirstDevice)
{
    TfrmMain& w = started();
    QTreeWidgetItem* target = category(2);
    ASSERT_GT(target->childCount(), 0);
    // Scrolled into view and laid out first, so the click point lies inside the viewport.
    w.Pages().Device.spDeviceTreeView->scrollToItem(target);
    QCoreApplication::processEvents();
    QTest::mouseClick(w.Pages().Device.spDeviceTreeView->viewport(), Qt::LeftButton, {},
                      w.Pages().Device.spDeviceTreeView->visualItemRect(target).center());
    EXPECT_EQ(selected(), target->child(0));
    EXPECT_EQ(w.Pages().Device.DeviceName->text(), target->child(0)->text(0));
    // The all-profiles category folds up when another category is opened.
    EXPECT_FALSE(category(11)->isExpanded());
}

TEST_F(DeviceStep, ArrowKeysCrossCategoryBoundaries)
{
    TfrmMain& w = started();
    QTreeWidgetItem* first = category(1);
    QTreeWidgetItem* next = category(2);
    // Starting from the last device of category 1, Down skips category 2's own row and lands on
    // its first device.
    w.SelectDeviceRow(first->child(first->childCount() - 1));
    w.Pages().Device.spDeviceTreeView->setFocus();
    QTest::keyClick(w.Pages().Device.spDeviceTreeView, Qt::Key_Down);
    EXPECT_EQ(selected(), next->child(0));
    EXPECT_EQ(w.Pages().Device.DeviceName->text(), next->child(0)->text(0));
    QTest::keyClick(w.Pages().Device.spDeviceTreeView, Qt::Key_Up);
    // Up from a category's first device goes to the first device of the previous category, not to
    // its last.
    EXPECT_EQ(selected(), first->child(0));
    // Within a category the keys move as usual.
    QTest::keyClick(w.Pages().Device.spDeviceTreeView, Qt::Key_Down);
    EXPECT_EQ(selected(), first->childCount() > 1 ? first->child(1) : next->child(0));
}

TEST_F(DeviceStep, PspEditionSelectsItsDeviceWithTheSecondQuality)
{
    // The -md:psp argument starts the PSP edition, which preselects its device and the second of
    // three quality levels.
    TfrmMain& w = started({"-md:psp"});
    ASSERT_TRUE(selected());
    EXPECT_EQ(selected()->text(0).toStdString(), "Sony PSP Handheld");
    EXPECT_EQ(w.Pages().Device.cmbQuality->currentIndex(), 1);
    EXPECT_EQ(w.Pages().Device.cmbQuality->count(), 3);
}

TEST_F(DeviceStep, StoredKindAndCountChooseTheirWriteOntoItem)
{
    TfrmMain& w = started();
    int ps3 = -1;
    // The last profile whose Device is 14; its stored kind and count are then set before the row
    // is clicked.
    for (int p = 0; p < w.State().Catalogue.FPresetCount; ++p)
        if (w.State().Catalogue.FPresets[static_cast<size_t>(p)]->Device == 14) ps3 = p;
    ASSERT_GE(ps3, 0);
    // Kind 4 with count 2 makes the click choose the "2 CDs" item and a 700 MB size, hiding
    // Label43.
    WizardStateSetup::Of(w).Catalogue.FPresets[static_cast<size_t>(ps3)]->DriveType = 4;
    WizardStateSetup::Of(w).Catalogue.FPresets[static_cast<size_t>(ps3)]->FilesCount = 2;
    QTreeWidgetItem* all = category(11);
    for (int i = 0; i < all->childCount(); ++i)
        if (position(all->child(i)) == ps3) w.SelectDeviceRow(all->child(i));
    w.spDeviceTreeViewClick();
    EXPECT_EQ(w.Pages().Device.cmbDestinationDrive->currentText(), "2 CDs");
    EXPECT_EQ(w.Pages().Device.cmbFileSize1->currentText(), "700 MB");
    EXPECT_EQ(w.State().Catalogue.FPresets[static_cast<size_t>(ps3)]->FileSize, 700);
    EXPECT_TRUE(w.Pages().Device.Label43->isHidden());

    // Choosing the memory card stores 1 GB; "4 GB" stores 4072.
    w.SetComboIndexSilently(0, w.Pages().Device.cmbDestinationDrive);
    w.cmbDestinationDriveClick();
    EXPECT_EQ(w.Pages().Device.cmbFileSize1->currentText(), "1 GB");
    EXPECT_EQ(w.State().Catalogue.FPresets[static_cast<size_t>(ps3)]->FileSize, 1024);
    w.Pages().Device.cmbFileSize1->setCurrentIndex(3);
    w.cmbFileSize1Click();
    EXPECT_EQ(w.State().Catalogue.FPresets[static_cast<size_t>(ps3)]->FileSize, 4072);
    // Choosing the drive item and size stores kind 2 and one file in place of the earlier kind and
    // count.
    EXPECT_EQ(w.State().Catalogue.FPresets[static_cast<size_t>(ps3)]->DriveType, 2);
    EXPECT_EQ(w.State().Catalogue.FPresets[static_cast<size_t>(ps3)]->FilesCount, 1);
}

TEST_F(DeviceStep, SavingAndDeletingUserPresetsKeepsEveryPlaceInStep)
{
    TfrmMain& w = started();
    // n is the number of profiles before any save; user presets go at index n and after.
    const int n = static_cast<int>(w.State().Catalogue.FPresets.size());
    saveAs("A");
    EXPECT_TRUE(std::filesystem::exists(workFolder() / "Presets" / "A.xml"));
    ASSERT_EQ(static_cast<int>(w.State().Catalogue.FPresets.size()), n + 1);
    // A saved preset is given ImageIndex 5 and comes before the Custom item, which moves down to n
    // + 1.
    EXPECT_EQ(w.State().Catalogue.FPresets[static_cast<size_t>(n)]->ImageIndex, 5);
    EXPECT_EQ(w.Pages().Custom.cmbVideoPreset->itemText(n), "A");
    EXPECT_EQ(w.Pages().Custom.cmbVideoPreset->itemText(n + 1), "Custom");
    EXPECT_EQ(w.Pages().Custom.cmbVideoPreset->currentIndex(), n);
    EXPECT_EQ(position(category(11)->child(n)), n);
    expectMirror();

    // The same name again, by Save and by Load, adds nothing anywhere.
    saveAs("A");
    load("A");
    EXPECT_EQ(static_cast<int>(w.State().Catalogue.FPresets.size()), n + 1);
    EXPECT_EQ(w.Pages().Custom.cmbVideoPreset->count(), n + 2);
    EXPECT_EQ(category(11)->childCount(), n + 1);
    EXPECT_EQ(w.Pages().Custom.cmbVideoPreset->currentIndex(), n);

    saveAs("B");
    ASSERT_EQ(static_cast<int>(w.State().Catalogue.FPresets.size()), n + 2);
    // Deleting A at index n moves B up to n; A.xml stays on disk.
    w.SetComboIndexSilently(n, w.Pages().Custom.cmbVideoPreset);
    w.btnDeletePresetClick();
    ASSERT_EQ(static_cast<int>(w.State().Catalogue.FPresets.size()), n + 1);
    EXPECT_EQ(nameAt(n), "B");
    EXPECT_EQ(w.Pages().Custom.cmbVideoPreset->itemText(n), "B");
    EXPECT_EQ(category(11)->child(n)->text(0), "B");
    EXPECT_EQ(position(category(11)->child(n)), n);
    expectMirror();
    EXPECT_TRUE(std::filesystem::exists(workFolder() / "Presets" / "A.xml")) << "the file stays for a later Load";

    // A built-in profile and the custom entry are never deleted.
    w.SetComboIndexSilently(0, w.Pages().Custom.cmbVideoPreset);
    w.btnDeletePresetClick();
    w.SetComboIndexSilently(w.Pages().Custom.cmbVideoPreset->count() - 1, w.Pages().Custom.cmbVideoPreset);
    w.btnDeletePresetClick();
    EXPECT_EQ(static_cast<int>(w.State().Catalogue.FPresets.size()), n + 1);

    // A preset file named like a built-in profile adds nothing and chooses that profile.
    CVideoSettings namesake;
    // The preset file takes the name of combo item 3, a built-in profile; loading it chooses that
    // item instead of adding one.
    namesake.Name = w.Pages().Custom.cmbVideoPreset->itemText(3).toStdString();
    ASSERT_TRUE(namesake.SavePreset(workFolder() / "Presets" / "namesake.xml"));
    load(namesake.Name);
    EXPECT_EQ(static_cast<int>(w.State().Catalogue.FPresets.size()), n + 1);
    EXPECT_EQ(w.Pages().Custom.cmbVideoPreset->currentIndex(), 3);

    // A deleted preset comes back through Load, in front of the custom entry.
    load("A");
    EXPECT_EQ(nameAt(n + 1), "A");
    EXPECT_EQ(w.Pages().Custom.cmbVideoPreset->itemText(n + 1), "A");
    EXPECT_EQ(w.Pages().Custom.cmbVideoPreset->itemText(n + 2), "Custom");
    expectMirror();
}

TEST_F(DeviceStep, APresetThatCannotBeWrittenIsReportedAndNotListed)
{
    TfrmMain& w = started();
    const int n = static_cast<int>(w.State().Catalogue.FPresets.size());
    std::filesystem::create_directories(workFolder());
    // A plain file where the Presets folder belongs makes the save fail; an error message is shown
    // and nothing is added.
    testsupport::writeFile(workFolder() / "Presets", "a file where the folder should be");
    saveAs("A");
    EXPECT_EQ(static_cast<int>(w.State().Catalogue.FPresets.size()), n);
    EXPECT_EQ(category(11)->childCount(), n);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().type, mtError);
}

// The failure names the preset, as typed, in the language shown.
TEST_F(DeviceStep, APresetThatCannotBeWrittenIsReportedInTheLanguageShown)
{
    started();
    std::filesystem::create_directories(workFolder());
    testsupport::writeFile(workFolder() / "Presets", "a file where the folder should be");
    // The name holds "%2", which must appear unchanged in the message for each of the 7 languages.
    const std::string name = "Clip 50%2 off";
    for (int n = 1; n <= 7; ++n) {
        ASSERT_TRUE(language->LangDispatcher.SetActiveLanguage(n));
        messages.clear();
        saveAs(name);
        // Exactly one message is shown for each failed save.
        ASSERT_EQ(messages.size(), 1u) << n;
        const std::string& shown = messages[0].text;
        EXPECT_NE(shown.find(name), std::string::npos) << n << ": " << shown;
        if (n > 1) {
            // For language 1 the English phrase may appear; for the other languages it must not.
            EXPECT_EQ(shown.find("could not be saved"), std::string::npos) << n << ": " << shown;
        }
    }
}

TEST_F(DeviceStep, QualityOfAProfileWithoutLevelsStoresNothing)
{
    TfrmMain& w = started();
    CVideoSettings* profile = w.SelectedProfile();
    ASSERT_TRUE(profile);
    // With Quality -1 the click leaves one item in the quality box, and choosing it keeps -1
    // instead of storing an index.
    profile->Quality = -1;
    w.spDeviceTreeViewClick();
    EXPECT_EQ(w.Pages().Device.cmbQuality->count(), 1);
    w.cmbQualityClick();
    EXPECT_EQ(profile->Quality, -1);
}

// A source whose rate nothing tells (a picture every 7.5 s, written live) is estimated as one of
// a high rate.
TEST_F(DeviceStep, EditionEstimatesTheOutputSizeForTheChosenQuality)
{
    testsupport::ClipSpec spec;
    spec.seconds = 60;
    // A 60-second clip with video set to 3 Mbit/s through extra encoder arguments.
    spec.extraArgs = {"-b:v", "3M"};
    const struct {
        const char* name;
        std::filesystem::path clip;
    } sources[] = {{"3 Mbit/s", testsupport::makeClip(spec)},
                   {"a rate nothing tells", testsupport::liveSlideshow("320x240", 60)}};
    for (const auto& [name, clip] : sources)
        for (const bool edition : {true, false}) {
            SCOPED_TRACE(std::string(name) + (edition ? ", PSP edition" : ", all devices"));
            // Each round starts a fresh window; the one from the round before is reset at the end
            // of the loop.
            TfrmMain& w = started(edition ? std::vector<std::string>{"-md:psp"} : std::vector<std::string>{});
            WizardStateSetup::Of(w).Source.FSourcePath = clip.string();  // as Browse leaves it
            ASSERT_TRUE(w.OpenVideoFile(clip.string()));
            CVideoSettings* profile = w.SelectedProfile();
            ASSERT_TRUE(profile);
            // The size starts at 100; only the PSP edition replaces it with an estimate, while
            // all-devices mode keeps 100.
            w.Pages().Device.udFileSize1->setValue(100);
            // 320x240 takes the smaller PSP frame; one minute at its level's bitrate with 128 kbps sound.
            const int expected[] = {7, 5};
            for (int quality : {0, 1}) {
                // Quality checks run only when the box offers three levels; otherwise the loop
                // ends at once.
                if (w.Pages().Device.cmbQuality->count() < 3) break;
                w.SetComboIndexSilently(quality, w.Pages().Device.cmbQuality);
                w.cmbQualityClick();
                EXPECT_EQ(profile->Quality, quality);
                EXPECT_EQ(w.Pages().Device.udFileSize1->value(), edition ? expected[quality] : 100) << quality;
                EXPECT_EQ(profile->FileSize, edition ? expected[quality] : 100) << quality;
            }
            // The box holds at most 8000 MB, and what it shows is what the profile keeps.
            w.Pages().Device.udFileSize1->setValue(9000);
            EXPECT_EQ(w.Pages().Device.udFileSize1->value(), 8000);
            EXPECT_EQ(profile->FileSize, 8000);
            window.reset();
        }
}

// The shipped catalogue with the PSP profile (the first element) left out and the second one's
// picture index outside the picture list.
std::string alteredCatalogue()
{
    // Reads the catalogue that the build puts in its bin folder; preset.xml must hold the tags
    // searched below.
    std::string text =
        testsupport::readFile(std::filesystem::path(CLIPRUNNER_BUILD_BIN_DIR) / "presets" / "preset.xml");
    const size_t first = text.find("<preset>");
    // The first <Use>true</Use> after the first <preset> becomes false; 15 is that tag pair's
    // length.
    text.replace(text.find("<Use>true</Use>", first), 15, "<Use>false</Use>");
    const size_t second = text.find("<preset>", first + 1);
    const size_t image = text.find("<ImageIndex>", second);
    // Replaces everything from the second preset's <ImageIndex> up to its closing tag, giving the
    // value 99.
    text.replace(image, text.find("</ImageIndex>", image) - image, "<ImageIndex>99");
    return text;
}

TEST_F(DeviceStep, AnEditionWhoseProfileIsMissingLeavesTheStepUsable)
{
    // The window is pointed at the altered file and loads again, without started, so no step or
    // counter file is set up.
    testsupport::writeFile(root / "preset.xml", alteredCatalogue());
    TfrmMain& w = makeWindow({"-md:psp"});
    WizardStateSetup::Of(w).Catalogue.FPresetsFile = (root / "preset.xml").string();
    WizardStateSetup::Of(w).Catalogue.FPresetCount = w.GetPresetCount(w.State().Catalogue.FPresetsFile);
    w.LoadDeviceProfiles();
    showWindow();
    ASSERT_EQ(w.State().Catalogue.FPresetCount, 32);
    // The edition's profile is gone, so no row is selected and no device name is shown.
    EXPECT_EQ(selected(), nullptr);
    EXPECT_TRUE(w.Pages().Device.DeviceName->text().isEmpty());
    expectMirror();

    // The rows carry the compacted positions; a picture index outside the list shows none.
    QTreeWidgetItem* all = category(11);
    QTreeWidgetItem* unpictured = nullptr;
    // Finds the row whose profile has the out-of-range picture index 99.
    for (int i = 0; i < all->childCount(); ++i)
        if (w.State().Catalogue.FPresets[static_cast<size_t>(position(all->child(i)))]->ImageIndex == 99)
            unpictured = all->child(i);
    ASSERT_TRUE(unpictured);
    w.SelectDeviceRow(unpictured);
    w.spDeviceTreeViewClick();
    EXPECT_EQ(w.Pages().Device.DeviceName->text(), unpictured->text(0));
    EXPECT_TRUE(w.Pages().Device.DeviceImage->pixmap().isNull());
    // Draws the whole tree, including the row whose picture index is out of range; the test
    // expects this to finish without error.
    w.Pages().Device.spDeviceTreeView->grab();  // draws every visible row, the one without a picture included
}

TEST_F(DeviceStep, UseIsCountedOnTheChosenEntrysOwnLineWhenAnEarlierProfileIsLeftOut)
{
    testsupport::writeFile(root / "preset.xml", alteredCatalogue());
    TfrmMain& w = makeWindow();
    WizardStateSetup::Of(w).Catalogue.FPresetsFile = (root / "preset.xml").string();
    WizardStateSetup::Of(w).Catalogue.FPresetCount = w.GetPresetCount(w.State().Catalogue.FPresetsFile);
    w.LoadDeviceProfiles();
    showWindow();
    // The left-out profile is dropped from the list, so 32 remain and positions close up.
    ASSERT_EQ(w.State().Catalogue.FPresetCount, 32);
    // The profile after the dropped one has moved up to the first entry; its usual place
    // now holds the profile after it.
    QTreeWidgetItem* all = category(11);
    QTreeWidgetItem* moved = nullptr;
    for (int i = 0; i < all->childCount(); ++i)
        if (position(all->child(i)) == 0) moved = all->child(i);
    ASSERT_TRUE(moved);
    // Position 0 now holds the profile with Device 16, the one that came right after the dropped
    // profile.
    ASSERT_EQ(w.State().Catalogue.FPresets[0]->Device, 16);
    w.SelectDeviceRow(moved);
    // Starting the job counts the use; without a source the engine then refuses to start.
    w.StartConversionStep();
    const UsageCounters counts = UsageCounters::FromLines(w.State().Catalogue.FUsageCounters);
    ASSERT_EQ(counts.Count(), 32);
    for (int line = 0; line < counts.Count(); ++line) EXPECT_EQ(counts.Value(line), line == 0 ? 1 : 0) << line;
    // Parsing the stored lines and writing them back gives the same lines.
    EXPECT_EQ(UsageCounters::FromLines(w.State().Catalogue.FUsageCounters).Lines(), w.State().Catalogue.FUsageCounters);
}

// How the device of a conversion was chosen before it started.
enum class Chosen { DeviceRow, PresetListItem, CustomEntry };

struct RememberCase {
    const char* name;
    Chosen chosen;
};

// Makes gtest print a case by its name.
void PrintTo(const RememberCase& c, std::ostream* os) { *os << c.name; }

class RememberedDevice : public DeviceStep, public ::testing::WithParamInterface<RememberCase> {
protected:
    // Current-user registry key under ProductRegistryKey, where LastUsedDevice is read back.
    static QorvelRegistry userKey() { return QorvelRegistry(QorvelRegistry::Hive::CurrentUser, ProductRegistryKey); }
};

// Starting a conversion counts the device's use and remembers its name; the next start lists it
// among the most used and selects it there. The custom settings are no device: nothing is
// counted or remembered, and the next start begins at the list's first device.
TEST_P(RememberedDevice, TheDeviceOfTheLastConversionIsSelectedAmongTheMostUsedAtTheNextStart)
{
    TfrmMain& w = started();
    QString device;  // the name to be remembered, empty for none
    int line = -1;   // its counter
    switch (GetParam().chosen) {
        case Chosen::DeviceRow: {
            // A row outside the list's category, so the start's own choice cannot pass for it.
            QTreeWidgetItem* row = category(1)->child(category(1)->childCount() - 1);
            w.SelectDeviceRow(row);
            w.spDeviceTreeViewClick();
            device = row->text(0);
            line = position(row);
            break;
        }
        case Chosen::PresetListItem:
            // Custom mode, so the device comes from the preset combo and not from the tree.
            WizardStateSetup::Of(w).Catalogue.FSimpleMode = false;
            w.SetComboIndexSilently(5, w.Pages().Custom.cmbVideoPreset);
            device = w.Pages().Custom.cmbVideoPreset->itemText(5);
            // Its counter line is taken from category 11's row 5, which mirrors combo item 5.
            line = position(category(11)->child(5));
            break;
        case Chosen::CustomEntry:
            WizardStateSetup::Of(w).Catalogue.FSimpleMode = false;
            withCustomEntry();
            break;
    }
    // Without a source the engine then refuses to start; the use is counted before that.
    w.StartConversionStep();
    // The custom entry remembers the empty string, which is device's default here.
    EXPECT_EQ(userKey().ReadString(persisted::value::LastUsedDevice, ""), device.toStdString());
    // The first window is destroyed before the second start reads the counters and the registry.
    window.reset();

    TfrmMain& next = started();
    const UsageCounters counts = UsageCounters::FromLines(next.State().Catalogue.FUsageCounters);
    // Only the chosen device's line has 1; with the custom entry line stays -1, so every counter
    // is 0.
    for (int p = 0; p < counts.Count(); ++p) EXPECT_EQ(counts.Value(p), p == line ? 1 : 0) << p;
    ASSERT_TRUE(selected());
    if (device.isEmpty()) {
        EXPECT_FALSE(next.State().Catalogue.FHasMostUsedCategory);
        // With nothing remembered and no counts, the start selects category 11's first device.
        EXPECT_EQ(selected(), category(11)->child(0));
        return;
    }
    ASSERT_TRUE(next.State().Catalogue.FHasMostUsedCategory);
    EXPECT_EQ(selected()->parent(), category(0));
    EXPECT_EQ(selected()->text(0), device);
    EXPECT_EQ(next.Pages().Device.DeviceName->text(), device);
}

// Test names come from each case's name field.
INSTANTIATE_TEST_SUITE_P(Choices, RememberedDevice,
                         ::testing::Values(RememberCase{"DeviceRowInSimpleMode", Chosen::DeviceRow},
                                           RememberCase{"PresetListItemInCustomMode", Chosen::PresetListItem},
                                           RememberCase{"CustomSettings", Chosen::CustomEntry}),
                         [](const ::testing::TestParamInfo<RememberCase>& c) { return std::string(c.param.name); });

}  // namespace
