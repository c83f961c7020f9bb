#pragma once

// One QApplication on the offscreen platform for a whole test program, for the media tests
// that drive widgets: their main() is GoogleTest's own, which makes none. Including this
// header is all a test file does; the application exists from the first test to the last.

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace testsupport {

class OffscreenApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "cliprunner-media-test";
        static char* argv[] = {name, nullptr};
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

// Registered once per test program, however many of its files include this header.
inline ::testing::Environment* const kOffscreenApplication =
    ::testing::AddGlobalTestEnvironment(new OffscreenApplication);

}  // namespace testsupport
