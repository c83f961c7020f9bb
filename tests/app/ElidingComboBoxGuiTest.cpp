#include "app/ElidingComboBox.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <gtest/gtest.h>

namespace {

TEST(ElidingComboBox, ListShowsTheLongestEntryAndTheBoxTheWholeChosenOneAsToolTip)
{
    ElidingComboBox box;
    box.resize(90, 21);
    box.setToolTip(QStringLiteral("design"));
    const QString longEntry = QStringLiteral("Track 1: ATSC A/52A (AC-3) (Englisch)");
    box.addItem(QStringLiteral("short"));
    box.addItem(longEntry);
    box.show();

    EXPECT_GE(box.view()->minimumWidth(), box.fontMetrics().horizontalAdvance(longEntry));
    box.setCurrentIndex(0);
    EXPECT_FALSE(box.currentTextElided());
    EXPECT_EQ(box.toolTip(), "design");
    box.setCurrentIndex(1);
    EXPECT_TRUE(box.currentTextElided());
    EXPECT_EQ(box.toolTip(), longEntry);
    EXPECT_EQ(box.currentText(), longEntry) << "the entry keeps its whole text";

    box.resize(600, 21);
    EXPECT_FALSE(box.currentTextElided()) << "wide enough after all";
    EXPECT_EQ(box.toolTip(), "design");
    box.resize(90, 21);
    box.setItemText(1, QStringLiteral("tiny"));
    EXPECT_EQ(box.toolTip(), "design");
    box.clear();
    EXPECT_EQ(box.toolTip(), "design");
}

// The room the closed box gives the chosen entry's text: its field less the entry's icon and a
// pixel on either side, as the style draws it.
qreal textRoom(const QComboBox& box)
{
    QStyleOptionComboBox option;
    option.initFrom(&box);
    const QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    const bool icon = !box.itemIcon(box.currentIndex()).isNull();
    return field.width() - 2 - (icon ? box.iconSize().width() + 4 : 0);
}

// A path too long for the box keeps its start and its last folder whole; a last folder too long
// for that leaves the path's two ends, shortened in its middle. The whole path is the tool tip.
TEST(ElidingComboBox, APathKeepsItsStartAndItsLastFolder)
{
    const struct {
        const char* path;
        bool icon;
        const char* start;  // what the shown text starts with, and ends with
        const char* end;
        bool whole;
    } cases[] = {
        {"Videos/Telvix/Cliprunner", false, "Videos/Telvix/Cliprunner", "", true},
        {"Documents/Telvix/Cliprunner/Converted", false, "Doc", "\u2026/Converted", false},
        {"Documents/Telvix/Cliprunner/Converted", true, "Doc", "\u2026/Converted", false},
        {"/media/disk/An archive of every holiday we ever took", true, "/me", "took", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << (c.icon ? " with an icon" : ""));
        ElidingComboBox box;
        box.setShowsPaths(true);
        box.setIconSize(QSize(16, 16));
        box.resize(QFontMetrics(box.font()).horizontalAdvance(QStringLiteral("Videos/Telvix/Cliprunner")) + 60, 21);
        QPixmap folder(16, 16);
        folder.fill(Qt::yellow);
        const QString path = QString::fromUtf8(c.path);
        if (c.icon) box.addItem(QIcon(folder), path);
        else box.addItem(path);
        box.setItemData(0, QStringLiteral("/home/user/") + path, Qt::ToolTipRole);
        box.setCurrentIndex(0);
        box.show();

        const QString shown = box.shownText();
        EXPECT_LE(QFontMetricsF(box.font()).horizontalAdvance(shown), textRoom(box)) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.start))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QString::fromUtf8(c.end))) << shown.toStdString();
        EXPECT_EQ(box.currentTextElided(), !c.whole);
        EXPECT_EQ(box.currentText(), path);
        if (!c.whole) {
            EXPECT_EQ(box.toolTip(), QStringLiteral("/home/user/") + path);
        }
    }
}

}  // namespace
