// Handlers of the page "Interactive hash table". Each hands its work to the
// page's operations (page/) through a PageViewAdapter over this window.

#include "OAHashTableMain.h"

#include "PageOperations.h"
#include "PageViewAdapter.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPainter>

// Shows the pattern most handlers here follow: report the name to the trace hook, build an adapter
// on the stack for this one call, then pass it with the page's state to an operation. The
// operation is the one btnCreateHashTableClick runs, so activation and the button make a table by
// the same path.
void TOAHashMain::FormActivate() {
  TraceHandler("FormActivate");
  PageViewAdapter view(*this);
  page::CreateTable(Page, view);
}

void TOAHashMain::btnAddSelectedKeysClick() {
  TraceHandler("btnAddSelectedKeysClick");
  PageViewAdapter view(*this);
  page::AddSelectedKeys(Page, view);
}

// The listing's double click and its Delete key end in the same operation, so a change to how
// entries are deleted belongs there and not in one of the three handlers.
void TOAHashMain::btnDeleteSelectedEntriesClick() {
  TraceHandler("btnDeleteSelectedEntriesClick");
  PageViewAdapter view(*this);
  page::DeleteSelectedEntries(Page, view);
}

// A display setting only: the listing takes it directly, with no adapter and no page operation,
// and the table's state is not involved.
void TOAHashMain::chkOwnerDrawClick() {
  TraceHandler("chkOwnerDrawClick");
  lstHashTable->SetOwnerDraw(chkOwnerDraw->isChecked());
}

void TOAHashMain::lstHashTableClick() {
  TraceHandler("lstHashTableClick");
  PageViewAdapter view(*this);
  page::ClickListingLine(Page, view);
}

void TOAHashMain::lstHashTableDblClick() {
  TraceHandler("lstHashTableDblClick");
  PageViewAdapter view(*this);
  page::DeleteSelectedEntries(Page, view);
}

// Draws line i from slot i as it is now, also while the listing shows a dump.
// The toolkit forbids processing events while painting, so this does not.
void TOAHashMain::lstHashTableDrawItem(int Line, QPainter *Painter, const QRect &Rect,
                                       bool Selected) {
  TraceHandler("lstHashTableDrawItem");
  // Must come before the cast: -1 as an unsigned index would become the largest std::size_t and
  // name a slot far past the table.
  if (Line < 0) return;
  const auto line = static_cast<std::size_t>(Line);
  QColor ink(0, 0, 0);
  // The Active colour group is named explicitly, so the listing keeps the same colours when its
  // window loses the focus.
  QColor background = lstHashTable->palette().color(QPalette::Active, QPalette::Base);
  // Selected is the one case that replaces the background as well as the ink; the others draw on
  // the Base colour, and Black keeps both defaults set above.
  switch (page::InkOfLine(Page, line, Selected)) {
    case page::LineInk::Selected:
      ink = QColor(255, 255, 255);
      background = lstHashTable->palette().color(QPalette::Active, QPalette::Highlight);
      break;
    case page::LineInk::Black:
      break;
    case page::LineInk::Blue:
      ink = QColor(0, 0, 255);
      break;
    case page::LineInk::Red:
      ink = QColor(255, 0, 0);
      break;
    case page::LineInk::Grey:
      ink = QColor(128, 128, 128);
      break;
  }
  // Stays empty if SlotLine throws, so the line is then painted as plain background with no text.
  std::string text;
  try {
    text = page::SlotLine(Page, line);
  } catch (...) {
    // Painting must not throw; keys in the table always hash.
  }
  // The whole rectangle is filled before the text is drawn; the other order would cover the text.
  Painter->fillRect(Rect, background);
  Painter->setPen(ink);
  Painter->setFont(lstHashTable->font());
  // The text is decoded as UTF-8, and TextSingleLine turns a line break inside a key into a space,
  // so a slot never spills into the line below.
  Painter->drawText(Rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    QString::fromStdString(text));
}

void TOAHashMain::lstHashTableKeyUp(int Key) {
  TraceHandler("lstHashTableKeyUp");
  if (Key != Qt::Key_Delete) return;
  PageViewAdapter view(*this);
  page::DeleteSelectedEntries(Page, view);
}

void TOAHashMain::btnCreateHashTableClick() {
  TraceHandler("btnCreateHashTableClick");
  PageViewAdapter view(*this);
  page::CreateTable(Page, view);
}

void TOAHashMain::btnClearTableClick() {
  TraceHandler("btnClearTableClick");
  PageViewAdapter view(*this);
  page::ClearTable(Page, view);
}

void TOAHashMain::edtAddDeleteKeyChange() {
  TraceHandler("edtAddDeleteKeyChange");
  PageViewAdapter view(*this);
  page::ShowKeyHash(Page, view, view.KeyText());
}

void TOAHashMain::btnAddKeyClick() {
  TraceHandler("btnAddKeyClick");
  PageViewAdapter view(*this);
  page::AddKey(Page, view);
}

void TOAHashMain::btnDeleteKeyClick() {
  TraceHandler("btnDeleteKeyClick");
  PageViewAdapter view(*this);
  page::DeleteKey(Page, view);
}

void TOAHashMain::btnFindKeyClick() {
  TraceHandler("btnFindKeyClick");
  PageViewAdapter view(*this);
  page::FindKey(Page, view);
}

void TOAHashMain::lstKeysClick() {
  TraceHandler("lstKeysClick");
  PageViewAdapter view(*this);
  page::ClickPalette(Page, view);
}

void TOAHashMain::lstKeysDblClick() {
  TraceHandler("lstKeysDblClick");
  PageViewAdapter view(*this);
  page::AddSelectedKeys(Page, view);
}

void TOAHashMain::lstKeysKeyPress(char Key) {
  TraceHandler("lstKeysKeyPress");
  // Only the carriage return of the Enter key adds the selection, as a double click does; other
  // characters leave before an adapter is built.
  if (Key != '\r') return;
  PageViewAdapter view(*this);
  page::AddSelectedKeys(Page, view);
}

void TOAHashMain::lstKeysMouseMove(const QPoint &Pos) {
  TraceHandler("lstKeysMouseMove");
  const QListWidgetItem *item = lstKeys->itemAt(Pos);  // none below the last item
  // Row -1 stands for no item and becomes an empty optional, while row 0 is a real item: over the
  // third item the operation gets 2, below the last one it gets nullopt.
  const int row = item != nullptr ? lstKeys->row(item) : -1;
  PageViewAdapter view(*this);
  page::HoverPalette(Page, view, row < 0 ? std::nullopt : std::optional<std::size_t>(row));
}

// Not an event handler, so it leaves no trace entry; the same holds for FillKeyPalette and
// RefreshPage. The slot listing is connected before the first texts are written.
void TOAHashMain::InitPageTexts() {
  ConnectSlotListing(*this);
  PageViewAdapter view(*this);
  page::InitPageTexts(view);
}

void TOAHashMain::FillKeyPalette() {
  PageViewAdapter view(*this);
  page::FillKeyPalette(view);
}

void TOAHashMain::RefreshPage() {
  PageViewAdapter view(*this);
  page::RefreshPage(Page, view);
}
