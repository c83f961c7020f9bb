#pragma once

#include "app/SkinControls.h"
#include "platform/skin/TspSkinData.h"
#include "tests/support/TempDir.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <memory>
#include <string>

// A small skin for the custom controls, drawn in plain colours so that pixel probes can tell
// each picture apart. Magenta is the transparent colour.
namespace trimskin {

inline const QColor kBackground(40, 60, 90);
inline const QColor kTrack(20, 30, 45);
inline const QColor kThumb(255, 220, 0);
inline const QColor kBody(0, 160, 160);
inline const QColor kBodyBorder(0, 80, 80);
inline const QColor kFade(250, 140, 20);
inline const QColor kHover(255, 255, 255);
inline const QColor kSliderThumb(200, 30, 200);
inline const QColor kMagenta(255, 0, 255);

inline std::unique_ptr<qorvel::skin::TspSkinData> make(const testsupport::TempDir& dir)
{
    QImage picture(200, 60, QImage::Format_RGB32);
    picture.fill(kMagenta);
    QPainter p(&picture);
    p.fillRect(0, 0, 100, 12, kBackground);  // trim bar background, track rows 2..9
    p.fillRect(6, 2, 88, 8, kTrack);
    p.fillRect(100, 0, 8, 12, kThumb);  // thumb, magenta corners
    p.fillRect(100, 0, 1, 1, kMagenta);
    p.fillRect(0, 20, 50, 8, kBodyBorder);  // selection body: border and inside
    p.fillRect(1, 21, 48, 6, kBody);
    p.fillRect(60, 20, 50, 8, kFade);          // fade parts
    p.fillRect(120, 20, 2, 10, kHover);        // hover line
    p.fillRect(130, 0, 6, 8, kThumb);          // small thumb
    p.fillRect(0, 40, 60, 16, kBackground);    // slider background, track 4..56 x 3..13
    p.fillRect(70, 40, 20, 10, kSliderThumb);  // slider thumb
    p.end();
    picture.save(QString::fromStdString((dir / "controls.png").string()));

    const std::string text =
        "[PICTURES]\ncount=1\n0=controls.png\n"
        "[SKINCONTROLS]\ncount=2\n0=ZEZMultyTrim:multytrim\n1=ZEZBoundlessSlider:boundlessslider\n"
        "[ZEZMultyTrim]\npictureindex=0\nskinrect=0,0,100,12\ntrackarea=6,2,94,10\n"
        "buttonrect=100,0,108,12\nactivebuttonrect=100,0,108,12\n"
        "SmallButtonRect=130,0,136,8\nActiveSmallButtonRect=130,0,136,8\nYForThumb=4\n"
        "ResizeBorderRect=120,20,122,30\n"
        "SelectionRect=60,20,110,28\nClSelRect=1,1,49,7\nLTSelPoint=1,1\nRTSelPoint=49,1\nLBSelPoint=1,7\nRBSelPoint="
        "49,7\n"
        "FadeRect=0,20,50,28\nClFadeRect=1,1,49,7\nLTFadePoint=1,1\nRTFadePoint=49,1\nLBFadePoint=1,7\nRBFadePoint=49,"
        "7\n"
        "TransparentColor=16711935\n"
        "[ZEZBoundlessSlider]\npictureindex=0\nskinrect=0,40,60,56\n"
        "ThumbRect=70,40,90,50\nThumbLT=2,2\nThumbRB=18,8\nProgressArea=4,3,56,13\n";
    auto skin = std::make_unique<qorvel::skin::TspSkinData>(SkinControls::Instance());
    skin->LoadFromText(text, dir.path());
    return skin;
}

}  // namespace trimskin
