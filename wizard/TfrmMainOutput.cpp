// Output folders, output file names and the summary.
#include "wizard/TfrmMain.h"

void TfrmMain::FillFileLocations() {}
void TfrmMain::cmbFileLocationClick() {}
void TfrmMain::cmbFileLocationListBoxDrawItem() {}
void TfrmMain::cmbFileLocationComboBoxDrawItem() {}
bool TfrmMain::PrepareOutputFiles() { return false; }
void TfrmMain::FillSummary() {}
void TfrmMain::lvSummaryCustomDrawItem() {}
void TfrmMain::lvSummarySelectItem(QTreeWidgetItem*) {}
