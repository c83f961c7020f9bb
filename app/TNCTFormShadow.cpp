/*
 * Keeps a see-through shadow window behind each top-level form that has a TNCTFormShadow. One
 * application-wide event filter is created by the first shadow that initialises and deleted when
 * the last one deinitialises. It sends each widget event to the shadow registered for that widget
 * in `handled`. A form without a native window waits in `unhandledForms` until a WinIdChange gives
 * it one, and then HandleForm moves it into `handled`. The picture data comes from the skin
 * descriptor or from SetShadowParam, is prepared by UpdateShadowData, and is rendered for the
 * current geometry by UpdateShadow, which creates, moves, repaints, shows or hides the window.
 */
#include "app/TNCTFormShadow.h"

#include "app/TSkinData.h"
#include "app/TShadowWindow.h"
#include "app/descriptors/TNCTFormShadowSkinData.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// What the application event filter needs: the forms that carry a shadow (the form's window
// leads to its component), and the components whose form has no native window yet.
class ShadowHooks : public QObject {
public:
    // Never consumes an event. A registered form's event goes to its shadow. Otherwise, a
    // WinIdChange that leaves a widget with a native id promotes the waiting shadow whose target
    // form that widget is.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Keyed by the target form. HandleForm inserts, and UnhandleForm removes. QHash::insert
    // overwrites, so a second shadow on the same form replaces the first.
    QHash<const QObject*, TNCTFormShadow*> handled;
    // Shadows whose form had no native window when they initialised, or lost it later.
    std::vector<TNCTFormShadow*> unhandledForms;
};

// Shared by every shadow; it exists only while hookRefCount is above zero.
ShadowHooks* hooks = nullptr;
// Counts initialised shadows: Initialize increments it and Deinitialize decrements it.
int hookRefCount = 0;

bool ShadowHooks::eventFilter(QObject* watched, QEvent* event)
{
    // This check must come first, because the WinIdChange branch below casts `watched` to QWidget.
    if (!watched->isWidgetType()) return false;
    if (TNCTFormShadow* shadow = handled.value(watched)) {
        shadow->ProcessFormRetMessage(event);
    } else if (event->type() == QEvent::WinIdChange && static_cast<QWidget*>(watched)->internalWinId()) {
        // HandleForm erases the shadow from this vector, so the loop has to stop right after
        // calling it, or it would go on over a changed vector.
        for (TNCTFormShadow* s : unhandledForms)
            if (s->GetTargetForm() == watched) {
                s->HandleForm();
                break;
            }
    }
    return false;
}

void removeUnhandled(TNCTFormShadow* shadow)
{
    if (!hooks) return;
    // Erases every occurrence, so a shadow pushed twice leaves none behind.
    std::erase(hooks->unhandledForms, shadow);
}

}  // namespace

// The order matters. The skin listener is set first because GetSkinData reads it, then the
// pictures are loaded and prepared, and Initialize comes last so its first UpdateShadow can
// render.
TNCTFormShadow::TNCTFormShadow(QWidget* owner) : QObject(owner), FForm(owner)
{
    // Before the global skin module exists, no skin is listened to, and the shadow has no
    // pictures.
    listenToSkin(SkinData ? &SkinData->GlobalSkinData : nullptr);
    FUpdateTimer.setSingleShot(true);
    // Each QTimer::start restarts the countdown, so a burst of activations within 10 ms ends in a
    // single repaint.
    FUpdateTimer.setInterval(10);
    connect(&FUpdateTimer, &QTimer::timeout, this, &TNCTFormShadow::OnUpdateTimer);
    InitializeResources();
    UpdateShadowData();
    Initialize();
}

TNCTFormShadow::~TNCTFormShadow()
{
    // Takes this shadow out of the shared filter's map and list before the object goes.
    Deinitialize();
    FSkinListener.Reset();
}

int TNCTFormShadow::HookRefCount() { return hookRefCount; }
bool TNCTFormShadow::HooksInstalled() { return hooks != nullptr; }

// Null when the owner has been destroyed (QPointer) or is not a top-level window; every caller
// treats that as nothing to do.
QWidget* TNCTFormShadow::GetTargetForm() const { return FForm && FForm->isWindow() ? FForm.data() : nullptr; }

void TNCTFormShadow::listenToSkin(const qorvel::skin::TspSkinData* skin)
{
    FSkinListener.Reset();
    if (skin)
        FSkinListener = const_cast<qorvel::skin::TspSkinData*>(skin)->AddChangeListener([this] { ChangeSkinData(); });
}

void TNCTFormShadow::SetSkinDataName(const std::string& name)
{
    if (name == FSkinDataName) return;
    FSkinDataName = name;
    ChangeSkinData();
}

void TNCTFormShadow::SetEnabled(bool enabled)
{
    if (enabled == FEnabled) return;
    FEnabled = enabled;
    if (FEnabled) Initialize();
    else Deinitialize();
}

void TNCTFormShadow::SetHideOpaquePixels(bool hide)
{
    if (hide == FHideOpaquePixels) return;
    FHideOpaquePixels = hide;
    UpdateShadowData();
    UpdateShadow(uaAll);
}

void TNCTFormShadow::SetAlpha(int alpha)
{
    if (alpha == FAlpha) return;
    FAlpha = alpha;
    UpdateShadowData();
    UpdateShadow(uaAll);
}

void TNCTFormShadow::SetSkinData(const qorvel::skin::TspSkinData* skin)
{
    // Setting the skin it already has neither resubscribes nor rebuilds.
    if (skin == GetSkinData()) return;
    listenToSkin(skin);
    ChangeSkinData();
}

void TNCTFormShadow::ChangeSkinData()
{
    // Pictures given through SetShadowParam take precedence over the skin, so skin changes are
    // ignored while FOwnBitmaps is set.
    if (FOwnBitmaps) return;
    InitializeResources();
    UpdateShadowData();
    UpdateShadow(uaAll);
}

void TNCTFormShadow::InitializeResources()
{
    FMaskBitmap = QImage();
    FColorBitmap = QImage();
    const qorvel::skin::TspSkinData* skin = GetSkinData();
    FControlIndex = skin && !skin->Empty() ? skin->GetControlIndex(FSkinDataName) : -1;
    const auto* d = dynamic_cast<const TNCTFormShadowSkinData*>(skin ? skin->Ctrl(FControlIndex) : nullptr);
    if (!d) return;

    FMaskBitmap = skin->PicturePart(d->PictureIndex, d->SkinRect);
    // Without a form image, FColorBitmap stays null, so its size differs from a non-empty mask and
    // UpdateShadowData leaves the earlier prepared pixels in place.
    if (d->FormImageIndex >= 0) FColorBitmap = skin->Picture(d->FormImageIndex);
    FShadowWidth = FMaskBitmap.width();
    FShadowHeight = FMaskBitmap.height();
    FLeftSpacing = d->LeftSpacing;
    FTopSpacing = d->TopSpacing;
    FRightSpacing = d->RightSpacing;
    FBottomSpacing = d->BottomSpacing;
    // Borders are distances in from each edge: left and top come from LTPoint, right and bottom
    // are measured back from RBPoint. For example, a 40-wide SkinRect with RBPoint.x 30 gives a
    // right border of 10.
    FShadowPixels.SetBorders(
        {d->LTPoint.x, d->LTPoint.y, d->SkinRect.width() - d->RBPoint.x, d->SkinRect.height() - d->RBPoint.y});
}

void TNCTFormShadow::SetShadowParam(const QImage& colour, const QImage& mask, QPoint leftTop, QPoint rightBottom,
                                    int leftSpacing, int topSpacing, int rightSpacing, int bottomSpacing)
{
    // Only a colour and mask pair of equal size is taken; copy() gives the shadow its own pixels,
    // independent of the caller's images.
    if (!colour.isNull() && !mask.isNull() && colour.size() == mask.size()) {
        FOwnBitmaps = true;
        FColorBitmap = colour.copy();
        FMaskBitmap = mask.copy();
        FLeftSpacing = leftSpacing;
        FTopSpacing = topSpacing;
        FRightSpacing = rightSpacing;
        FBottomSpacing = bottomSpacing;
        FShadowWidth = mask.width();
        FShadowHeight = mask.height();
        FShadowPixels.SetBorders(
            {leftTop.x(), leftTop.y(), mask.width() - rightBottom.x(), mask.height() - rightBottom.y()});
    } else {
        InitializeResources();
        // Clearing the flag makes later skin changes apply again. InitializeResources does not
        // read the flag, so the order of these two lines does not matter.
        FOwnBitmaps = false;
    }
    UpdateShadowData();
    UpdateShadow(uaAll);
}

void TNCTFormShadow::UpdateShadowData()
{
    const QSize size(FShadowWidth, FShadowHeight);
    // Prepare runs only when both bitmaps have the recorded shadow size; otherwise the previously
    // prepared pixels stay.
    if (FColorBitmap.size() != size || FMaskBitmap.size() != size) return;
    FShadowPixels.Prepare(FColorBitmap, FMaskBitmap, FHideOpaquePixels, FAlpha);
}

QImage TNCTFormShadow::RenderShadow(const QRect& rect) const { return FShadowPixels.Render(rect.size()); }

bool TNCTFormShadow::Initialize()
{
    QWidget* form = GetTargetForm();
    // Returns false when already initialised, when disabled, or when the owner is not a top-level
    // window. SetEnabled(true) calls this again.
    if (FInitialized || !FEnabled || !form) return false;
    if (!hooks) {
        hooks = new ShadowHooks;
        qApp->installEventFilter(hooks);
    }
    // A form that already has a native id is served at once; any other waits for the filter's
    // WinIdChange.
    if (form->internalWinId()) HandleForm();
    else hooks->unhandledForms.push_back(this);
    FInitialized = true;
    ++hookRefCount;
    // With the form not yet handled, this only creates the shadow window and keeps it hidden.
    UpdateShadow(uaAll);
    return true;
}

void TNCTFormShadow::Deinitialize()
{
    // The zero check keeps the count from going negative.
    if (!FInitialized || hookRefCount == 0) return;
    UnhandleForm();
    // UnhandleForm pushes this shadow back onto the waiting list, so this removal has to follow
    // it, or the filter would keep a pointer to a deinitialised shadow.
    removeUnhandled(this);
    // The last initialised shadow takes the filter down.
    if (hookRefCount == 1) {
        qApp->removeEventFilter(hooks);
        delete hooks;
        hooks = nullptr;
    }
    FInitialized = false;
    --hookRefCount;
    // With FInitialized now false, this destroys the shadow window.
    UpdateShadow(uaAll);
}

void TNCTFormShadow::HandleForm()
{
    QWidget* form = GetTargetForm();
    if (!hooks || !form) return;
    hooks->handled.insert(form, this);
    removeUnhandled(this);
    FFormHandled = true;
}

void TNCTFormShadow::UnhandleForm()
{
    if (!FFormHandled) return;
    if (hooks) {
        hooks->handled.remove(FForm.data());
        // The shadow goes back to waiting, so the filter picks the form up again once it has a new
        // native window.
        hooks->unhandledForms.push_back(this);
    }
    FFormHandled = false;
}

bool TNCTFormShadow::ProcessFormRetMessage(QEvent* event)
{
    // Events that arrive before the shadow window exists are ignored; the first UpdateShadow after
    // Initialize creates it.
    if (!FInitialized || !FShadowForm) return false;
    switch (event->type()) {
        case QEvent::WinIdChange:
            // A form that loses its native id stops being served until it gets one again.
            if (FForm && !FForm->internalWinId()) UnhandleForm();
            return true;
        case QEvent::Move: UpdateShadow(uaMove); return true;
        case QEvent::Resize: UpdateShadow(uaSize); return true;
        case QEvent::Show:
        case QEvent::WindowActivate:
        // Show and activation changes are rendered through the delayed timer rather than at once.
        case QEvent::WindowDeactivate: UpdateShadow(uaActivate); return true;
        case QEvent::Hide:
        case QEvent::WindowStateChange: UpdateShadow(uaAll); return true;
        default: return false;
    }
}

void TNCTFormShadow::UpdateShadow(UpdateAction action)
{
    if (!FInitialized) {
        FShadowForm.reset();
        return;
    }
    QWidget* form = GetTargetForm();
    if (!form) return;
    if (!FShadowForm) FShadowForm = std::make_unique<TShadowWindow>();
    TShadowWindow& shadow = *FShadowForm;
    if (!FFormHandled) {
        shadow.hide();
        return;
    }
    // Hidden, minimised and maximised forms get no shadow.
    if (!form->isVisible() || form->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) {
        shadow.hide();
        return;
    }
    // The shadow rect is the frame plus each spacing. For example, a frame at 100,100 of 400×300
    // with 10 on every side gives 90,90 of 420×320.
    const QRect rect = form->frameGeometry().adjusted(-FLeftSpacing, -FTopSpacing, FRightSpacing, FBottomSpacing);

    switch (action) {
        case uaMove:
            shadow.move(rect.topLeft());
            // A move only repositions the window; it shows the window only when a picture already
            // exists, so the shadow is never shown empty.
            if (shadow.HasPicture() && shadow.isHidden()) shadow.show();
            break;
        case uaDelayed:
        // Restarts the single-shot timer; OnUpdateTimer then does a full update.
        case uaActivate: FUpdateTimer.start(); break;
        case uaSize:
        case uaAll: {
            const QImage picture = RenderShadow(rect);
            if (picture.isNull()) break;  // keeps the last picture, if any
            shadow.SetPicture(picture, rect);
            if (shadow.isHidden()) {
                shadow.show();
                // A window shown last is stacked first; the form goes back above its shadow.
                if (form->isActiveWindow()) form->raise();
            }
            break;
        }
    }
}

void TNCTFormShadow::OnUpdateTimer()
{
    FUpdateTimer.stop();
    UpdateShadow(uaAll);
}
