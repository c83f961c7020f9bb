#pragma once

#include "controls/MaskSpinModel.h"
#include "platform/skin/TspSkinData.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

class QLineEdit;
class QToolButton;

namespace qorvel::skin {
class TspSkinData;
}

namespace qorvel::controls {

// The time-code entry of the control set: a masked edit showing hours, minutes, seconds and
// milliseconds with spin buttons over its right end. The spin buttons, Up and Down and the
// wheel change the selected field; typing over the digits is read 200 ms after the first key
// of a burst, or at once when the value is asked for.
class TNCTMaskSpin : public QWidget {
public:
    explicit TNCTMaskSpin(QWidget* parent = nullptr);
    ~TNCTMaskSpin() override;

    // Raised whenever the control changes the edit's text, and after each typing apply.
    std::function<void()> onChange;

    int32_t getValue();
    void setValue(int32_t v);
    int32_t minValue() const { return model_.minValue(); }
    void setMinValue(int32_t m);
    int32_t maxValue() const { return model_.maxValue(); }
    void setMaxValue(int32_t m);
    int32_t getHour();
    int32_t getMin();
    int32_t getSec();
    int32_t getMSec();
    void setHour(int32_t v);
    void setMin(int32_t v);
    void setSec(int32_t v);
    void setMSec(int32_t v);
    timeFormat format() const { return model_.format(); }
    void setFormat(timeFormat f);
    void setSelection(TNCTMaskSpinSelection field);
    TNCTMaskSpinSelection selectedField() const { return model_.selected(); }

    const MaskSpinModel& model() const { return model_; }
    void setRestHour(int32_t v) { model_.setRestHour(v); }
    void setRestMin(int32_t v) { model_.setRestMin(v); }
    void setRestSec(int32_t v) { model_.setRestSec(v); }
    void setRestMSec(int32_t v) { model_.setRestMSec(v); }
    void setRestMSecPars(int32_t ms) { model_.setRestMSecPars(ms); }

    std::string valueToTime(int32_t ms) { return model_.valueToTime(ms); }
    std::string getNextTime(int32_t delta);
    std::string getDuration(int32_t end);
    // Reads pending typing now.
    void refreshValue();
    bool typingPending() const { return typingTimer_.isActive(); }

    // The skin: the spin buttons take the "vupdown" look's pictures, the edit the "edit" look's
    // font while UseSkinFont is on (the default); without a skin both keep their plain look.
    // The skin data must outlive the control.
    void SetSkinData(skin::TspSkinData* skinData);
    skin::TspSkinData* SkinData() const { return skinListener_.Data(); }
    void ChangeSkinData();
    bool GetUseSkinFont() const { return useSkinFont_; }
    void SetUseSkinFont(bool flag);

    QLineEdit* edit() const { return edit_; }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setEditMask();
    void render(bool onlyWhenDifferent = false);
    void selectInEdit();
    void syncSpinPosition();
    void spinStep(int step);
    void markTyping();
    void typingTick();
    void applyTyping();
    void textChanged();
    bool editKeyPress(QKeyEvent* key);
    void editMouseRelease();
    void layOut();
    int editSelectionStart() const;

    MaskSpinModel model_;
    QLineEdit* edit_ = nullptr;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    QTimer typingTimer_;
    QElapsedTimer lastKey_;
    bool resizing_ = false;
    // Null once the skin data is gone, whichever of the two is destroyed first.
    skin::SkinListener skinListener_;
    bool useSkinFont_ = true;
    bool skinnedButtons_ = false;
};

}  // namespace qorvel::controls
