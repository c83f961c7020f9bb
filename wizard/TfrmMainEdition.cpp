// The command line and the single-device editions' page layout.
#include "wizard/TfrmMain.h"

#include "app/QorvelFiles.h"
#include "app/TextFit.h"
#include "app/TextFitLayout.h"
#include "settings/CVideoSettings.h"
#include "wizard/CommandLineOptions.h"
#include "wizard/Editions.h"
#include "wizard/output/OutputFileNames.h"
#include "wizard/run/ConversionJobBuilder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

void TfrmMain::ParseCommandLine()
{
    const CommandLineOptions options = ParseCommandLineArguments(FArguments, [](const std::string& path) {
        return QORVELUTILS::FileExists(path) != 0 || QORVELUTILS::DirectoryExists(path);
    });
    if (options.deviceMode >= 0) {
        Catalogue.FDeviceMode = options.deviceMode;
        Texts.Set(FIds21, Text(options.titleId));
    }
    Output.FForceOneThread = Output.FForceOneThread || options.forceOneThread;
    Output.FForceMultiThread = Output.FForceMultiThread || options.forceMultiThread;
    if (!options.source.empty()) Source.FCommandLineSource = options.source;
}

void TfrmMain::ApplySingleDeviceLayout()
{
    const Edition* edition = EditionOf(Catalogue.FDeviceMode);
    if (!edition) return;

    for (QWidget* w :
         std::initializer_list<QWidget*>{Label4, Label5, Label9, lblVideoSize, lblVideoFrameRate, lblAudioBitRate,
                                         lblAudioChannels, lblAudioFrequency, lblAudioDuration})
        w->hide();
    // The all-devices layout fitted these to its own labels; this page's column is fitted below.
    Label1->move(14, 52);
    lblVideoDuration->setGeometry(100, 52, 200, lblVideoDuration->height());
    // With the source's bit rate hidden, the label no longer names a value beside it: it heads
    // the output's settings below it, in bold like the headings it replaces.
    Label6->setText(QString::fromStdString(Text(113)));
    QFont heading = Label6->font();
    heading.setBold(true);
    Label6->setFont(heading);
    Label6->adjustSize();
    Label6->move(14, 78);

    // The output fields move onto the source page, which is the edition's only input page.
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmbFileLocation, txtExtension, txtFileName, udFileSize1, cmbQuality}) {
        w->setParent(pnlStep1);
        w->show();
    }
    QWidget::setTabOrder(txtFileName, udFileSize1);
    QWidget::setTabOrder(udFileSize1, cmbQuality);
    QWidget::setTabOrder(cmbQuality, cmbFileLocation);

    cmbLanguage->setGeometry(100, 102, 200, cmbLanguage->height());
    cmbSubtitles->setGeometry(100, 128, 200, cmbSubtitles->height());
    txtFileName->setGeometry(100, 154, 163, txtFileName->height());
    txtExtension->move(263, 154);
    udFileSize1->setGeometry(100, 180, 200, udFileSize1->height());
    cmbQuality->setGeometry(100, 206, 200, cmbQuality->height());
    cmbFileLocation->setGeometry(100, 232, 200, cmbFileLocation->height());
    Label10->move(14, 106);
    Label35->move(14, 132);
    Label2->move(14, 158);
    Label7->move(14, 184);
    Label8->move(14, 210);
    Label3->move(14, 236);
    Label20->move(14, 277);

    Label2->setText(lFileName->text());
    Label7->setText(QString::fromStdString(Text(112)));
    Label8->setText(QString::fromStdString(Text(114)));
    Label3->setText(QString::fromStdString(Text(115)));
    Label20->setText(QString::fromStdString(Text(116)));
    // As on the wizard's steps, each label takes what its text needs in the language shown and
    // the fields start after the widest, keeping their right edges.
    TextFit::FitColumn({{Label1, lblVideoDuration},
                        {Label10, cmbLanguage},
                        {Label35, cmbSubtitles},
                        {Label2, txtFileName},
                        {Label7, udFileSize1},
                        {Label8, cmbQuality},
                        {Label3, cmbFileLocation}});
    Label20->setVisible(true);
}

void TfrmMain::ShowEditionOutput()
{
    if (Catalogue.FDeviceMode < 0) return;
    // The extension of the file the run will write, which the profile's container decides.
    if (const CVideoSettings* profile = SelectedProfile())
        txtExtension->setText(QString::fromStdString(OutputExtension(conversionjob::OutputFormatOf(*profile))));
    // A quality is read whole whichever is chosen: where the column leaves its box too little
    // room before the preview, the box starts further left, after its own label; where even
    // that is too little, it takes the line under its label, and the folder's row moves down
    // into the space above the note.
    TextFit::KeepEntriesWhole(cmbQuality);
    const int right = ZEZPanel1->x() - TextFitLayout::LabelGap;
    TextFit::FitRow({Label8, cmbQuality}, right);
    if (cmbQuality->x() + cmbQuality->width() <= right) return;
    const int bottom = cmbQuality->y() + cmbQuality->height();
    cmbQuality->setGeometry(Label8->x(), Label8->y() + Label8->height() + 1, right - Label8->x(), cmbQuality->height());
    const int shift = cmbQuality->y() + cmbQuality->height() - bottom;
    for (QWidget* w : std::initializer_list<QWidget*>{Label3, cmbFileLocation}) w->move(w->x(), w->y() + shift);
}
