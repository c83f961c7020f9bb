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
#include "wizard/custom/CustomPage.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include <memory>
#include <set>
#include <sstream>
#include <string>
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

// The list of a combo box shows an entry whole when the list is as wide as the entry; the box
// itself shows the chosen entry whole, or shortened with the whole text as its tool tip.
void checkCombo(const QComboBox* combo, std::vector<std::string>& cuts)
{
    const int listWidth = std::max(combo->width(), combo->view()->minimumWidth());
    for (int i = 0; i < combo->count(); ++i) {
        const int needed = advance(combo, combo->itemText(i)) + 8;
        if (needed > listWidth)
            cuts.push_back(path(combo) + " list entry \"" + combo->itemText(i).toStdString() + "\" needs " +
                           std::to_string(needed) + ", list " + std::to_string(listWidth));
    }
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const QString text = combo->currentText();
    const int needed = advance(combo, text) + 2;
    if (!text.isEmpty() && needed > field.width() && combo->toolTip() != text)
        cuts.push_back(path(combo) + " shows \"" + text.toStdString() + "\" cut (needs " + std::to_string(needed) +
                       ", has " + std::to_string(field.width()) + ") without the whole text as its tool tip");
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

// A rate with its unit, a file count or a container is read whole whichever entry is chosen:
// every entry the custom page's lists are filled with fits its closed box, in every language.
TEST_F(TextsFit, EveryEntryOfTheCustomListsFitsItsBox)
{
    for (int language = 1; language <= 7; ++language) {
        useLanguage(language);
        window.reset();
        TfrmMain& w = makeWindow();
        showWindow();
        WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Parameters;
        w.ShowStep();
        w.Pages().Device.hide();
        CustomPage& page = w.Pages().Custom;
        page.show();
        std::set<std::string> cuts;
        auto check = [&](QComboBox* combo) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            const QRect field =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            for (int i = 0; i < combo->count(); ++i) {
                const int needed = advance(combo, combo->itemText(i)) + 2;
                if (needed > field.width())
                    cuts.insert(path(combo) + " \"" + combo->itemText(i).toStdString() + "\" needs " +
                                std::to_string(needed) + ", has " + std::to_string(field.width()));
            }
        };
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
        if (const char* dir = std::getenv("CLIPRUNNER_SCREENSHOTS"); dir && (language == 5 || language == 7)) {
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
