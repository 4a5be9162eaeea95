/*
 * Sets up four reference tabs in two stages. The constructor adds empty pages, which gives the
 * tabs their order, and Build later puts a text pane on each and loads the texts. The first pane's
 * pointer doubles as the mark that Build has run. After that the panes are not touched again here.
 */
#include "ui/ReferencePages.h"

#include "core/OAHashTable.h"
#include "ui/Accessibility.h"
#include "ui/Controls.h"
#include "ui/ReferenceTexts.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

#include <string>
#include <vector>

using namespace controls;

namespace {

// The line break goes between lines only: three lines give two breaks, and no lines give an empty
// string.
QString JoinLines(const std::vector<std::string> &Lines) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(Lines.size()));
  for (const std::string &line : Lines) list.append(QString::fromStdString(line));
  return list.join(QLatin1Char('\n'));
}

// addTab appends, so the order of the calls is the order of the tabs.
QWidget *TabPage(QTabWidget &Pages, const char *Name, const char *TabText) {
  auto *page = Named(new QWidget(&Pages), Name);
  Pages.addTab(page, Text(TabText));
  return page;
}

// Content filling the whole page.
QVBoxLayout *Fill(QWidget *Page, QWidget *Content) {
  auto *layout = new QVBoxLayout(Page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Content);
  return layout;
}

}  // namespace

ReferencePages::ReferencePages(QTabWidget &Tabs) : Pages(Tabs) {
  shtHashFunctions = TabPage(Pages, "shtHashFunctions", "Hash function source code");
  TabSheet1 = TabPage(Pages, "TabSheet1", "Program information");
  shtToDo = TabPage(Pages, "shtToDo", "To do");
  shtProbeCounts = TabPage(Pages, "shtProbeCounts", "Knuth's formulas");
  // Hidden alone, the tab would still be reached by Ctrl+Tab; disabled as well, it is not.
  Pages.setTabVisible(Pages.indexOf(shtToDo), false);
  Pages.setTabEnabled(Pages.indexOf(shtToDo), false);
}

// Compares page pointers only: a text pane lying on one of the pages does not count as held.
bool ReferencePages::Holds(const QWidget *Page) const noexcept {
  return Page != nullptr && (Page == shtHashFunctions || Page == TabSheet1 || Page == shtToDo ||
                             Page == shtProbeCounts);
}

void ReferencePages::Build() {
  // A second call would lay new panes over the old ones; it returns here because mmoHashFunctions
  // is already set.
  if (Built()) return;
  a11y::ToEndOfFocusChain(*shtHashFunctions);
  mmoHashFunctions = Memo(shtHashFunctions, "mmoHashFunctions", FixedFont(10), false,
                          Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOn);
  Fill(shtHashFunctions, mmoHashFunctions);

  a11y::ToEndOfFocusChain(*TabSheet1);
  mmoInformation = Memo(TabSheet1, "mmoInformation", SansFont(10), false, Qt::ScrollBarAlwaysOff,
                        Qt::ScrollBarAlwaysOn);
  Fill(TabSheet1, mmoInformation);

  a11y::ToEndOfFocusChain(*shtToDo);
  mmoToDo =
      Memo(shtToDo, "mmoToDo", SansFont(8), false, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff);
  Fill(shtToDo, mmoToDo);

  a11y::ToEndOfFocusChain(*shtProbeCounts);
  pnlTop = Panel(shtProbeCounts, "pnlTop", true);
  pnlTop->setFixedHeight(65);
  mmoProbeCounts = Memo(shtProbeCounts, "mmoProbeCounts", FixedFont(10), false,
                        Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff);
  mmoProbeCounts->setReadOnly(true);
  // Comes after setReadOnly, which sets the interaction flags itself; this adds selecting by
  // keyboard, so the text can be copied without a mouse.
  mmoProbeCounts->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Fill returns its layout, so the text pane can go in below the fixed-height panel; stretch 1
  // gives it the rest of the page.
  Fill(shtProbeCounts, pnlTop)->addWidget(mmoProbeCounts, 1);

  mmoHashFunctions->setPlainText(JoinLines(HashFunctionSourceLines()));
  mmoInformation->setPlainText(JoinLines(ProgramInformationLines()));
  mmoToDo->setPlainText(JoinLines(ToDoLines()));
  mmoProbeCounts->setPlainText(JoinLines(KnuthFormulaLines()));

  mmoInformation->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  mmoToDo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  pnlTop->setFrameShape(QFrame::NoFrame);

  // The closing lines of the Knuth page: the slot record size of this build.
  mmoProbeCounts->appendPlainText(QString());
  // Must follow setPlainText, which replaces the whole content of the pane and would drop these
  // lines.
  mmoProbeCounts->appendPlainText(QString::fromStdString(SlotSizeLine(sizeof(OAHTSlot<char *>))));
  // Puts the caret, and the view with it, at the top of the text.
  mmoProbeCounts->moveCursor(QTextCursor::Start);
}
