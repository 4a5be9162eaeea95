#pragma once
// The window's tool bar: the table page's tools (add the palette's selection,
// delete the listing's selection), its display settings (columns, colours,
// font size, bold), the two ticks that steer adding keys, and whether the
// window's function lists offer the modern functions. It has no
// handlers of its own: its controls' events leave as signals, and the window
// wires them to the table page.

#include <QList>
#include <QToolBar>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

class MainToolBar : public QToolBar {
  Q_OBJECT

 public:
  explicit MainToolBar(QWidget *Parent);

  [[nodiscard]] int DisplayColumns() const;
  // Sets the columns without raising DisplayColumnsChanged.
  void SetDisplayColumnsQuietly(int Columns);
  [[nodiscard]] int FontSize() const;
  [[nodiscard]] bool Bold() const;
  [[nodiscard]] bool OwnerDraw() const;
  [[nodiscard]] bool HighlightKey() const;
  [[nodiscard]] bool SequentialKeys() const;
  [[nodiscard]] bool ModernHashFunctions() const;

  // The tools that need a table: both buttons and the columns spinner.
  void EnableTableTools(bool Enabled);
  // The tool that deletes entries, offered only where deletion is allowed.
  void EnableDeletion(bool Enabled);

  // The row the items continue on, in order, when the window is too narrow
  // for all of them (large fonts, a small screen); hidden while empty. The
  // window places it under this one.
  [[nodiscard]] QToolBar *Continuation() const { return More; }
  // Splits the items between the two rows for the width this row has now.
  void Wrap();

 signals:
  void AddSelectedKeysClicked();
  void DeleteSelectedEntriesClicked();
  void DisplayColumnsChanged();
  void OwnerDrawToggled();
  void FontSizeChanged();
  void BoldToggled();
  void ModernHashFunctionsToggled();

 protected:
  void resizeEvent(QResizeEvent *Event) override;
  void changeEvent(QEvent *Event) override;

 private:
  void WrapSoon();
  // A typed font size outside the range: says so at the box.
  void FontSizeRefused(const QString &Typed);
  [[nodiscard]] int ItemWidth(QAction *Item) const;

  QToolBar *More;
  QList<QAction *> Items;  // every item of both rows, in order
  bool WrapPending = false;

  QAction *btnSeparator1;
  QToolButton *btnAddSelectedKeys;
  QAction *btnSeparator2;
  QToolButton *btnDeleteSelectedEntries;
  QFrame *pnlColumns;
  QLabel *lblColumns;
  QLineEdit *edtDisplayColumns;  // the spinner's own read-only edit
  QSpinBox *spnDisplayColumns;
  QCheckBox *chkHighlightKey;
  QCheckBox *chkOwnerDraw;
  QCheckBox *chkUseSequentialKeys;
  QFrame *pnlFontSize;
  QLabel *Label7;
  QLineEdit *edtFontSize;  // the spinner's own edit: a typed size is taken on Enter
  QSpinBox *spnFontSize;
  QCheckBox *chkBold;
  QCheckBox *chkModernHashFunctions;
};
