// Context help, the about box, and the warnings shown at most once per computer.
#include "wizard/TfrmMain.h"

#include "app/AboutDocuments.h"
#include "app/CHelpViewer.h"
#include "app/PersistedNames.h"
#include "app/QorvelFiles.h"
#include "app/QorvelHelp.h"
#include "app/QorvelRegistry.h"
#include "app/TFormAbout.h"
#include "app/tagTQorvelMsgDlgParams.h"
#include "settings/TfrmSettingsH264.h"
#include "settings/TfrmXVIDConfigure.h"
#include "wizard/HelpTopic.h"
#include "wizard/ProgramForms.h"
#include "wizard/WarningRules.h"

#include <QTabWidget>

namespace {

using Hive = QorvelRegistry::Hive;

// One row per warning that ShowWarningOnce can show: the warning's kind, the registry value that
// records whether it is still shown, the text to display, and whether the dialog's check box
// starts ticked.
struct WarningText {
    int kind;
    std::string_view value;
    WizardTexts::Id text;
    bool checkedAtFirst;
};

// ShowWarningOnce looks kinds up in this table, so a kind that is not listed is never shown. Only
// the one-processor warning starts with its check box ticked.
constexpr WarningText kWarnings[] = {
    {warnings::kFromDisc, persisted::value::ShowFromDiskWarning, WizardTexts::FIds124, false},
    {warnings::kNotIndexed, persisted::value::ShowNotIndexedWarning, WizardTexts::FIds126, false},
    {warnings::kOneProcessor, persisted::value::ShowOneCPUWarning, WizardTexts::FIds127, true},
    {warnings::kTwoPass, persisted::value::ShowTwoPassWarning, WizardTexts::FIds125, false},
};

// The Xvid dialog is tested first, so it wins if both dialogs are visible. When neither is visible
// the result is default-constructed.
CodecDialogPage visibleCodecDialog()
{
    if (frmXVIDConfigure && frmXVIDConfigure->isVisible())
        return {CodecDialogPage::Dialog::Xvid, frmXVIDConfigure->PageControl->currentIndex()};
    if (frmSettingsH264 && frmSettingsH264->isVisible())
        return {CodecDialogPage::Dialog::H264, frmSettingsH264->PageControl->currentIndex()};
    return {};
}

}  // namespace

// The argument is ignored. Nothing happens without a viewer or when its help file path is empty or
// names no existing file. The topic is built from the HelpType value (0 when unset), the device
// mode, the current step, simple mode and whichever codec dialog is showing.
void TfrmMain::ShowContextHelp(const std::string&)
{
    if (!Window.FHelpViewer || Window.FHelpViewer->HelpFile.empty() ||
        QORVELUTILS::FileExists(Window.FHelpViewer->HelpFile) == 0)
        return;
    const int helpType =
        QorvelRegistry(Hive::LocalMachine, persisted::key::Maker).ReadInteger(persisted::value::HelpType, 0);
    const std::string topic = HelpTopic(helpType, Catalogue.FDeviceMode, StepIndex(Window.FCurrentStep),
                                        Catalogue.FSimpleMode, visibleCodecDialog());
    Window.FHelpViewer->Initialized = false;
    Window.FHelpViewer->Show(topic);
}

void TfrmMain::Label25Click() { ShowContextHelp(); }

// Opens the modal about box. The help path and licence path come from the suite key, and the
// application path comes from the product key. AboutDocumentPath receives each registered path
// together with the document's own file name.
void TfrmMain::Label48Click()
{
    QorvelRegistry suite(Hive::LocalMachine, SuiteRegistryKey);
    const std::string licence = suite.ReadString(persisted::value::PathToLicence, "");
    const std::string helpPath = suite.ReadString(persisted::value::HelpPath, "");
    QorvelHelp::Initialize(helpPath, htWholeFile);
    const std::string appPath =
        QorvelRegistry(Hive::LocalMachine, ProductRegistryKey).ReadString(persisted::value::AppPath, "");
    // An empty application path leaves the credits path empty rather than reducing it to the bare
    // document name.
    const std::string registeredCredits =
        appPath.empty() ? std::string() : appPath + std::string(persisted::beside::CreditsDocument);

    TFormAbout about(this);
    about.SetDocuments(AboutDocumentPath(registeredCredits, persisted::beside::CreditsDocument),
                       AboutDocumentPath(licence, persisted::beside::LicenceDocument));
    about.exec();
}

// Kind -1 is not a warning: it resets the source facts to not-on-disc, seekable and plug-in 1, and
// reports nothing due. LaunchConversionJob also asks about kind 5 to choose the converter's
// threading.
bool TfrmMain::IsWarningDue(int kind)
{
    if (kind == -1) {
        Source.FSourceOnDisc = false;
        Source.FSourceSeekable = true;
        Output.FVideoPlugin = 1;
        return false;
    }
    return warnings::IsDue(kind,
                           {Run.FProcessorCount, Source.FSourceOnDisc, Source.FSourceSeekable, Output.FVideoPlugin});
}

void TfrmMain::ShowWarningOnce(int kind)
{
    // The order is: due check, table lookup, registry check. A kind that is not due never touches
    // the registry.
    if (!IsWarningDue(kind)) return;
    const WarningText* warning = nullptr;
    for (const WarningText& w : kWarnings)
        if (w.kind == kind) warning = &w;
    if (!warning) return;
    QorvelRegistry product(Hive::LocalMachine, ProductRegistryKey);
    // A value that was never written reads as true, so each warning shows until the user silences
    // it.
    if (!product.ReadBool(warning->value, true)) return;

    tagTQorvelMsgDlgParams params;
    params.ShowCheckBox = true;
    params.CheckBoxCaption = Texts[FIds106];
    params.Checked = warning->checkedAtFirst;
    ShowMessageEx(Texts[warning->text], mtInformation, TMsgDlgButtonsEx{mbOK}, &params);
    // The stored value is the inverse of the box: leaving it ticked writes false and stops later
    // showings, while unticking it keeps the warning on.
    product.WriteBool(warning->value, !params.Checked);
}
