#pragma once
// The table page's controls that its operations reach through the page's
// view (PageViewAdapter): the page builds them, the view reads and sets them.

#include <functional>

class ExpectationsPanel;
class MainToolBar;
class ProbeWalk;
class FillPlay;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class SlotListView;
class SlotMapView;
class StatisticsPanel;
class TableSettingsGroup;

struct TablePageWidgets {
  MainToolBar *Tools = nullptr;  // the window's: its table tools and ticks
  QStatusBar *Status = nullptr;  // the window's: it says when a large table is being built

  QFrame *pnlLeft = nullptr;
  QLabel *lblKeyHash = nullptr;
  TableSettingsGroup *Settings = nullptr;
  QPushButton *btnCreateHashTable = nullptr;
  QPushButton *btnClearTable = nullptr;
  QCheckBox *chkKeepKeys = nullptr;  // "Keep keys on Create"
  QLabel *lblSettingsChanged = nullptr;  // shown while the settings differ from the table's
  QLineEdit *edtAddDeleteKey = nullptr;
  QLineEdit *edtKeyList = nullptr;  // keys separated by white space, for "Add list"
  QPushButton *btnAddKeyList = nullptr;
  QPushButton *btnAddKey = nullptr;
  QPushButton *btnDeleteKey = nullptr;
  QPushButton *btnFindKey = nullptr;
  QLabel *lblFillLoad = nullptr;
  QComboBox *lstFillLoad = nullptr;
  QPushButton *btnFillTable = nullptr;
  FillPlay *Play = nullptr;
  QLabel *lblProbePath = nullptr;
  QCheckBox *chkAnimateProbes = nullptr;
  QCheckBox *chkStepThrough = nullptr;
  // Under the listing while "Step through" is ticked: the step's buttons, its
  // sentence and the pseudocode with the step's line highlighted.
  QFrame *pnlSteps = nullptr;
  QPushButton *btnStepBack = nullptr;
  QPushButton *btnStepForward = nullptr;
  QPushButton *btnStepEnd = nullptr;
  QLabel *lblStep = nullptr;
  QPlainTextEdit *txtPseudocode = nullptr;
  // Starts the play of the recorded steps on the walk's timer (the page's).
  std::function<void()> PlayRecordedSteps;
  StatisticsPanel *pnlStatistics = nullptr;
  ExpectationsPanel *pnlExpectations = nullptr;
  QListWidget *lstKeys = nullptr;
  QFrame *pnlHashTable = nullptr;
  QProgressBar *barLoadFactor = nullptr;
  SlotMapView *imgSlotMap = nullptr;
  SlotListView *lstHashTable = nullptr;
  ProbeWalk *Walk = nullptr;
  QTimer *MapLayoutTimer = nullptr;
  QLabel *lblOperation = nullptr;  // in the status bar, while the page is in front
};
