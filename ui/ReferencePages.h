#pragma once
// The four reference pages: the hash functions' source code, the program
// information, the to-do page (on the tab widget but never reachable) and
// Knuth's formulas. Each is a text pane filled from ReferenceTexts.h; none
// has a handler.

class QFrame;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

class ReferencePages {
 public:
  // Puts the four pages on Pages as its next tabs, texts loaded.
  explicit ReferencePages(QTabWidget &Pages);

  // Wrapping for the two prose pages, the to-do tab hidden, frameless panels.
  void FinishLayout();
  // Closes the Knuth page with an empty line and the slot size of this build.
  void AppendSlotSizeLine();

 private:
  QTabWidget &Pages;
  QWidget *shtHashFunctions;
  QPlainTextEdit *mmoHashFunctions;
  QWidget *TabSheet1;
  QPlainTextEdit *mmoInformation;
  QWidget *shtToDo;
  QPlainTextEdit *mmoToDo;
  QWidget *shtProbeCounts;
  QFrame *pnlTop;
  QPlainTextEdit *mmoProbeCounts;
};
