/*
 * Maps a finished job's profile id, write-onto flags and container to the offer shown at the end.
 * NextStepFor picks the caption and message texts, HandOverFor decides between burning and an
 * upload code, and EditionOfferFor gives a single-device edition's fixed offer. Both mapping
 * functions test in a fixed order and the first match wins.
 */
#include "wizard/completion/CompletionTables.h"

namespace completion {

namespace {
bool among(int value, std::initializer_list<int> set)
{
    for (int v : set)
        if (v == value) return true;
    return false;
}
// A bit test, so any writeOnto with the 4 bit set, such as 5, counts as a disc.
bool onDisc(int writeOnto) { return (writeOnto & kWriteOntoDisc) != 0; }
}  // namespace

NextStep NextStepFor(int id, int writeOnto, int container, int noOfferText)
{
    if (id == 1) return {88, 89};
    if (among(id, {6, 7})) return {90, 91};
    if (among(id, {8, 19, 20})) return {188, 187};
    if (among(id, {9, 23, 24, 25, 26, 27, 28, 29})) return {94, 95};
    if (among(id, {10, 30, 31})) return {0, noOfferText};
    if (among(id, {11, 32, 33, 34})) return {98, 99};
    if (id == 12) return {96, 97};
    // Ids 14 and 15 depend on writeOnto: 4 gives {100, 101}, 0 gives {235, 236}.
    if (among(id, {14, 15})) return onDisc(writeOnto) ? NextStep{100, 101} : NextStep{235, 236};
    if (id == 17) return {208, 206};
    if (id == 18) return {209, 207};
    // Only ids that none of the lists above hold reach this: id 5 in container 1 gets {100, 101},
    // id 3 in container 1 gets no offer.
    if (container == 1 && id != 3) return {100, 101};
    return {0, noOfferText};
}

HandOver HandOverFor(int id, int writeOnto, int container)
{
    auto upload = [](unsigned code) { return HandOver{false, code}; };
    // For ids 14 and 15 the container never matters; for all others it is checked before the id,
    // so id 9 in container 5 uploads with code 1, not 9.
    if (among(id, {14, 15})) return onDisc(writeOnto) ? HandOver{true, 0} : upload(unsigned(id));
    if (container == 5) return upload(1);
    if (among(container, {2, 3})) return upload(6);
    if (container == 6) return upload(8);
    if (among(id, {9, 23, 24, 25, 26, 27, 28, 29, 6, 7})) return upload(9);
    if (among(id, {10, 30, 31})) return upload(10);
    if (among(id, {11, 32, 33, 34})) return upload(11);
    if (among(id, {12, 17, 18})) return upload(unsigned(id));
    // Anything unmatched falls back to burning.
    return {true, 0};
}

// 0 is the first button of the offer, the hand-over.
int OfferDefaultButton(bool handOverAvailable) { return handOverAvailable ? 0 : kOfferCloseButton; }

std::optional<EditionOffer> EditionOfferFor(int deviceMode)
{
    switch (deviceMode) {
        case 1: return EditionOffer{188, 187, 8};
        case 2: return EditionOffer{88, 89, 1};
        case 5: return EditionOffer{92, 93, 10};
        case 6: return EditionOffer{94, 95, 9};
        case 7: return EditionOffer{96, 97, 12};
        // Modes 8 and 9 share their texts and differ only by upload code.
        case 8: return EditionOffer{235, 236, 14};
        case 9: return EditionOffer{235, 236, 15};
        default: return std::nullopt;
    }
}

}  // namespace completion
