#pragma once

#include <QComboBox>

// A combo box whose list is as wide as its longest entry, and which shows a chosen entry too
// long for the box shortened with "...", its whole text as the tool tip (or the entry's own tool
// tip, when it has one). Entries keep their whole texts, so code that reads them back sees what
// was put in. A tool tip set from outside is shown while the chosen entry fits.
class ElidingComboBox : public QComboBox {
public:
    explicit ElidingComboBox(QWidget* parent = nullptr);

    // Entries are paths: one too long for the box keeps its start and its last folder whole,
    // shortened in between ("Videos/Tel.../Cliprunner"); a last folder too long for that is
    // shortened in its middle with the rest. Other entries lose their end.
    void setShowsPaths(bool paths);
    // The chosen entry does not fit the box.
    bool currentTextElided() const;
    // The chosen entry as the closed box draws it.
    QString shownText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QRect textRect() const;
    void refit();

    // The text drawn for `text` in the box's room.
    QString elided(const QString& text) const;

    bool paths_ = false;
    QString designToolTip_;
    bool settingToolTip_ = false;
};
