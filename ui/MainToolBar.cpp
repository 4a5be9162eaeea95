/*
 * Builds the tool bar and splits its items over a second row when the window is too narrow. The
 * constructor adds the items in order, records them in Items and passes control signals on as the
 * bar's own. A resize or a font or style change calls WrapSoon, which queues one Wrap; that
 * measures the items and moves the tail of Items to More, or back. The first row must stay a
 * leading run of Items, because Wrap compares and extends it by count alone.
 */
#include "ui/MainToolBar.h"

#include "ui/Accessibility.h"
#include "ui/Controls.h"
#include "ui/SlotListView.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QEvent>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <QWidgetAction>

using namespace controls;

MainToolBar::MainToolBar(QWidget *Parent) : QToolBar(Parent) {
  setObjectName(QStringLiteral("barToolBar"));
  setMovable(false);
  setFloatable(false);
  // A hidden toggle action keeps the bar out of the main window's context menu, where it could be
  // switched off.
  toggleViewAction()->setVisible(false);
  setMinimumHeight(29);
  // The second row is a sibling of this bar, not its child, and stays hidden until Wrap has
  // something to put in it.
  More = Named(new QToolBar(Parent), "barToolBarMore");
  More->setMovable(false);
  More->setFloatable(false);
  More->toggleViewAction()->setVisible(false);
  More->hide();

  auto toolButton = [this](const char *name, const char *text) {
    QToolButton *button = ToolButton(this, name, text, 72, 21);
    addWidget(button);
    return button;
  };
  btnSeparator1 = addSeparator();
  btnSeparator1->setObjectName(QStringLiteral("btnSeparator1"));
  btnAddSelectedKeys = toolButton("btnAddSelectedKeys", "Add keys");
  btnSeparator2 = addSeparator();
  btnSeparator2->setObjectName(QStringLiteral("btnSeparator2"));
  btnDeleteSelectedEntries = toolButton("btnDeleteSelectedEntries", "Delete entries");

  pnlColumns = Panel(this, "pnlColumns", false, {108, 0});
  // Its width, not a share of a row's spare room when the items wrap.
  pnlColumns->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto *columns = new QHBoxLayout(pnlColumns);
  columns->setContentsMargins(6, 0, 4, 0);
  columns->setSpacing(2);
  lblColumns = Label(pnlColumns, "lblColumns", "Columns: ");
  spnDisplayColumns = Spinner(pnlColumns, "spnDisplayColumns", "edtDisplayColumns", 0,
                              SlotListView::MaxColumns, 0, edtDisplayColumns);
  columns->addWidget(lblColumns);
  columns->addWidget(spnDisplayColumns);
  columns->addStretch();
  addWidget(pnlColumns);

  chkHighlightKey = CheckBox(this, "chkHighlightKey", "Highlight new key in table", true);
  chkOwnerDraw = CheckBox(this, "chkOwnerDraw", "Colors (experimental)");
  chkUseSequentialKeys = CheckBox(this, "chkUseSequentialKeys", "Sequential keys");
  for (QCheckBox *box : {chkHighlightKey, chkOwnerDraw, chkUseSequentialKeys}) {
    box->setContentsMargins(4, 0, 4, 0);
    addWidget(box);
  }

  pnlFontSize = Panel(this, "pnlFontSize", false, {140, 0});
  pnlFontSize->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto *fontSize = new QHBoxLayout(pnlFontSize);
  fontSize->setContentsMargins(6, 0, 4, 0);
  fontSize->setSpacing(4);
  Label7 = Label(pnlFontSize, "Label7", "Font size:");
  // Text the box refuses goes to FontSizeRefused; valid values arrive through valueChanged.
  spnFontSize = TypedSpinner(pnlFontSize, "spnFontSize", "edtFontSize", 2, 48, 10, edtFontSize,
                             [this](const QString &Typed) { FontSizeRefused(Typed); });
  fontSize->addWidget(Label7);
  fontSize->addWidget(spnFontSize);
  fontSize->addStretch();
  addWidget(pnlFontSize);

  chkBold = CheckBox(this, "chkBold", "Bold");
  addWidget(chkBold);
  chkModernHashFunctions = CheckBox(this, "chkModernHashFunctions", "Modern hash functions");
  chkModernHashFunctions->setContentsMargins(8, 0, 4, 0);
  addWidget(chkModernHashFunctions);

  // Taken once all items are added and never changed, as the full order for both rows. An item
  // added after this line would be unknown to Wrap.
  Items = actions();

  // The highlight and sequential keys boxes have no signal here; their state is read through
  // HighlightKey and SequentialKeys when needed.
  connect(btnAddSelectedKeys, &QToolButton::clicked, this, &MainToolBar::AddSelectedKeysClicked);
  connect(btnDeleteSelectedEntries, &QToolButton::clicked, this,
          &MainToolBar::DeleteSelectedEntriesClicked);
  connect(spnDisplayColumns, &QSpinBox::valueChanged, this, &MainToolBar::DisplayColumnsChanged);
  connect(chkOwnerDraw, &QCheckBox::toggled, this, &MainToolBar::OwnerDrawToggled);
  connect(spnFontSize, &QSpinBox::valueChanged, this, &MainToolBar::FontSizeChanged);
  connect(chkBold, &QCheckBox::toggled, this, &MainToolBar::BoldToggled);
  connect(chkModernHashFunctions, &QCheckBox::toggled, this,
          &MainToolBar::ModernHashFunctionsToggled);
}

void MainToolBar::FontSizeRefused(const QString &Typed) {
  // A note at the box rather than an error box: the typing goes on.
  const QString note =
      QStringLiteral("Font size '%1' refused: enter a whole number from %2 to %3.")
          .arg(Typed)
          .arg(spnFontSize->minimum())
          .arg(spnFontSize->maximum());
  // Shown at the lower left corner of the box. With limits 2 and 48, typing 60 gives "Font size
  // '60' refused: enter a whole number from 2 to 48."
  QToolTip::showText(spnFontSize->mapToGlobal(QPoint(0, spnFontSize->height())), note,
                     spnFontSize);
  a11y::Announce(*spnFontSize, note);
}

int MainToolBar::DisplayColumns() const { return spnDisplayColumns->value(); }

void MainToolBar::SetDisplayColumnsQuietly(int Columns) {
  // Blocks the box's signals until the function returns, so DisplayColumnsChanged is not emitted
  // for a value set by the program.
  const QSignalBlocker quiet(spnDisplayColumns);
  spnDisplayColumns->setValue(Columns);
}

int MainToolBar::FontSize() const { return spnFontSize->value(); }
bool MainToolBar::Bold() const { return chkBold->isChecked(); }
bool MainToolBar::OwnerDraw() const { return chkOwnerDraw->isChecked(); }
bool MainToolBar::HighlightKey() const { return chkHighlightKey->isChecked(); }
bool MainToolBar::SequentialKeys() const { return chkUseSequentialKeys->isChecked(); }
bool MainToolBar::ModernHashFunctions() const { return chkModernHashFunctions->isChecked(); }

// Also sets the delete button, so a call to EnableDeletion that is meant to differ has to come
// after this one.
void MainToolBar::EnableTableTools(bool Enabled) {
  for (QWidget *w : std::initializer_list<QWidget *>{btnAddSelectedKeys, btnDeleteSelectedEntries,
                                                     edtDisplayColumns, spnDisplayColumns})
    w->setEnabled(Enabled);
}

void MainToolBar::EnableDeletion(bool Enabled) { btnDeleteSelectedEntries->setEnabled(Enabled); }

void MainToolBar::resizeEvent(QResizeEvent *Event) {
  QToolBar::resizeEvent(Event);
  WrapSoon();
}

void MainToolBar::changeEvent(QEvent *Event) {
  QToolBar::changeEvent(Event);
  // Both change the size hints and style metrics that ItemWidth measures, even though the bar's
  // width may stay the same.
  if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange) WrapSoon();
}

// Once the resizes of a layout pass are over: moving items between the rows
// relays out the window.
void MainToolBar::WrapSoon() {
  // Requests made while one is queued are dropped; the queued Wrap reads the sizes as they are
  // when it runs.
  if (WrapPending) return;
  WrapPending = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before Wrap, so that a resize caused by moving items can queue another pass.
        // This settles because Wrap returns early once the split no longer changes.
        WrapPending = false;
        Wrap();
      },
      Qt::QueuedConnection);
}

// Uses the size hint, not the current width, so an item measures the same way in either row or
// while hidden.
int MainToolBar::ItemWidth(QAction *Item) const {
  const int spacing = style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, this);
  if (Item->isSeparator())
    return style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, nullptr, this) + spacing;
  // addWidget wraps each widget in a QWidgetAction, which leads back to the widget here.
  const auto *holder = qobject_cast<QWidgetAction *>(Item);
  const QWidget *widget = holder != nullptr ? holder->defaultWidget() : nullptr;
  return (widget != nullptr ? widget->sizeHint().width() : 0) + spacing;
}

void MainToolBar::Wrap() {
  // What the row's frame, margins and overflow button take.
  const int frame = style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, this) +
                    style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, this);
  const int extension = style()->pixelMetric(QStyle::PM_ToolBarExtensionExtent, nullptr, this);
  // The overflow button takes room only where something overflows.
  int total = 0;
  for (QAction *item : Items) total += ItemWidth(item);
  // For example, with width 600, frame 3 and extension 12, four items of 150 total 600, more than
  // 594, so room is 582. Subtracting them leaves 432, 282, 132 and then -18, so fit is 3.
  int room = width() - 2 * frame - (total > width() - 2 * frame ? extension : 0);
  qsizetype fit = 0;
  while (fit < Items.size() && (room -= ItemWidth(Items[fit])) >= 0) ++fit;
  // A separator does not end a row.
  while (fit > 0 && fit < Items.size() && Items[fit - 1]->isSeparator()) --fit;
  // The first row is a leading run of Items, so an equal count means the same items and nothing
  // has to move.
  if (fit == actions().size()) return;

  // Items leave their old row before they join the other, since a QWidgetAction's default widget
  // can be in only one container at a time. Removing an action the bar does not hold does nothing.
  for (QAction *item : More->actions()) More->removeAction(item);
  for (qsizetype i = fit; i < Items.size(); ++i) removeAction(Items[i]);
  const QList<QAction *> first = actions();
  // When the row grows, only the missing items are appended, which keeps the order: going from 5
  // to 7 adds items 5 and 6.
  for (qsizetype i = first.size(); i < fit; ++i) addAction(Items[i]);
  for (qsizetype i = fit; i < Items.size(); ++i) More->addAction(Items[i]);
  More->setVisible(fit < Items.size());
}
