#pragma once

namespace qorvel::converter {

// Where the pictures of a range go on the output's timeline, in both conversion modes: the
// first (the one on screen at the range's start) as read, and those after it as much later as
// OutputClock::openingLag says, decided by the first two.
class RangeOpening {
public:
    RangeOpening(double startMs, double frameMs) : start_(startMs), frameMs_(frameMs) {}
    // For a slice after the range's first: its pictures move by the lag the range's start took.
    static RangeOpening after(double lagMs);

    // The time at which the picture read at `ms`, lasting `length`, shows.
    double place(double ms, double length);
    // How far the pictures move; 0 until the second picture is placed.
    double lag() const { return lag_; }
    bool decided() const { return placed_ >= 2; }

private:
    double start_ = 0.0;
    double frameMs_ = 0.0;
    int placed_ = 0;
    double openingEnd_ = 0.0;  // ms after the start
    double lag_ = 0.0;
};

}  // namespace qorvel::converter
