/*
 * Works out which VBR controls are enabled from the state the user left them in, and copies a
 * job's WMV settings onto the encoder's format object. Both work on plain values, so they run
 * without the dialog's widgets.
 */
#include "settings/WMVDialogRules.h"

#include "platform/media/interfaces/FormatInterfaces.h"
#include "settings/CVideoSettings.h"

namespace wmvrules {

VbrEnabled AfterVbrChange(const VbrControls& controls)
{
    VbrEnabled e;
    e.typeList = controls.vbrEnabled;
    e.maxBufferChecked = controls.maxBufferChecked;
    // With VBR off, every flag stays false except the box state, which is passed through
    // unchanged.
    if (!e.typeList) return e;
    switch (controls.type) {
        case Quality: e.quality = true; break;
        case Constrained:
            e.maxBufferBox = true;
            // The box is ticked again from the stored size, so a size of 0, which StoredMaxBuffer
            // stores for a cleared box, shows it cleared.
            e.maxBufferChecked = controls.maxBuffer > 0;
            e.maxBitrate = true;
            break;
        // Unconstrained, and -1 for an empty list, enable nothing beyond the type list.
        default: break;
    }
    e.maxBuffer = MaxBufferEditable(e.maxBufferChecked, e.maxBufferBox);
    return e;
}

void ApplyToFormat(const CVideoSettings& settings, IQorvelWMVVideoFormat& format)
{
    const tWMVSettings& w = settings.WMV;
    format.set_BufferWindow(w.BufferWindow);
    format.set_ColorSpace(w.ColorSpace);
    format.set_Format(w.Format);
    format.set_HasSMPTE(w.HasSMPTE);
    format.set_IsVBR(w.IsVBR);
    format.set_KeyInterval(w.KeyInterval);
    format.set_MaxBitrate(w.MaxBitrate);
    format.set_MaxBuffer(w.MaxBuffer);
    format.set_Mode(w.Mode);
    format.set_Quality(w.Quality);
}

}  // namespace wmvrules
