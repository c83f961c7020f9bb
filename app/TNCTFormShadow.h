#pragma once

#include "app/FormShadowPicture.h"
#include "platform/skin/TspSkinData.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <memory>
#include <string>

class QWidget;
class TShadowWindow;

// A soft drop shadow around a form: a see-through window just behind the form holding a
// picture from the skin (the "formshadow" descriptor named `SkinDataName`), stretched to the
// form's size plus a margin on each side. The shadow follows its form's moves, size changes and
// activation, and hides while the form is hidden, minimised or maximised. It is never shown
// before it has a picture.
//
// One application event filter, installed with the first shadow and removed with the last,
// serves every shadow: it looks each window event's target up among the forms that carry one.
class TNCTFormShadow : public QObject {
    Q_OBJECT

public:
    enum UpdateAction : uint8_t { uaSize = 0, uaMove = 1, uaDelayed = 2, uaActivate = 3, uaAll = 4 };

    // `owner`: the form that gets the shadow. The skin is the program's, when it exists.
    explicit TNCTFormShadow(QWidget* owner);
    ~TNCTFormShadow() override;

    const std::string& SkinDataName() const { return FSkinDataName; }
    void SetSkinDataName(const std::string& name);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    bool HideOpaquePixels() const { return FHideOpaquePixels; }
    void SetHideOpaquePixels(bool hide);
    int Alpha() const { return FAlpha; }
    void SetAlpha(int alpha);
    const qorvel::skin::TspSkinData* GetSkinData() const { return FSkinListener.Data(); }
    void SetSkinData(const qorvel::skin::TspSkinData* skin);

    // Takes the shadow from the caller instead of the skin; pictures of different sizes (or
    // none) go back to the skin.
    void SetShadowParam(const QImage& colour, const QImage& mask, QPoint leftTop, QPoint rightBottom, int leftSpacing,
                        int topSpacing, int rightSpacing, int bottomSpacing);

    QWidget* GetTargetForm() const;
    void InitializeResources();
    bool Initialize();
    void Deinitialize();
    void HandleForm();
    void UnhandleForm();
    void UpdateShadow(UpdateAction action);
    // A window event of the form, after the form has had it; true for the ones it acts on.
    bool ProcessFormRetMessage(QEvent* event);
    void UpdateShadowData();
    QImage RenderShadow(const QRect& rect) const;
    void ChangeSkinData();
    void OnUpdateTimer();

    bool IsInitialized() const { return FInitialized; }
    bool IsFormHandled() const { return FFormHandled; }
    int ControlIndex() const { return FControlIndex; }
    // A delayed update (after an activation) is still to come.
    bool UpdatePending() const { return FUpdateTimer.isActive(); }
    // The shadow window, null until first needed and after deinitialization.
    TShadowWindow* ShadowWindow() const { return FShadowForm.get(); }
    // Shadows registered with the shared event filter; the filter exists while it is above 0.
    static int HookRefCount();
    static bool HooksInstalled();

private:
    void listenToSkin(const qorvel::skin::TspSkinData* skin);

    std::string FSkinDataName = "FormShadow";
    bool FEnabled = true;
    bool FHideOpaquePixels = true;
    int FAlpha = 255;
    qorvel::skin::SkinListener FSkinListener;

    bool FInitialized = false;
    bool FFormHandled = false;
    bool FOwnBitmaps = false;
    int FShadowWidth = 0;
    int FShadowHeight = 0;
    int FLeftSpacing = 0;
    int FTopSpacing = 0;
    int FRightSpacing = 0;
    int FBottomSpacing = 0;
    int FControlIndex = -1;
    QPointer<QWidget> FForm;
    std::unique_ptr<TShadowWindow> FShadowForm;
    FormShadowPicture FShadowPixels;
    QImage FColorBitmap;
    QImage FMaskBitmap;
    QTimer FUpdateTimer;
};
