/*
 * Builds the help page path for the wizard's current step. It starts with the edition's help
 * folder, or the all-devices folder when the device mode has no edition. A page chosen by the step
 * follows, and on the custom step the open codec dialog's page.
 */
#include "wizard/HelpTopic.h"

#include "wizard/Editions.h"

namespace {

// For the Xvid dialog, pages 0 to 3 each have their own page and any other index falls back to
// "mpeg4.htm". For the H264 dialog, page 0 and unknown pages give "h264.htm".
const char* customModePage(CodecDialogPage d)
{
    using D = CodecDialogPage::Dialog;
    if (d.dialog == D::Xvid) {
        static const char* const pages[] = {"main.htm", "motion.htm", "bvops.htm", "optimization.htm"};
        return d.page >= 0 && d.page < 4 ? pages[d.page] : "mpeg4.htm";
    }
    if (d.dialog == D::H264) {
        switch (d.page) {
            case 1: return "ratecontrol.htm";
            case 2: return "mbs.htm";
            case 3: return "more.htm";
            default: return "h264.htm";
        }
    }
    return "custommode.htm";
}

}  // namespace

std::string HelpTopic(int helpType, int deviceMode, int step, bool simpleMode, CodecDialogPage codecDialog)
{
    if (helpType == 0) return {};
    const Edition* edition = EditionOf(deviceMode);
    std::string topic(edition ? edition->helpFolder : kAllDevicesHelpFolder);
    // Any step outside 0 to 3 gives the overview page.
    switch (step) {
        case 0: return topic + "stepone.htm";
        case 1: return topic + (simpleMode ? "simplemode.htm" : customModePage(codecDialog));
        case 2: return topic + "stepfour.htm";
        case 3: return topic + "stepfive.htm";
        default: return topic + "overview.htm";
    }
}
