// Handlers of the page "Hash function performance".

#include "OAHashTableMain.h"

void TOAHashMain::btnSelectAllClick() {
  TraceHandler("btnSelectAllClick");
}

void TOAHashMain::btnClearAllClick() {
  TraceHandler("btnClearAllClick");
}

void TOAHashMain::btnStartPerformanceTestClick() {
  TraceHandler("btnStartPerformanceTestClick");
}

void TOAHashMain::btnStartDistributionTestClick() {
  TraceHandler("btnStartDistributionTestClick");
}

void TOAHashMain::btnLoadFileClick() {
  TraceHandler("btnLoadFileClick");
}

void TOAHashMain::ledtKeysFilenameChange() {
  TraceHandler("ledtKeysFilenameChange");
}

void TOAHashMain::chkShowDistributionsClick() {
  TraceHandler("chkShowDistributionsClick");
}

void TOAHashMain::btnClearResultsClick() {
  TraceHandler("btnClearResultsClick");
}

void TOAHashMain::UpdateTestButtons() {}
