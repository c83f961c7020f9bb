#pragma once

#include <QComboBox>

// A combo box whose list is as wide as its longest entry, and which shows a chosen entry too
// long for the box shortened with "...", its whole text as the tool tip. Entries keep their
// whole texts, so code that reads them back sees what was put in. A tool tip set from outside
// is shown while the chosen entry fits.
class ElidingComboBox : public QComboBox {
public:
    explicit ElidingComboBox(QWidget* parent = nullptr);

    // The chosen entry does not fit the box.
    bool currentTextElided() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QRect textRect() const;
    void refit();

    QString designToolTip_;
    bool settingToolTip_ = false;
};
