#pragma once
// The four reference pages: the hash functions' source code, the program
// information, the to-do page (on the tab widget but never reachable) and
// Knuth's formulas. Each is a text pane filled from ReferenceTexts.h; none
// has a handler.

#include <array>

class QFrame;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

class ReferencePages {
 public:
  // Puts the four pages on Pages as its next tabs, empty until Build; the
  // to-do tab hidden.
  explicit ReferencePages(QTabWidget &Pages);

  // The text panes with their texts, wrapping for the two prose pages,
  // frameless panels, and the Knuth page closed with an empty line and the
  // slot size of this build.
  [[nodiscard]] bool Built() const noexcept { return mmoHashFunctions != nullptr; }
  void Build();
  // Whether Page is one of the four; the four.
  [[nodiscard]] bool Holds(const QWidget *Page) const noexcept;
  [[nodiscard]] std::array<QWidget *, 4> Shells() const noexcept {
    return {shtHashFunctions, TabSheet1, shtToDo, shtProbeCounts};
  }

 private:
  QTabWidget &Pages;
  QWidget *shtHashFunctions;
  QPlainTextEdit *mmoHashFunctions = nullptr;
  QWidget *TabSheet1;
  QPlainTextEdit *mmoInformation = nullptr;
  QWidget *shtToDo;
  QPlainTextEdit *mmoToDo = nullptr;
  QWidget *shtProbeCounts;
  QFrame *pnlTop = nullptr;
  QPlainTextEdit *mmoProbeCounts = nullptr;
};
