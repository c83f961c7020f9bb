// skinpreview: a window with buttons, check boxes, radio buttons, edits, combo and spin boxes,
// a list, a tree, tabs, a group box, progress bars, sliders and scroll bars, drawn in the skin
// beside the executable and saved as a picture.

#include "app/TSkinData.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: skinpreview <output.png>\n");
        return 2;
    }
    // The platform has to be chosen before QApplication is constructed, because the platform
    // plugin is loaded then; offscreen rendering needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The skin data is built from the path of the running executable and lives for the whole of
    // main, so it outlasts the grab below.
    TSkinData skin(QCoreApplication::applicationFilePath().toStdString());

    // The window lives on the stack, while the layout and every widget made with new are parented
    // through the grid, so the window frees them when main returns.
    QWidget window;
    window.setWindowTitle("Cliprunner");
    auto* grid = new QGridLayout(&window);
    auto* next = new QPushButton("Next >>");
    auto* back = new QPushButton("<< Back");
    // A disabled button and a default button put both of those push-button states in the one
    // picture.
    back->setEnabled(false);
    auto* focused = new QPushButton("Browse ...");
    focused->setDefault(true);
    grid->addWidget(back, 0, 0);
    grid->addWidget(next, 0, 1);
    grid->addWidget(focused, 0, 2);
    auto* check = new QCheckBox("Shutdown PC after converting complete");
    check->setChecked(true);
    // The arguments are row 1, column 0, one row high and two columns wide, so the long label
    // takes the first two columns.
    grid->addWidget(check, 1, 0, 1, 2);
    grid->addWidget(new QCheckBox("Preview"), 1, 2);
    auto* radio = new QRadioButton("Automatically detect optimizations");
    radio->setChecked(true);
    grid->addWidget(radio, 2, 0, 1, 2);
    grid->addWidget(new QRadioButton("Force optimizations"), 2, 2);
    auto* edit = new QLineEdit("Movie");
    grid->addWidget(new QLabel("File name"), 3, 0);
    grid->addWidget(edit, 3, 1, 1, 2);
    auto* combo = new QComboBox;
    combo->addItems({"Best quality", "Normal quality/Medium speed", "Maximal speed"});
    grid->addWidget(new QLabel("Convert with:"), 4, 0);
    grid->addWidget(combo, 4, 1, 1, 2);
    auto* spin = new QSpinBox;
    // The range must be widened before the value is set; with the default maximum of 99,
    // setValue(700) would be clamped to 99.
    spin->setRange(1, 8000);
    spin->setValue(700);
    grid->addWidget(new QLabel("With capacity:"), 5, 0);
    grid->addWidget(spin, 5, 1);
    auto* tabs = new QTabWidget;
    auto* tree = new QTreeWidget;
    tree->setHeaderLabels({"Device", "Profile"});
    auto* phones = new QTreeWidgetItem(tree, {"Mobile phones"});
    new QTreeWidgetItem(phones, {"3GP phone", "MPEG-4"});
    // Expanding the tree makes the child row visible instead of leaving only the collapsed parent.
    tree->expandAll();
    tabs->addTab(tree, "Devices");
    auto* list = new QListWidget;
    list->addItems({"Title 1", "Title 2", "Title 3"});
    list->setCurrentRow(1);
    tabs->addTab(list, "Titles");
    grid->addWidget(tabs, 6, 0, 1, 3);
    auto* group = new QGroupBox("Conversion parameters:");
    auto* groupLayout = new QGridLayout(group);
    auto* progress = new QProgressBar;
    // With the default range of 0 to 100, the bar shows 62 percent; the slider and scroll bar use
    // their default range of 0 to 99, so they sit at 40 and 30.
    progress->setValue(62);
    groupLayout->addWidget(progress, 0, 0, 1, 2);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setValue(40);
    groupLayout->addWidget(slider, 1, 0);
    auto* scroll = new QScrollBar(Qt::Horizontal);
    scroll->setValue(30);
    groupLayout->addWidget(scroll, 1, 1);
    grid->addWidget(group, 7, 0, 1, 3);
    // The grab takes the window's size, so this sets the picture's size unless the layout's
    // minimum size is larger.
    window.resize(420, 460);
    window.show();
    // Pending show, polish and layout events are handled here, so the widgets have their final
    // geometry before they are grabbed.
    QApplication::processEvents();
    // The picture format follows the extension of the given path; if the save fails, the exit
    // status is 1, separate from 2 for a usage error.
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) return 1;
    return 0;
}
