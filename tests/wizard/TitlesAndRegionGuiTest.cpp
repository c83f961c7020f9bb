/*
 * Pins how the title list and the two region dialogs fill in and answer, driving each form
 * directly. Rows are read back as text pairs. Modal results come from a queued click or reject
 * that runs once exec is in its event loop. An environment variable also saves pictures of all
 * three windows.
 */
#include "wizard/source/TfrmRegion.h"
#include "wizard/source/TfrmTitlesForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Flattens the tree into (name, duration) pairs from columns 0 and 1, so a whole list compares in
// one expectation.
std::vector<std::pair<std::string, std::string>> rows(const TfrmTitlesForm& form)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < form.lvTitles->topLevelItemCount(); ++i)
        out.emplace_back(form.lvTitles->topLevelItem(i)->text(0).toStdString(),
                         form.lvTitles->topLevelItem(i)->text(1).toStdString());
    return out;
}

using Rows = std::vector<std::pair<std::string, std::string>>;

TEST(TfrmTitlesForm, ListsTitlesFromOneWithTheirDurations)
{
    TfrmTitlesForm form;
    // The count is one more than the rows listed: 4 gives three titles. Durations are
    // milliseconds, so 3723000 is 3723 s, shown as 1:02:03.
    form.FillTitles(2, 4, {3000.0, 6000.0, 3723000.0});
    EXPECT_EQ(rows(form), (Rows{{"Title 1", "0:00:03"}, {"Title 2", "0:00:06"}, {"Title 3", "1:02:03"}}));
    EXPECT_EQ(form.GetSelectedTitle(), 2);
    ASSERT_EQ(form.lvTitles->selectedItems().size(), 1);
    EXPECT_EQ(form.lvTitles->indexOfTopLevelItem(form.lvTitles->selectedItems().first()), 1);

    // GetSelectedTitle follows the tree's current item, not only the title passed to FillTitles.
    form.lvTitles->setCurrentItem(form.lvTitles->topLevelItem(2));
    EXPECT_EQ(form.GetSelectedTitle(), 3);
}

// Missing durations leave cells blank and extra ones are ignored. A count of 1 lists nothing.
// Under a second shows 0:00:00. An out-of-range title 7 is still returned by the getter.
TEST(TfrmTitlesForm, TitleZeroSelectsNothingAndMissingDurationsStayBlank)
{
    struct Case {
        int current, count;
        std::vector<double> durations;
        Rows rows;
    } cases[] = {
        {0, 3, {3000.0, 6000.0}, {{"Title 1", "0:00:03"}, {"Title 2", "0:00:06"}}},
        {0, 3, {3000.0}, {{"Title 1", "0:00:03"}, {"Title 2", ""}}},
        {1, 3, {}, {{"Title 1", ""}, {"Title 2", ""}}},
        {1, 1, {5000.0}, {}},
        {7, 3, {1.0, 2.0}, {{"Title 1", "0:00:00"}, {"Title 2", "0:00:00"}}},
    };
    for (const Case& c : cases) {
        TfrmTitlesForm form;
        form.FillTitles(c.current, c.count, c.durations);
        EXPECT_EQ(rows(form), c.rows) << c.current << "/" << c.count;
        EXPECT_EQ(form.GetSelectedTitle(), c.current);
        if (c.current == 0) {
            EXPECT_TRUE(form.lvTitles->selectedItems().isEmpty());
        }
    }
}

TEST(TfrmTitlesForm, OkAndDoubleClickAcceptEscapeDoesNot)
{
    for (int way = 0; way < 3; ++way) {
        TfrmTitlesForm form;
        form.FillTitles(1, 3, {1000.0, 2000.0});
        // A zero-delay single shot fires only after exec starts its loop, so the action reaches a
        // running modal dialog.
        QTimer::singleShot(0, &form, [&] {
            if (way == 0) form.btnOk->click();
            if (way == 1) form.lvTitlesDblClick();
            if (way == 2) form.reject();
        });
        EXPECT_EQ(form.exec(), way < 2 ? QDialog::Accepted : QDialog::Rejected) << way;
    }
}

TEST(TfrmRegion, NoticeTicksBothSidesAndShowsTheChangesLeft)
{
    TfrmRegion notice;
    // Drive set to regions 1 and 2, disc for region 5.
    ASSERT_TRUE(notice.SetRegions(0b000011, 0b010000, 4));
    EXPECT_EQ(notice.lblDriveRegion->text(), "2");
    EXPECT_EQ(notice.lblDiscRegion->text(), "5");
    for (int r = 1; r <= 6; ++r) {
        auto* drive = notice.findChild<QCheckBox*>(QString("chbDriveRgn%1").arg(r));
        auto* disc = notice.findChild<QCheckBox*>(QString("chbDiscRgn%1").arg(r));
        ASSERT_TRUE(drive && disc);
        EXPECT_EQ(drive->isChecked(), r <= 2) << r;
        EXPECT_EQ(disc->isChecked(), r == 5) << r;
        EXPECT_FALSE(drive->isEnabled());
        EXPECT_EQ(notice.findChild<QLabel*>(QString("lblDriveRgn%1").arg(r))->font().bold(), r <= 2);
    }
    EXPECT_EQ(notice.ZEZLabel1->text(), "Changes left before the region becomes permanent: 4");
    // A drive mask with no region makes SetRegions fail.
    EXPECT_FALSE(TfrmRegion().SetRegions(0, 0b1, 3));

    QTimer::singleShot(0, &notice, [&] { notice.btnYes->click(); });
    // Yes and No end the dialog with 6 and 7, not QDialog's Accepted and Rejected.
    EXPECT_EQ(notice.exec(), 6);
    QTimer::singleShot(0, &notice, [&] { notice.btnNo->click(); });
    EXPECT_EQ(notice.exec(), 7);
}

TEST(TfrmRegion, ChangeWindowOffersTheDiscsRegionsWithNoAsDefault)
{
    // The region list becomes the combo entries in order, and 3 is the changes left. ChosenRegion
    // maps the current index back to the region number.
    TfrmRegionChange change(nullptr, {2, 4}, 3);
    EXPECT_TRUE(change.btnNo->isDefault());
    EXPECT_FALSE(change.btnYes->isDefault());
    ASSERT_EQ(change.cmbRegion->count(), 2);
    EXPECT_TRUE(change.cmbRegion->itemText(1).startsWith("4"));
    EXPECT_TRUE(change.lblChanges->text().contains("3"));
    change.cmbRegion->setCurrentIndex(1);
    EXPECT_EQ(change.ChosenRegion(), 4);

    // Runs only when CLIPRUNNER_SCREENSHOTS names a folder, and save results are not checked.
    if (const char* dir = std::getenv("CLIPRUNNER_SCREENSHOTS")) {
        TfrmRegion notice;
        notice.SetRegions(0b000010, 0b000101, 5);
        notice.show();
        notice.grab().save(QString(dir) + "/region-notice.png");
        change.show();
        change.grab().save(QString(dir) + "/region-change.png");
        TfrmTitlesForm titles;
        titles.FillTitles(1, 4, {3000.0, 6000.0, 5400000.0});
        titles.show();
        titles.grab().save(QString(dir) + "/titles.png");
    }
}

}  // namespace
