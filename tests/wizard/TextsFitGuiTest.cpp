// Every text a window shows fits its control, in each of the seven languages, measured with the
// fonts and the style the program runs with.
#include "tests/wizard/WizardWindowFixture.h"
#include "tests/wizard/WizardStateSetup.h"

#include "app/PersistedNames.h"
#include "app/TFormAbout.h"
#include "app/TFormMessageDlg.h"
#include "app/TSkinData.h"
#include "app/TextFitLayout.h"
#include "app/TfrmProgress.h"
#include "platform/registry/RegistryStore.h"
#include "settings/TWMVAdvancedForm.h"
#include "settings/TfrmLoadPreset.h"
#include "settings/TfrmSavePreset.h"
#include "settings/TfrmSettingsH264.h"
#include "settings/TfrmXVIDConfigure.h"
#include "wizard/Editions.h"
#include "wizard/custom/CustomPage.h"
#include "wizard/device/DevicePage.h"
#include "wizard/device/DeviceTreeDelegate.h"
#include "wizard/source/SourcePage.h"
#include "wizard/source/LanguageNames.h"
#include "wizard/output/OutputFolders.h"
#include "wizard/run/RunProgress.h"
#include "wizard/source/SourceMessages.h"
#include "wizard/source/SourceFormats.h"
#include "wizard/completion/TFormShutdown.h"
#include "wizard/source/TfrmRegion.h"
#include "wizard/source/TfrmTitlesForm.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// The window's texts by the names it gives them.
using enum WizardTexts::Id;

namespace {

using qorvel::registry::Hive;
using qorvel::registry::RegistryStore;
using qorvel::registry::Value;

std::string path(const QWidget* widget)
{
    std::string name;
    for (const QWidget* w = widget; w; w = w->parentWidget())
        name = (w->objectName().isEmpty() ? std::string(w->metaObject()->className()) : w->objectName().toStdString()) +
               (name.empty() ? "" : "/" + name);
    return name;
}

int advance(const QWidget* widget, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, widget->fontMetrics().horizontalAdvance(line));
    return widest;
}

// The room a closed combo box gives its chosen entry's text: its edit field less a pixel on
// either side, where the box draws the text.
int closedTextWidth(const QComboBox* combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width() -
           2;
}

// Whether `text` is drawn whole in `width` pixels: the font's widths have fractions, and a text
// whose rounded width just fits may still be drawn shortened.
bool drawnWhole(const QWidget* widget, const QString& text, int width)
{
    return widget->fontMetrics().elidedText(text, Qt::ElideRight, width) == text;
}

std::string preciseNeed(const QWidget* widget, const QString& text)
{
    return std::to_string(QFontMetricsF(widget->font()).horizontalAdvance(text));
}

// Boxes whose entries are the user's or the source's own names (folders, presets, tracks): they
// may be longer than any box, and show the whole name as the tool tip.
bool showsOwnNames(const QComboBox* combo)
{
    static const std::set<QString> names = {QStringLiteral("cmbFileLocation"), QStringLiteral("cmbVideoPreset"),
                                            QStringLiteral("cmbLanguage"), QStringLiteral("cmbSubtitles")};
    return names.contains(combo->objectName());
}

// The entries of `combo` that its closed box would show cut, one line each.
void closedCuts(const QComboBox* combo, std::set<std::string>& cuts)
{
    const int has = closedTextWidth(combo);
    for (int i = 0; i < combo->count(); ++i) {
        const QString text = combo->itemText(i);
        if (!drawnWhole(combo, text, has))
            cuts.insert(path(combo) + " \"" + text.toStdString() + "\" needs " + preciseNeed(combo, text) + ", has " +
                        std::to_string(has));
    }
}

// The list of a combo box shows an entry whole when the list is as wide as the entry; the box
// itself, closed, shows the chosen entry whole; only a box of names (showsOwnNames) may
// shorten it, with the whole text as its tool tip.
void checkCombo(const QComboBox* combo, std::vector<std::string>& cuts)
{
    const int listWidth = std::max(combo->width(), combo->view()->minimumWidth());
    for (int i = 0; i < combo->count(); ++i) {
        const int needed = advance(combo, combo->itemText(i)) + 8;
        if (needed > listWidth)
            cuts.push_back(path(combo) + " list entry \"" + combo->itemText(i).toStdString() + "\" needs " +
                           std::to_string(needed) + ", list " + std::to_string(listWidth));
    }
    const QString text = combo->currentText();
    const int has = closedTextWidth(combo);
    if (!text.isEmpty() && !drawnWhole(combo, text, has) && !(showsOwnNames(combo) && combo->toolTip() == text))
        cuts.push_back(path(combo) + " shows \"" + text.toStdString() + "\" cut (needs " + preciseNeed(combo, text) +
                       ", has " + std::to_string(has) + ")");
}

// What of `root`'s visible texts does not fit its control; one line per text.
std::vector<std::string> cutTexts(QWidget* root)
{
    std::vector<std::string> cuts;
    auto report = [&](const QWidget* w, const QString& text, int needed, int has) {
        if (needed > has)
            cuts.push_back(path(w) + " \"" + text.toStdString() + "\" needs " + std::to_string(needed) + ", has " +
                           std::to_string(has));
    };
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(root) && w != root) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty() || label->textFormat() == Qt::RichText) continue;
            if (label->wordWrap()) report(w, label->text(), label->heightForWidth(label->width()), label->height());
            else report(w, label->text(), label->sizeHint().width(), label->width());
            // A link's line under its text is drawn within the label, as tall as its text's line.
            if (label->font().underline() && !label->wordWrap())
                report(w, label->text() + " (height)", label->sizeHint().height(), label->height());
        } else if (auto* push = qobject_cast<QPushButton*>(w)) {
            if (push->text().isEmpty()) continue;
            const int icon = push->icon().isNull() ? 0 : push->iconSize().width() + 4;
            report(w, push->text(), advance(push, push->text()) + icon + 2 * TextFitLayout::ButtonPadding,
                   push->width());
        } else if (auto* tool = qobject_cast<QToolButton*>(w)) {
            if (tool->text().isEmpty() || !tool->icon().isNull()) continue;
            report(w, tool->text(), advance(tool, tool->text()) + 4, tool->width());
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            auto* box = static_cast<QAbstractButton*>(w);
            if (box->text().isEmpty()) continue;
            report(w, box->text(), box->sizeHint().width(), box->width());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            if (group->title().isEmpty()) continue;
            report(w, group->title(), advance(group, group->title()) + 16, group->width());
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            checkCombo(combo, cuts);
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            // The value shown, in the spin box's edit field beside its arrows.
            if (auto* field = spin->findChild<QLineEdit*>())
                report(w, spin->text(), advance(spin, spin->text()) + 4, field->width());
        } else if (auto* edit = qobject_cast<QLineEdit*>(w);
                   edit && !qobject_cast<QAbstractSpinBox*>(edit->parentWidget())) {
            const QString text = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
            // A path the user chose may be longer than any box; the whole of it is the tool tip.
            // A hint is read in the box, not in its tool tip.
            if (text.isEmpty() || (!edit->text().isEmpty() && edit->toolTip() == text)) continue;
            report(w, text, advance(edit, text) + 8, edit->width());
        } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
            for (int i = 0; i < header->count(); ++i) {
                const QString text = header->model()->headerData(i, header->orientation()).toString();
                report(w, text, advance(header, text) + 8, header->sectionSize(i));
            }
        }
    }
    return cuts;
}

// A control the user types into, chooses from or presses.
bool isField(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractButton*>(w);
}

// The labels of `page` that reach into a field beside them, or touch it: a label must end
// before the field it names begins.
std::vector<std::string> crowdedLabels(QWidget* page)
{
    constexpr int kLeastGap = 2;
    std::vector<std::string> crowded;
    const auto shown = [page](const QWidget* w) { return w->parentWidget() == page && w->isVisibleTo(page); };
    for (QLabel* label : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (!shown(label) || label->text().isEmpty() || label->wordWrap()) continue;
        // The text as drawn, which may be narrower than the label.
        const int textRight = label->x() + label->sizeHint().width();
        const QRect text(label->x(), label->y(), textRight - label->x() + kLeastGap, label->height());
        for (QWidget* field : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!shown(field) || !isField(field)) continue;
            if (text.intersects(field->geometry()))
                crowded.push_back(path(label) + " \"" + label->text().toStdString() + "\" ends at " +
                                  std::to_string(textRight) + ", " + path(field) + " begins at " +
                                  std::to_string(field->x()));
        }
    }
    return crowded;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::ostringstream out;
    for (const auto& line : lines) out << "\n  " << line;
    return out.str();
}

// The window in one language at a time, with the skin and fonts the program starts with.
class TextsFit : public wizardtest::WizardWindowFixture {
protected:
    void useLanguage(int language)
    {
        skin.reset();
        RegistryStore::standard().writeValue(Hive::LocalMachine, ProductRegistryKey, persisted::value::CurLang,
                                             Value::fromDWord(static_cast<uint32_t>(language - 1)));
        skin = std::make_unique<TSkinData>(wizardtest::kExecutable);
        ASSERT_TRUE(this->language->LangDispatcher.SetActiveLanguage(language));
        name = this->language->LangDispatcher.ActiveLanguageName();
    }

    void TearDown() override
    {
        window.reset();
        skin.reset();
        WizardWindowFixture::TearDown();
    }

    // The window anew in `language`, on the parameters step.
    TfrmMain& parametersStepIn(int language)
    {
        useLanguage(language);
        window.reset();
        TfrmMain& w = makeWindow();
        showWindow();
        WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Parameters;
        w.ShowStep();
        return w;
    }

    void expectFits(QWidget* root, const std::string& what)
    {
        root->show();
        QCoreApplication::processEvents();
        const auto cuts = cutTexts(root);
        EXPECT_TRUE(cuts.empty()) << name << ", " << what << ":" << joined(cuts);
    }

    std::unique_ptr<TSkinData> skin;
    std::string name;
};

TEST_F(TextsFit, EveryStepOfTheMainWindow)
{
    for (int language = 1; language <= 7; ++language) {
        useLanguage(language);
        window.reset();
        TfrmMain& w = makeWindow();
        showWindow();
        // The longest entries the lists are filled with, as the source and the custom page fill them.
        const auto languageName = [&w](const char* code) {
            return ShownLanguageName(code, [&w](int n) { return w.Text(410 + n); });
        };
        w.Pages().Source.cmbLanguage->addItem(
            QString::fromStdString(AudioTrackEntry(0, "ATSC A/52A (AC-3)", languageName("en"), w.Text(401))), 0);
        w.Pages().Source.cmbLanguage->addItem(
            QString::fromStdString(AudioTrackEntry(1, "MPEG-1 Audio layer 2", languageName("de"), w.Text(401))), 1);
        w.Pages().Source.cmbSubtitles->addItem(QString::fromStdString(w.Texts[FIds128]), -1);
        w.Pages().Source.cmbSubtitles->addItem(QString::fromStdString(languageName("ja")), 0);
        for (int step = 0; step < 4; ++step) {
            WizardStateSetup::Of(w).Window.FCurrentStep = static_cast<WizardStep>(step);
            w.ShowStep();
            expectFits(&w, "step " + std::to_string(step + 1));
            if (step == 0) {
                QLabel* note = w.Pages().Source.Label20;
                note->setText(QString::fromStdString(w.Text(kShortSourceNote)));
                note->show();
                expectFits(&w, "step 1 with a video too short to convert");
                note->hide();
                w.btnNext->setText(QString::fromStdString(w.Texts[FIds18]));
                expectFits(&w, "step 1 of an edition");
            }
            if (step == 1) {
                w.Pages().Device.hide();
                w.Pages().Custom.show();
                w.Pages().Custom.cmbAudioFormat->setCurrentIndex(w.Pages().Custom.cmbAudioFormat->count() - 1);
                w.FillAudioChannels();
                expectFits(&w, "custom page");
                const auto crowded = crowdedLabels(&w.Pages().Custom);
                EXPECT_TRUE(crowded.empty()) << name << ", custom page:" << joined(crowded);
                w.Pages().Custom.hide();
            }
            if (step == 3) {
                w.btnNext->setText(QString::fromStdString(w.Texts[FIds20]));
                expectFits(&w, "progress step, Stop");
            }
        }
        window.reset();
    }
}

// Each edition's source page, which holds the output's fields too, in every language: its texts
// whole, each quality whole in its closed box, and every label clear of the field it names.
TEST_F(TextsFit, EveryEditionsSourcePage)
{
    for (int language = 1; language <= 7; ++language) {
        useLanguage(language);
        for (const Edition& edition : kEditions) {
            window.reset();
            TfrmMain& w = makeWindow({std::string(edition.option)});
            showWindow();
            const std::string what = std::string(edition.option) + " source page";
            expectFits(&w, what);
            SourcePage& page = w.Pages().Source;
            std::set<std::string> cuts;
            closedCuts(w.Pages().Device.cmbQuality, cuts);
            EXPECT_TRUE(cuts.empty()) << name << ", " << what << ":" << joined({cuts.begin(), cuts.end()});
            const auto crowded = crowdedLabels(&page);
            EXPECT_TRUE(crowded.empty()) << name << ", " << what << ":" << joined(crowded);
            // No field reaches under the preview beside the fields, nor below the page.
            const auto inWindow = [&w](const QWidget* widget) {
                return QRect(widget->mapTo(&w, QPoint(0, 0)), widget->size());
            };
            const QRect preview = inWindow(&w.Pages().Preview);
            for (QWidget* field : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!field->isVisibleTo(&page) || !isField(field)) continue;
                const QRect place = inWindow(field);
                EXPECT_FALSE(place.intersects(preview)) << name << ", " << what << ": " << path(field);
                EXPECT_LE(field->geometry().bottom(), page.height()) << name << ", " << what << ": " << path(field);
            }
            if (const char* dir = std::getenv("CLIPRUNNER_SCREENSHOTS"); dir && edition.deviceMode == 9)
                w.grab().save(QString(dir) + "/edition-xbox-" + QString::number(language) + ".png");
        }
    }
    window.reset();
}

// A rate with its unit, a file count or a container is read whole whichever entry is chosen:
// every entry the custom page's lists are filled with fits its closed box, in every language.
TEST_F(TextsFit, EveryEntryOfTheCustomListsFitsItsBox)
{
    for (int language = 1; language <= 7; ++language) {
        TfrmMain& w = parametersStepIn(language);
        w.Pages().Device.hide();
        CustomPage& page = w.Pages().Custom;
        page.show();
        std::set<std::string> cuts;
        auto check = [&](QComboBox* combo) { closedCuts(combo, cuts); };
        // The lists as each container and audio format fills them.
        for (int container = 0; container < page.cmbVideoCodec->count(); ++container) {
            page.cmbVideoCodec->setCurrentIndex(container);
            w.cmbVideoCodecClick();
            w.FillFrameRates(0);
            for (int audio = 0; audio < page.cmbAudioFormat->count(); ++audio) {
                page.cmbAudioFormat->setCurrentIndex(audio);
                w.cmbAudioFormatClick();
                for (QComboBox* combo :
                     {page.cmbVideoCodec, page.cmbAdvFilesCount, page.cmbVideoCodecType, page.cmbFrameRate,
                      page.cmbFrameSize, page.cmbAudioBitrate, page.cmbAudioFrequency, page.cmbAudioChannels})
                    check(combo);
            }
        }
        EXPECT_TRUE(cuts.empty()) << name << ":" << joined({cuts.begin(), cuts.end()});
        if (const char* dir = std::getenv("CLIPRUNNER_SCREENSHOTS");
            dir && (language == 1 || language == 3 || language >= 5)) {
            page.cmbVideoCodec->setCurrentIndex(5);
            w.cmbVideoCodecClick();
            w.FillFrameRates(0);
            page.cmbFrameRate->setCurrentIndex(7);
            page.cmbAdvFilesCount->setCurrentIndex(0);
            w.grab().save(QString(dir) + "/custom-lists-" + QString::number(language) + ".png");
        }
        window.reset();
    }
}

// The quality, the medium and its capacity are read whole whichever is chosen: every entry the
// device page's lists are filled with, for every device, fits its closed box, in every language.
TEST_F(TextsFit, EveryEntryOfTheDeviceListsFitsItsBox)
{
    for (int language = 1; language <= 7; ++language) {
        TfrmMain& w = parametersStepIn(language);
        DevicePage& page = w.Pages().Device;
        std::set<std::string> cuts;
        for (QTreeWidgetItemIterator it(page.spDeviceTreeView); *it; ++it) {
            if (devicetree::IsCategory(*it)) continue;
            page.spDeviceTreeView->setCurrentItem(*it);
            w.spDeviceTreeViewClick();
            for (int drive = 0; drive < page.cmbDestinationDrive->count(); ++drive) {
                w.SetComboIndexSilently(drive, page.cmbDestinationDrive);
                w.cmbDestinationDriveClick();
                for (QComboBox* combo : {page.cmbQuality, page.cmbDestinationDrive, page.cmbFileSize1})
                    closedCuts(combo, cuts);
            }
        }
        EXPECT_TRUE(cuts.empty()) << name << ":" << joined({cuts.begin(), cuts.end()});
        if (const char* dir = std::getenv("CLIPRUNNER_SCREENSHOTS");
            dir && (language == 1 || language == 5 || language == 7)) {
            w.SetComboIndexSilently(1, page.cmbQuality);
            w.grab().save(QString(dir) + "/device-quality-" + QString::number(language) + ".png");
        }
        window.reset();
    }
}

// The columns of the tree's row for `item` that its caption covers, as the tree's delegate draws
// it: the row drawn with and without its caption on a canvas wider than the tree, compared.
std::pair<int, int> captionColumns(QTreeWidget* tree, QTreeWidgetItem* item)
{
    const QModelIndex index = tree->indexFromItem(item);
    const QRect row = tree->visualRect(index);
    auto draw = [&] {
        QImage image(tree->width() + 200, row.height(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(0, -row.top());
        QStyleOptionViewItem option;
        option.initFrom(tree->viewport());
        option.rect = row;
        option.font = tree->font();
        option.fontMetrics = tree->fontMetrics();
        tree->itemDelegate()->paint(&painter, option, index);
        return image;
    };
    const QImage with = draw();
    const QString caption = item->text(0);
    {
        const QSignalBlocker quiet(tree->model());
        item->setText(0, QString());
    }
    const QImage without = draw();
    {
        const QSignalBlocker quiet(tree->model());
        item->setText(0, caption);
    }
    int first = -1;
    int last = -1;
    for (int x = 0; x < with.width(); ++x)
        for (int y = 0; y < with.height(); ++y)
            if (with.pixel(x, y) != without.pixel(x, y)) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// The category holding the chosen device is drawn in bold: whichever it is, its caption is
// drawn whole and ends before the tree's scroll bar, in every language.
TEST_F(TextsFit, EveryCategoryOfTheDeviceTreeFitsInBold)
{
    for (int language = 1; language <= 7; ++language) {
        TfrmMain& w = parametersStepIn(language);
        QTreeWidget* tree = w.Pages().Device.spDeviceTreeView;
        std::vector<std::string> cuts;
        int widestShown = 0;
        for (int c = 0; c < tree->topLevelItemCount(); ++c) {
            QTreeWidgetItem* category = tree->topLevelItem(c);
            if (category->childCount() == 0) continue;
            tree->setCurrentItem(category->child(0));
            w.spDeviceTreeViewClick();
            QCoreApplication::processEvents();
            QFont bold = tree->font();
            bold.setBold(true);
            const int needed = QFontMetrics(bold).horizontalAdvance(category->text(0));
            const auto [first, last] = captionColumns(tree, category);
            const int visible = tree->viewport()->width();
            if (last >= visible || last - first + 1 < needed - 3)
                cuts.push_back("\"" + category->text(0).toStdString() + "\" drawn over columns " +
                               std::to_string(first) + " to " + std::to_string(last) + " (needs " +
                               std::to_string(needed) + "), the tree shows up to " + std::to_string(visible - 1) +
                               (tree->verticalScrollBar()->isVisible() ? " beside its scroll bar" : ""));
            // The picture of the widest category opened.
            if (const char* dir = std::getenv("CLIPRUNNER_SCREENSHOTS");
                dir && (language == 1 || language == 5) && needed > widestShown) {
                widestShown = needed;
                w.grab().save(QString(dir) + "/device-tree-" + QString::number(language) + ".png");
            }
        }
        EXPECT_TRUE(cuts.empty()) << name << ":" << joined(cuts);
        window.reset();
    }
}

TEST_F(TextsFit, EveryDialog)
{
    for (int language = 1; language <= 7; ++language) {
        useLanguage(language);
        {
            TFormMessageDlg d;
            d.chbCheck->show();
            d.SetMessage("x");
            d.SetDlgType(mtConfirmation);
            d.SetButtons(TMsgDlgButtons{mbYes, mbNo, mbCancel});
            expectFits(&d, "message");
        }
        {
            TFormAbout about;
            expectFits(&about, "about box");
        }
        {
            TfrmProgress progress;
            expectFits(&progress, "progress");
        }
        {
            TfrmTitlesForm titles;
            expectFits(&titles, "titles");
        }
        {
            TfrmRegion region;
            expectFits(&region, "region");
        }
        {
            TfrmRegionChange change(nullptr, {1, 2, 5}, 4);
            expectFits(&change, "region change");
        }
        {
            TFormShutdown shutdown(nullptr, {});
            expectFits(&shutdown, "shutdown");
        }
        {
            TfrmSavePreset save;
            expectFits(&save, "save preset");
        }
        {
            TfrmLoadPreset load;
            expectFits(&load, "load preset");
        }
        {
            TfrmSettingsH264 h264;
            expectFits(&h264, "H.264 settings");
        }
        {
            TfrmXVIDConfigure xvid;
            expectFits(&xvid, "XviD settings");
        }
        {
            TWMVAdvancedForm wmv;
            expectFits(&wmv, "WMV settings");
        }
    }
}

// The messages of failures a user can act on, as the window shows them, whole in their box.
TEST_F(TextsFit, FailureMessagesFitTheirBox)
{
    TfrmMain& w = makeWindow();
    for (int language = 1; language <= 7; ++language) {
        useLanguage(language);
        // With the code line of the language shown, as the opener writes it.
        auto withCode = [&](int textId) {
            return MessageText({SourceMessage::Kind::Error, textId, "0x00001032"}, w.Text(textId),
                               w.Text(kCodeLineText));
        };
        std::vector<std::pair<std::string, std::string>> shown = {
            {"DVD not opened", w.Text(48)},
            {"not a video", withCode(122)},
            {"damaged file", withCode(kDamagedFileText)},
            {"video too short", w.Text(kShortSourceText)},
            {"folder not writable",
             FolderNotWritableText(w.Text(kFolderNotWritableText), "/home/someone/Videos/Telvix/Cliprunner")},
        };
        for (int code : {5, 11, 12, 21, 50, 51, 52})
            shown.emplace_back(
                "code " + std::to_string(code),
                runprogress::ConverterErrorMessage(code, w.Text(runprogress::ConverterErrorTextId(code)), w.Text(405)));
        for (const auto& [what, text] : shown) {
            ASSERT_FALSE(text.empty()) << name << ", " << what;
            TFormMessageDlg d;
            d.SetMessage(text);
            d.SetDlgType(mtError);
            d.SetButtons(TMsgDlgButtons{mbOK});
            expectFits(&d, what);
        }
    }
}

}  // namespace
