#pragma once
// The table page's two panels of figures under its settings: the table's
// counters ("pnlStatistics"), and its search cost beside what an ideal hash
// function would cost at the same load factor ("pnlExpectations"). Each row is a
// caption and a value, both right-aligned, in a frame sunken all round.

#include "page/PageView.h"

#include <QFrame>
#include <QString>

#include <array>
#include <cstddef>
#include <string>

class QLabel;

// The frame and its rows; the two panels differ in their rows only.
class FigurePanel : public QFrame {
 public:
  struct Row {
    const char *CaptionName;
    const char *Caption;
    const char *ValueName;
  };

 protected:
  FigurePanel(QWidget *Parent, const char *Name, int Height, const Row *Rows, std::size_t Count);
  void SetValue(std::size_t Position, const std::string &Text);
  // The tooltip of a row's caption and value, also what it is to a screen reader.
  void SetRowTip(std::size_t Position, const QString &Tip);

 private:
  std::array<QLabel *, 6> CaptionLabels{};
  std::array<QLabel *, 6> Values{};
  std::array<QString, 6> Captions{};  // heard before each value
};

class StatisticsPanel : public FigurePanel {
 public:
  explicit StatisticsPanel(QWidget *Parent);
  void Show(const StatisticsTexts &Texts);
};

class ExpectationsPanel : public FigurePanel {
 public:
  explicit ExpectationsPanel(QWidget *Parent);
  void Show(const ExpectationTexts &Texts);
  // The ideal rows' tooltip, which follows the table's probing.
  void ShowIdealTip(const std::string &Tip);
};
