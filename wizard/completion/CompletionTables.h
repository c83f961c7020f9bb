#pragma once

#include <optional>

// What the end of a conversion offers next, by the job's profile id, where it was to be
// written and its container. Texts are IDS_ numbers of the language file.
namespace completion {

// Write-onto kinds: 4 means the output is to be burnt to a disc.
constexpr int kWriteOntoDisc = 4;

struct NextStep {
    int captionId = 0;  // the hand-over button; 0 for none
    int messageId = 0;
};
// `noOfferText` is the text used when nothing is offered: the main window and the report after
// a shutdown word it differently.
NextStep NextStepFor(int profileId, int writeOnto, int container, int noOfferText);

struct HandOver {
    bool burn = false;
    unsigned uploadCode = 0;  // when not burning
};
HandOver HandOverFor(int profileId, int writeOnto, int container);

// The button Enter gives in an offer of [hand-over, open folder, close]: the hand-over only
// when its program is there to start, else Close. Esc gives Close.
int OfferDefaultButton(bool handOverAvailable);
inline constexpr int kOfferCloseButton = 2;

struct EditionOffer {
    int captionId = 0;
    int messageId = 0;
    unsigned uploadCode = 0;
};
// The offer of a single-device edition; nothing for the all-devices mode or an unknown value.
std::optional<EditionOffer> EditionOfferFor(int deviceMode);

}  // namespace completion
