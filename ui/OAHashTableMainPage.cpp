// Handlers of the page "Interactive hash table".

#include "OAHashTableMain.h"

#include <QPainter>

void TOAHashMain::FormActivate() {
  TraceHandler("FormActivate");
}

void TOAHashMain::btnAddSelectedKeysClick() {
  TraceHandler("btnAddSelectedKeysClick");
}

void TOAHashMain::btnDeleteSelectedEntriesClick() {
  TraceHandler("btnDeleteSelectedEntriesClick");
}

void TOAHashMain::chkOwnerDrawClick() {
  TraceHandler("chkOwnerDrawClick");
}

void TOAHashMain::lstHashTableClick() {
  TraceHandler("lstHashTableClick");
}

void TOAHashMain::lstHashTableDblClick() {
  TraceHandler("lstHashTableDblClick");
}

void TOAHashMain::lstHashTableDrawItem(int Line, QPainter *Painter, const QRect &Rect, bool Selected) {
  TraceHandler("lstHashTableDrawItem");
  (void)Line;
  (void)Painter;
  (void)Rect;
  (void)Selected;
}

void TOAHashMain::lstHashTableKeyUp(int Key) {
  TraceHandler("lstHashTableKeyUp");
  (void)Key;
}

void TOAHashMain::btnCreateHashTableClick() {
  TraceHandler("btnCreateHashTableClick");
}

void TOAHashMain::btnClearTableClick() {
  TraceHandler("btnClearTableClick");
}

void TOAHashMain::edtAddDeleteKeyChange() {
  TraceHandler("edtAddDeleteKeyChange");
}

void TOAHashMain::btnAddKeyClick() {
  TraceHandler("btnAddKeyClick");
}

void TOAHashMain::btnDeleteKeyClick() {
  TraceHandler("btnDeleteKeyClick");
}

void TOAHashMain::btnFindKeyClick() {
  TraceHandler("btnFindKeyClick");
}

void TOAHashMain::lstKeysClick() {
  TraceHandler("lstKeysClick");
}

void TOAHashMain::lstKeysDblClick() {
  TraceHandler("lstKeysDblClick");
}

void TOAHashMain::lstKeysKeyPress(char Key) {
  TraceHandler("lstKeysKeyPress");
  (void)Key;
}

void TOAHashMain::lstKeysMouseMove(const QPoint &Pos) {
  TraceHandler("lstKeysMouseMove");
  (void)Pos;
}

void TOAHashMain::InitPageTexts() {}

void TOAHashMain::FillKeyPalette() {}

void TOAHashMain::RefreshPage() {}
