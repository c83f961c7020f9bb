#pragma once

#include <cstdint>

class CVideoSettings;
struct IQorvelWMVVideoFormat;

// What the WMV settings dialog decides without its widgets: which VBR controls are enabled,
// and the property sequence that configures the WMV encoder.
namespace wmvrules {

// The VBR type list.
enum VbrType : int { Quality = 0, Constrained = 1, Unconstrained = 2 };

// The VBR group as the user left it.
struct VbrControls {
    bool vbrEnabled = false;
    int type = Quality;  // -1 when the list shows no item
    bool maxBufferChecked = false;
    int32_t maxBuffer = 0;
};

struct VbrEnabled {
    bool typeList = false;
    bool quality = false;
    bool maxBufferBox = false;
    bool maxBuffer = false;
    bool maxBitrate = false;
    bool maxBufferChecked = false;  // the box's state afterwards
};

// The whole chain, run when the dialog shows and when "VBR Enabled" or the type changes: the
// type list follows "VBR Enabled"; "Quality" enables its quality, "Constrained" the maximum
// bitrate and the "Max Buffer" box, which it ticks exactly when a buffer is set;
// "Unconstrained" nothing. The buffer size is editable only while its box is ticked and enabled.
VbrEnabled AfterVbrChange(const VbrControls& controls);
// The last link alone, when the user ticks or clears "Max Buffer".
inline bool MaxBufferEditable(bool boxChecked, bool boxEnabled) { return boxChecked && boxEnabled; }

// The buffer size to store: none while "Max Buffer" is cleared, so that a cleared box stays
// cleared the next time the profile is shown and the encoder is not given a buffer.
inline int32_t StoredMaxBuffer(bool boxChecked, int32_t shown) { return boxChecked ? shown : 0; }

// Writes the job's WMV settings into the encoder's format object, property by property, in the
// order the encoder set-up expects.
void ApplyToFormat(const CVideoSettings& settings, IQorvelWMVVideoFormat& format);

}  // namespace wmvrules
