#pragma once
// The program's one window: a tool bar, six pages (the interactive table, the
// hash function tests and four reference pages, one of them without a tab) and
// a status bar. Controls are public members named as in the window description,
// each with the same objectName; the handlers are public methods named after
// control and event. The handlers of the two working pages live in
// OAHashTableMainPage.cpp and OAHashTableMainPerf.cpp.

#include "PageState.h"
#include "SlotListView.h"
#include "SlotwiseApplication.h"

#include <QMainWindow>

#include <functional>
#include <list>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;

class TOAHashMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit TOAHashMain(QWidget *parent = nullptr);
  ~TOAHashMain() override;

  // --- Tool bar -------------------------------------------------------------
  QToolBar *barToolBar;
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
  QLineEdit *edtFontSize;  // the spinner's own edit; typing into it changes nothing
  QSpinBox *spnFontSize;
  QCheckBox *chkBold;

  // --- Pages ----------------------------------------------------------------
  QTabWidget *pgeMain;
  QWidget *shtHashTable;
  QWidget *shtPerformance;
  QWidget *shtHashFunctions;
  QWidget *TabSheet1;
  QWidget *shtToDo;
  QWidget *shtProbeCounts;

  // --- Page "Interactive hash table" ----------------------------------------
  QFrame *pnlLeft;
  QLabel *lblKeyHash;
  QLabel *lblInitialTableSize;
  QComboBox *lstInitialTableSize;
  QLabel *lblMaxLoadFactor;
  QComboBox *lstMaxLoadFactor;
  QLabel *lblGrowthFactor;
  QComboBox *lstGrowthFactor;
  QGroupBox *grpDeletionPolicy;
  QRadioButton *radMark;
  QRadioButton *radPack;
  QLabel *lblPrimaryHashFunction;
  QComboBox *lstPrimaryHashFunction;
  QLabel *lblSecondaryHashFunction;
  QComboBox *lstSecondaryHashFunction;
  QPushButton *btnCreateHashTable;
  QPushButton *btnClearTable;
  QLineEdit *edtAddDeleteKey;
  QPushButton *btnAddKey;
  QPushButton *btnDeleteKey;
  QPushButton *btnFindKey;
  QFrame *pnlStatistics;
  QLabel *lblProbes_;
  QLabel *lblProbes;
  QLabel *lblAveProbes_;
  QLabel *lblAveProbes;
  QLabel *lblExpansions_;
  QLabel *lblExpansions;
  QLabel *lblTableSize_;
  QLabel *lblTableSize;
  QLabel *lblItemCount_;
  QLabel *lblItemCount;
  QLabel *lblLoadFactor_;
  QLabel *lblLoadFactor;
  QListWidget *lstKeys;
  QFrame *pnlHashTable;
  QProgressBar *barLoadFactor;
  SlotListView *lstHashTable;

  // --- Page "Hash function performance" -------------------------------------
  QFrame *pnlPerfLeft;
  QLabel *Label1;
  QListWidget *lstPerfHashFunctions;  // checkable items
  QPushButton *btnSelectAll;
  QPushButton *btnClearAll;
  QGroupBox *grpPerformance;
  QLabel *Label2;
  QComboBox *lstKeyLength;
  QLabel *Label3;
  QComboBox *lstIterations;
  QPushButton *btnStartPerformanceTest;
  QGroupBox *grpDistribution;
  QLabel *Label4;
  QComboBox *lstPerfMaxLoadFactor;
  QPushButton *btnStartDistributionTest;
  QLabel *Label5;
  QComboBox *lstPerfSecondaryHashFunction;
  QLabel *ledtKeysFilenameLabel;  // the labelled edit's label, above it
  QLineEdit *ledtKeysFilename;
  QPushButton *btnLoadFile;
  QLabel *Label6;
  QComboBox *lstMaxKeys;
  QCheckBox *chkDumpTable;
  QCheckBox *chkShowDistributions;
  QCheckBox *chkIncludePercentages;
  QCheckBox *chkShowProbeNumber;
  QFrame *pnlResults;
  QPlainTextEdit *mmoResults;
  QFrame *pnlResultsBottom;
  QPushButton *btnClearResults;
  QPushButton *btnFont;
  QCheckBox *chkWordWrap;
  QCheckBox *chkClearBetween;

  // --- Reference pages ------------------------------------------------------
  QPlainTextEdit *mmoHashFunctions;
  QPlainTextEdit *mmoInformation;
  QPlainTextEdit *mmoToDo;
  QFrame *pnlTop;
  QPlainTextEdit *mmoProbeCounts;

  QStatusBar *barStatus;

  // --- State ----------------------------------------------------------------
  PageState Page;
  bool PerformanceTestRunning = false;
  bool DistributionTestRunning = false;
  bool PerformanceTestStop = false;
  bool DistributionTestStop = false;
  std::string KeysFileName;
  std::list<std::string> LoadedKeys;
  bool KeysLoadStop = false;  // closing the window asks a running keys load to stop
  // Item height of the slot listing by font size in points (index 0 to 30).
  std::vector<int> ItemHeights = {0,  3,  3,  4,  6,  8,  8,  12, 14, 15, 16, 17, 18, 20, 21, 22,
                                  23, 25, 27, 29, 30, 31, 32, 33, 36, 36, 39, 39, 39, 42, 42};

  // Called with a handler's name as the handler starts (tests watch the wiring).
  std::function<void(const char *)> HandlerTrace;
  void TraceHandler(const char *Name) const {
    if (HandlerTrace) HandlerTrace(Name);
  }

  // The item height of the slot listing for a font size in points.
  int ItemHeightForSize(int Size) const;

  // --- Handlers: window and display settings (OAHashTableMain.cpp) ----------
  void FormCreate();
  void spnDisplayColumnsClick();
  void spnFontSizeClick();
  void chkBoldClick();
  void chkWordWrapClick();
  void btnFontClick();

  // --- Handlers: interactive table page (OAHashTableMainPage.cpp) -----------
  void FormActivate();
  void btnAddSelectedKeysClick();
  void btnDeleteSelectedEntriesClick();
  void chkOwnerDrawClick();
  void lstHashTableClick();
  void lstHashTableDblClick();
  void lstHashTableDrawItem(int Line, QPainter *Painter, const QRect &Rect, bool Selected);
  void lstHashTableKeyUp(int Key);  // a Qt::Key code
  void btnCreateHashTableClick();
  void btnClearTableClick();
  void edtAddDeleteKeyChange();
  void btnAddKeyClick();
  void btnDeleteKeyClick();
  void btnFindKeyClick();
  void lstKeysClick();
  void lstKeysDblClick();
  void lstKeysKeyPress(char Key);
  void lstKeysMouseMove(const QPoint &Pos);  // viewport coordinates of lstKeys
  void InitPageTexts();
  void FillKeyPalette();
  void RefreshPage();

  // --- Handlers: hash function performance page (OAHashTableMainPerf.cpp) ---
  void btnSelectAllClick();
  void btnClearAllClick();
  void btnStartPerformanceTestClick();
  void btnStartDistributionTestClick();
  void btnLoadFileClick();
  void ledtKeysFilenameChange();
  void chkShowDistributionsClick();
  void btnClearResultsClick();
  void UpdateTestButtons();

 protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;
  void showEvent(QShowEvent *Event) override;
  void closeEvent(QCloseEvent *Event) override;  // OAHashTableMainPerf.cpp

 private:
  void BuildToolBar();
  void BuildHashTablePage();
  void BuildPerformancePage();
  void BuildReferencePages();
  void ConnectEvents();
  void FillSettingsLists();
  void LoadReferencePages();
  void PlaceOnScreen();

  // A handler wrapped so that what it throws goes to the general error report
  // right here, instead of unwinding through Qt's own frames (which are not
  // exception-safe and leak on the way) to the application's notify().
  template <typename... Args>
  auto Guarded(void (TOAHashMain::*Handler)(Args...)) {
    return [this, Handler](Args... Arguments) {
      try {
        (this->*Handler)(Arguments...);
      } catch (...) {
        SlotwiseApplication::ReportCurrentException();
      }
    };
  }

  bool Shown = false;
};
