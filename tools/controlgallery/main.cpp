// Shows every custom control in a few states, skinned with the program's skin when one is
// beside the executable (or given with --skin), so their looks can be checked by eye.
//   controlgallery [--skin skin.ini] [--shot folder]
// With --shot it saves a picture of each control (and of the whole window) and quits.
#include "controls/TNCTBoundlessSlider.h"
#include "controls/TNCTGradientSelector.h"
#include "controls/TNCTMaskSpin.h"
#include "controls/TNCTMultyTrim.h"

#include "app/SkinControls.h"
#include "app/TSkinData.h"
#include "platform/skin/TspSkinData.h"

#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <vector>

using namespace qorvel::controls;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString skinPath;
    QString shotFolder;
    const QStringList args = app.arguments();
    // Each option needs a following value, so a trailing option without one is ignored; if one is
    // repeated, the last one wins.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--skin") skinPath = args[i + 1];
        else if (args[i] == "--shot") shotFolder = args[i + 1];
    }
    // Without --skin, the skin file beside the executable is tried.
    if (skinPath.isEmpty())
        skinPath = QString::fromStdString(
            TSkinData::SkinFileBeside(std::filesystem::path(QCoreApplication::applicationFilePath().toStdString()))
                .string());
    qorvel::skin::TspSkinData skin(SkinControls::Instance());
    // When loading fails, only the built-in looks are shown and the skinned variants below are
    // skipped.
    const bool skinned = skin.LoadFromFile(skinPath.toStdString());

    QWidget window;
    window.setWindowTitle("Custom controls");
    auto* form = new QFormLayout(&window);
    // Keeps the names in the order they were added; --shot saves one picture per entry under its
    // name.
    std::vector<std::pair<QString, QWidget*>> shots;
    auto add = [&](const QString& name, QWidget* widget) {
        form->addRow(name, widget);
        shots.emplace_back(name, widget);
    };

    // The same bar is built twice so that the built-in drawing and the skinned drawing can be
    // compared: max 250, selection 40–180, position 120.
    auto programBar = [&](bool withSkin) {
        auto* bar = new TNCTMultyTrim;
        bar->setFixedSize(261, 12);
        if (withSkin) bar->setSkinData(&skin);
        bar->SetMaxValue(250);
        bar->InsertSelection(40, 180);
        bar->SetValue(120);
        return bar;
    };
    add("trim-builtin", programBar(false));
    if (skinned) add("trim-skin", programBar(true));

    // This one turns on fades, the boundary thumb, two selections, a free marker and a fixed
    // marker, and zoom.
    auto* rich = new TNCTMultyTrim;
    rich->setFixedSize(400, 36);
    rich->SetMaxValue(1000);
    rich->model().setUseFade(true);
    rich->model().setShowBoundaryThumb(true);
    auto* first = rich->InsertSelection(100, 400);
    first->SetFadeIn(160);
    first->SetFadeOut(330);
    rich->InsertSelection(550, 800);
    rich->Markers().Insert(0)->SetValue(470);
    auto* fixed = rich->Markers().Insert(1);
    fixed->SetValue(900);
    fixed->SetFixed(true);
    rich->model().setShowZoom(true);
    // A view of 300–700 covers the end of the first selection, the marker at 470, the start of the
    // second selection at 550 and the position at 620.
    rich->model().setViewRange(300, 700);
    rich->SetValue(620);
    add("trim-zoom", rich);

    auto* running = new TNCTBoundlessSlider;
    running->setFixedSize(240, 20);
    running->setCaption("Indexing...");
    running->setRun(true);
    add("slider-run", running);

    auto* thumbs = new TNCTBoundlessSlider;
    thumbs->setFixedSize(240, 20);
    thumbs->setSliderStyle(TNCTBlsSliderStyle::bsThumbs);
    thumbs->setBorderStyle(TNCTBorderStyle::sFlatRoundRect);
    thumbs->setRun(true);
    add("slider-thumbs", thumbs);

    auto* progress = new TNCTBoundlessSlider;
    progress->setFixedSize(240, 20);
    progress->setBorderStyle(TNCTBorderStyle::sFlatRect);
    progress->setMin(20);
    progress->setMax(120);
    progress->setProgress(true);
    // Position 80 in 20–120 is (80−20)/(120−20) = 60 %, matching the caption.
    progress->setPosition(80);
    progress->setCaption("60 %");
    add("slider-progress", progress);

    if (skinned) {
        auto* skinSlider = new TNCTBoundlessSlider;
        skinSlider->setFixedSize(240, 20);
        skinSlider->setSkinData(&skin);
        skinSlider->setRun(true);
        add("slider-skin", skinSlider);
    }

    auto* gradient = new TNCTGradientSelector;
    gradient->setFixedSize(160, 100);
    gradient->setGradientType(TNCTGradientType::fromTopLeft);
    add("gradient", gradient);

    auto* spin = new TNCTMaskSpin;
    spin->setFixedSize(140, 22);
    // 1 h 23 min 45.678 s: ((1·60+23)·60+45)·1000+678 = 5,025,678.
    spin->setValue(((1 * 60 + 23) * 60 + 45) * 1000 + 678);
    add("maskspin", spin);

    auto* spinShort = new TNCTMaskSpin;
    spinShort->setFixedSize(140, 22);
    spinShort->setFormat(timeFormat::hhmmsszz);
    // 59,990 is ten below 60,000, which puts nonzero digits in the hundredths field of this
    // format.
    spinShort->setValue(59990);
    add("maskspin-hundredths", spinShort);

    window.show();
    // Without --shot the gallery stays open for viewing.
    if (shotFolder.isEmpty()) return app.exec();

    // The 400 ms delay lets the window lay out and paint before it is grabbed.
    QTimer::singleShot(400, [&] {
        QDir().mkpath(shotFolder);
        for (const auto& [name, widget] : shots) {
            const QPixmap pixmap = widget->grab();
            // Each picture is scaled three times with FastTransformation, so the pixels stay
            // hard-edged and can be inspected.
            pixmap.scaled(pixmap.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                .save(shotFolder + "/" + name + ".png");
        }
        window.grab().save(shotFolder + "/window.png");
        // Quitting ends the app.exec() below, which ends the program.
        app.quit();
    });
    return app.exec();
}
