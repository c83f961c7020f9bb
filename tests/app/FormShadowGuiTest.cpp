/*
 * Drives a real QDialog with a TNCTFormShadow attached and checks, through the event loop, that
 * the shadow window follows its form. ShadowSkin writes two 40 x 30 pictures to a temporary folder
 * and loads a text skin that names them, so a shadow can take its look from the skin, while formAt
 * only creates and places a dialog. Each test owns its form through a unique_ptr and keeps only a
 * raw pointer to the shadow, and the first test shows that destroying the form also drops its
 * shadow and that shadow's share of the global hooks. HookRefCount must be zero when a test
 * starts, so no shadow may outlive the test that made it.
 */
#include "app/SkinControls.h"
#include "app/TNCTFormShadow.h"
#include "app/TShadowWindow.h"
#include "platform/skin/TspSkinData.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"

#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::kHangMs;

// A skin with one shadow, "DropShadow": a 40 x 30 mask whose middle the form covers, a black
// colour picture, stretch points (10, 10) and (30, 20), and 10 pixels all round.
struct ShadowSkin {
    testsupport::TempDir dir;
    // Declared after dir, so the folder exists before the skin is loaded and is removed only after
    // the skin is destroyed.
    qorvel::skin::TspSkinData skin{SkinControls::Instance()};

    ShadowSkin()
    {
        QImage mask(40, 30, QImage::Format_RGB32);
        mask.fill(qRgb(0, 0, 96));
        mask.fill(qRgb(0, 0, 96));
        // Blue 255 over the 20 x 10 middle marks the part the form covers, and the blue 96 around
        // it becomes the shadow's alpha, as the alpha checks in the second test show.
        for (int y = 10; y < 20; ++y)
            for (int x = 10; x < 30; ++x) mask.setPixel(x, y, qRgb(0, 0, 255));
        // Same size as the mask, because pictures of different sizes are not used.
        QImage colour(40, 30, QImage::Format_RGB32);
        colour.fill(Qt::black);
        EXPECT_TRUE(mask.save(QString::fromStdString((dir / "mask.png").string())));
        EXPECT_TRUE(colour.save(QString::fromStdString((dir / "colour.png").string())));
        // The picture names are relative to dir, which is passed as the folder to load from.
        // DropShadow is entry 0 of the controls, which is the ControlIndex the second test
        // expects, and Other has a type that gives no shadow.
        skin.LoadFromText(
            "[PICTURES]\ncount=2\n0=mask.png\n1=colour.png\n\n"
            "[SKINCONTROLS]\ncount=2\n0=DropShadow:formshadow\n1=Other:bevel\n\n"
            "[DropShadow]\npictureindex=0\nskinrect=0,0,40,30\nlefttoppoint=10,10\n"
            "rightbottompoint=30,20\nFormImageIndex=1\nLeftSpacing=10\nTopSpacing=10\n"
            "RightSpacing=10\nBottomSpacing=10\n",
            dir.path());
    }
};

std::unique_ptr<QDialog> formAt(QRect geometry)
{
    auto form = std::make_unique<QDialog>();
    form->setGeometry(geometry);
    return form;
}

TEST(FormShadow, WithoutAPictureNothingShowsAndTheFilterLivesWithTheShadows)
{
    // Counts the live shadows that share the hooks, so a shadow left over from another test would
    // throw off every count below.
    ASSERT_EQ(TNCTFormShadow::HookRefCount(), 0);
    auto first = formAt({100, 100, 200, 120});
    auto* a = new TNCTFormShadow(first.get());
    // No skin data is set, so the name matches nothing and ControlIndex stays -1.
    a->SetSkinDataName("FormNoShadow");
    auto second = formAt({400, 100, 200, 120});
    // Owned by its form, so the pointer is not kept.
    new TNCTFormShadow(second.get());
    EXPECT_EQ(TNCTFormShadow::HookRefCount(), 2);
    EXPECT_TRUE(TNCTFormShadow::HooksInstalled());

    first->show();
    // Waits until the form is handled and no update is queued, so the hidden check below is made
    // only after the shadow has reacted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return a->IsFormHandled() && !a->UpdatePending(); }, kHangMs));
    EXPECT_EQ(a->ControlIndex(), -1);
    EXPECT_TRUE(!a->ShadowWindow() || a->ShadowWindow()->isHidden()) << "never shown without a picture";

    // Destroying the form takes its shadow with it: the count falls by one, and the hooks stay
    // installed while the second shadow lives.
    first.reset();
    EXPECT_EQ(TNCTFormShadow::HookRefCount(), 1);
    EXPECT_TRUE(TNCTFormShadow::HooksInstalled());
    second.reset();
    EXPECT_EQ(TNCTFormShadow::HookRefCount(), 0);
    EXPECT_FALSE(TNCTFormShadow::HooksInstalled());
}

TEST(FormShadow, FollowsItsFormsMovesSizesAndStates)
{
    ShadowSkin s;
    auto form = formAt({100, 100, 200, 120});
    auto* shadow = new TNCTFormShadow(form.get());
    shadow->SetSkinData(&s.skin);
    shadow->SetSkinDataName("DropShadow");
    // Index 0 is DropShadow's place in the skin's control list.
    EXPECT_EQ(shadow->ControlIndex(), 0);

    form->show();
    ASSERT_TRUE(shadow->ShadowWindow());
    TShadowWindow& window = *shadow->ShadowWindow();
    // The activation renders 10 ms later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible() && !shadow->UpdatePending(); }, kHangMs));
    // The frame geometry grown by the 10-pixel spacing on each side, so a frame 200 wide gives a
    // window 220 wide.
    const QRect expected = form->frameGeometry().adjusted(-10, -10, 10, 10);
    EXPECT_EQ(window.geometry(), expected);
    EXPECT_EQ(window.Picture().size(), expected.size());
    // The part under the form is see-through, the margin is shadow.
    EXPECT_EQ(qAlpha(window.Picture().pixel(expected.width() / 2, expected.height() / 2)), 0);
    EXPECT_EQ(qAlpha(window.Picture().pixel(2, expected.height() / 2)), 96);

    // A newly rendered QImage carries another cacheKey, so an equal key after the move shows that
    // nothing was rendered again.
    const qint64 rendered = window.Picture().cacheKey();
    form->move(300, 200);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return window.pos() == form->frameGeometry().topLeft() - QPoint(10, 10); }, kHangMs));
    EXPECT_EQ(window.Picture().cacheKey(), rendered) << "a move does not render again";

    // A resize renders again at the new frame size plus 20 in each direction.
    form->resize(260, 150);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.Picture().size() == form->frameGeometry().size() + QSize(20, 20); },
                                kHangMs));

    // Maximized and minimized forms have no visible shadow, and returning to the normal state
    // shows it again.
    form->setWindowState(Qt::WindowMaximized);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isHidden(); }, kHangMs));
    form->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, kHangMs));
    form->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isHidden(); }, kHangMs));
    form->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, kHangMs));
    form->hide();
    // No wait is needed here, because the shadow is already hidden once hide returns.
    EXPECT_TRUE(window.isHidden());

    // Disabling tears the shadow down: its window goes away and its hook share is released,
    // leaving zero with no other shadow alive.
    shadow->SetEnabled(false);
    EXPECT_FALSE(shadow->IsInitialized());
    EXPECT_EQ(shadow->ShadowWindow(), nullptr);
    EXPECT_EQ(TNCTFormShadow::HookRefCount(), 0);
}

TEST(FormShadow, PicturesOfTheCallerOrBackToTheSkin)
{
    ShadowSkin s;
    auto form = formAt({100, 100, 200, 120});
    auto* shadow = new TNCTFormShadow(form.get());
    shadow->SetSkinData(&s.skin);
    shadow->SetSkinDataName("Other");  // a look of another type: no shadow
    // A look of another type gives a null picture even for a valid rectangle.
    EXPECT_TRUE(shadow->RenderShadow({0, 0, 50, 50}).isNull());

    QImage mask(8, 8, QImage::Format_RGB32), colour(8, 8, QImage::Format_RGB32);
    mask.fill(qRgb(0, 0, 200));
    colour.fill(Qt::white);
    // Own 8 x 8 pictures with 4-pixel spacing, where the mask's blue 200 shows up as alpha 200 in
    // the middle of a 30 x 30 render.
    shadow->SetShadowParam(colour, mask, {2, 2}, {6, 6}, 4, 4, 4, 4);
    EXPECT_EQ(qAlpha(shadow->RenderShadow({0, 0, 30, 30}).pixel(15, 15)), 200);

    // Under the skin's DropShadow the centre would be alpha 0, so 200 here shows that the own
    // pictures are still in use.
    shadow->SetSkinDataName("DropShadow");  // own pictures win over the skin
    EXPECT_EQ(qAlpha(shadow->RenderShadow({0, 0, 30, 30}).pixel(15, 15)), 200);

    // An 8 x 8 colour picture with a 4 x 4 mask cannot be prepared, so the own pictures are
    // dropped and the shadow falls back to DropShadow.
    shadow->SetShadowParam(colour, QImage(4, 4, QImage::Format_RGB32), {}, {}, 0, 0, 0, 0);
    EXPECT_EQ(shadow->ControlIndex(), 0) << "pictures of different sizes: the skin again";
    EXPECT_EQ(shadow->RenderShadow({0, 0, 60, 60}).size(), QSize(60, 60));
    // A zero width renders nothing.
    EXPECT_TRUE(shadow->RenderShadow({0, 0, 0, 60}).isNull());
}

}  // namespace
