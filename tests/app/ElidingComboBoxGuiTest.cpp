#include "app/ElidingComboBox.h"

#include <QAbstractItemView>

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

}  // namespace
