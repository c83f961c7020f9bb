#pragma once

#include <cstdint>
#include <initializer_list>

// The dialog type of a message box. Values above mtConfirmation mean "no type": no icon, and the
// application's title as the caption.
enum TMsgDlgType : uint8_t { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// One button of a message box, numbered as its bit in a button set.
enum TMsgDlgBtn : uint8_t {
    mbYes = 0,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    // Only in the extended set:
    mbSave,
    mbSaveAll,
    mbSaveAs,
    mbNotSave,
    mbOpen,
    mbOpenFolder,
};

// What a message box answers: the modal result of the button that ended it.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,  // also the end of an auto-close countdown
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
    mrHelp = 11,
    mrSave = 12,
    mrSaveAll = 13,
    mrSaveAs = 14,
    mrNotSave = 15,
    mrOpen = 16,
    mrOpenFolder = 17,
    mrFirstCaption = 20,  // the caller's own buttons answer 20, 21, ...
};

// A set of buttons, one bit each; bits at or above `Count` are not part of the set.
template <typename Word, int Count>
class MsgDlgButtonSet {
public:
    constexpr MsgDlgButtonSet() = default;
    constexpr MsgDlgButtonSet(std::initializer_list<TMsgDlgBtn> buttons)
    {
        for (auto b : buttons) *this << b;
    }
    static constexpr MsgDlgButtonSet FromBits(Word bits)
    {
        MsgDlgButtonSet set;
        set.bits_ = bits & kMask;
        return set;
    }

    constexpr MsgDlgButtonSet& operator<<(TMsgDlgBtn button)
    {
        if (button < Count) bits_ = static_cast<Word>(bits_ | (Word(1) << button));
        return *this;
    }
    constexpr bool Contains(TMsgDlgBtn button) const { return button < Count && (bits_ >> button) & 1u; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr Word Bits() const { return bits_; }
    constexpr bool operator==(const MsgDlgButtonSet&) const = default;

private:
    static constexpr Word kMask = static_cast<Word>((uint64_t(1) << Count) - 1);
    Word bits_ = 0;
};

// The standard set (bits 0 to 10) and the extended one, which adds Save to Open folder.
using TMsgDlgButtons = MsgDlgButtonSet<uint16_t, 11>;
using TMsgDlgButtonsEx = MsgDlgButtonSet<uint32_t, 17>;
