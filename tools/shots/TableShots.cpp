// Scenes of the table page, the window's pages and its explanations.

#include "tools/shots/ShotSupport.h"

#include "core/OAHashTable.h"
#include "page/PageOperations.h"
#include "ui/Controls.h"
#include "ui/SlotListView.h"
#include "ui/TablePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QWhatsThis>

#include <algorithm>
#include <cstdint>
#include <string>

namespace shots {
namespace {

// The table page's controls that the scenes use.
struct TableControls {
  explicit TableControls(TOAHashMain &W)
      : Window(W),
        Pages(Find<QTabWidget>(W, "pgeMain")),
        Listing(Find<SlotListView>(W, "lstHashTable")),
        Palette(Find<QListWidget>(W, "lstKeys")),
        Key(Find<QLineEdit>(W, "edtAddDeleteKey")) {}

  void TypeKey(const QString &Text) const {
    Key->selectAll();  // typed over, as a person would
    QTest::keyClicks(Key, Text);
  }
  void AddKey(const QString &Text) const {
    TypeKey(Text);
    Click(Find<QPushButton>(Window, "btnAddKey"));
  }
  void Create() const { Click(Find<QPushButton>(Window, "btnCreateHashTable")); }
  void SelectPalette(const QStringList &Keys) const {
    Palette->clearSelection();
    for (const QString &k : Keys) {
      const auto items = Palette->findItems(k, Qt::MatchExactly);
      if (items.size() != 1) throw std::runtime_error("no key " + k.toStdString() + " to pick");
      Palette->setCurrentItem(items[0], QItemSelectionModel::Select);
    }
  }

  TOAHashMain &Window;
  QTabWidget *Pages;
  SlotListView *Listing;
  QListWidget *Palette;
  QLineEdit *Key;
};

}  // namespace

// Every page, then a long listing in a few layouts with a range selected
// across columns.
void PagesScene(Shot &S) {
  const TableControls ui(S.W);
  for (int i = 0; i < ui.Pages->count(); ++i) {
    ui.Pages->setCurrentIndex(i);
    QApplication::processEvents();
    S.SaveWindow(QString("page%1-%2").arg(i).arg(ui.Pages->widget(i)->objectName()));
  }
  ui.Pages->setCurrentIndex(0);
  ui.Listing->SetLineSource([] { return std::size_t{1000000}; },
                            [](std::size_t i) {
                              return QString::asprintf("[%3zu] %7zu (%3zu;%3zu)", i, 100000 + i,
                                                       i % 997, 1 + i % 4)
                                  .toStdString();
                            });
  ui.Listing->setFocus();
  ui.Listing->SetCurrentLine(30);
  QTest::keyClick(ui.Listing, Qt::Key_Right, Qt::ShiftModifier);
  auto *columns = Find<QSpinBox>(S.W, "spnDisplayColumns");
  for (int n : {0, 3, 10}) {
    columns->setValue(n);
    QApplication::processEvents();
    S.SaveWindow(QString("listing-%1-columns").arg(n));
  }
  columns->setValue(2);
  Find<QSpinBox>(S.W, "spnFontSize")->setValue(14);
  Find<QCheckBox>(S.W, "chkBold")->setChecked(true);
  QApplication::processEvents();
  S.SaveWindow("listing-bold-14");
}

// The table page with keys, in colours, with a million slots, and while a
// large table is built.
void TableScene(Shot &S) {
  const TableControls ui(S.W);
  ui.SelectPalette({"101001", "102001", "110001", "120001", "130001", "111001"});
  Click(Find<QToolButton>(S.W, "btnAddSelectedKeys"));
  ui.AddKey("abcdefghijk");
  QApplication::processEvents();
  S.SaveWindow("page-keys");

  Find<QCheckBox>(S.W, "chkOwnerDraw")->setChecked(true);
  ui.Listing->SelectLine(3);
  QApplication::processEvents();
  S.SaveWindow("page-colours");

  auto *size = Find<QComboBox>(S.W, "lstInitialTableSize");
  size->setCurrentText("1000000");
  ui.Create();
  ui.SelectPalette({"101001", "102001", "103001"});
  Click(Find<QToolButton>(S.W, "btnAddSelectedKeys"));
  ui.AddKey(QString(31, QChar('z')));
  QApplication::processEvents();
  S.SaveWindow("page-million");

  auto *status = Find<QStatusBar>(S.W, "barStatus");
  const auto shot = QObject::connect(status, &QStatusBar::messageChanged, [&] {
    if (status->currentMessage().startsWith("Creating")) S.SaveWindow("page-creating");
  });
  size->setCurrentText("20000000");
  ui.Create();
  QObject::disconnect(shot);
}

// The slot map: the start-up table, a few hundred keys under linear probing
// (clusters, a few deleted slots, the longest search's path), and 16,801,819
// slots filled to 0.75. Each picture also comes as the band alone, enlarged.
void SlotMapScene(Shot &S) {
  const TableControls ui(S.W);
  auto *map = Find<QWidget>(S.W, "imgSlotMap");
  const auto save = [&](const QString &Name) {
    QTest::qWait(100);  // the map's layout after a resize
    QApplication::processEvents();
    S.SaveWindow(Name);
    const QImage band = map->grab().toImage();
    band.scaled(band.size() * 3).save(S.Dir + "/" + Name + "-map-x3.png");
  };
  ui.AddKey("101001");
  save("map-startup");

  auto *size = Find<QComboBox>(S.W, "lstInitialTableSize");
  auto *loadFactor = Find<QComboBox>(S.W, "lstMaxLoadFactor");
  size->setCurrentText("503");
  loadFactor->setCurrentText("0.950");
  Find<QComboBox>(S.W, "lstPrimaryHashFunction")->setCurrentIndex(12);  // FNV
  Click(Find<QRadioButton>(S.W, "radMark"));
  ui.Create();
  QStringList keys;
  for (int i = 0; i < 330; ++i) keys << ui.Palette->item(i * 3)->text();
  ui.SelectPalette(keys);
  Click(Find<QToolButton>(S.W, "btnAddSelectedKeys"));
  for (int i = 0; i < 330; i += 15) {
    ui.TypeKey(keys[i]);
    Click(Find<QPushButton>(S.W, "btnDeleteKey"));
  }
  QString longest;
  std::size_t most = 0;
  for (const QString &k : keys) {
    const std::string key = k.toStdString();
    const OAHTProbePath path = S.W.Table().Page.CurrentTable->ProbePath(key.c_str());
    if (path.End == OAHTProbeEnd::Key && path.Slots.size() > most) {
      most = path.Slots.size();
      longest = k;
    }
  }
  ui.TypeKey(longest);
  Click(Find<QPushButton>(S.W, "btnFindKey"));
  save("map-linear");
  // The keyboard's focus cell, three cells on and a row down.
  S.W.activateWindow();
  if (!QTest::qWaitForWindowActive(&S.W)) throw std::runtime_error("the window is not active");
  map->setFocus();
  for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down})
    QTest::keyClick(map, key);
  save("map-focus");
  const QImage band = map->grab().toImage();
  band.copy(0, 0, 80, band.height())
      .scaled(640, band.height() * 8)
      .save(S.Dir + "/map-focus-x8.png");

  size->setCurrentText("16801819");
  loadFactor->setCurrentText("0.800");
  ui.Create();
  PageTable &table = *S.W.Table().Page.CurrentTable;
  const auto wanted = static_cast<std::uint32_t>(table.GetStats().TableSize * 0.75);
  for (std::uint32_t i = 0; i < wanted; ++i)
    table.Insert(("key" + std::to_string(i)).c_str(), nullptr);
  page::ForgetCounts(S.W.Table().Page);
  S.W.Table().RefreshPage();
  ui.AddKey("key-added");
  ui.Listing->ScrollToLine(8000000);
  save("map-huge");
}

// Both pages' function lists with the modern functions, and the primary
// function's list open.
void ModernScene(Shot &S) {
  QTest::mouseClick(Find<QCheckBox>(S.W, "chkModernHashFunctions"), Qt::LeftButton);
  S.SaveWindow("modern-table-page");
  auto *primary = Find<QComboBox>(S.W, "lstPrimaryHashFunction");
  primary->showPopup();
  QApplication::processEvents();
  if (QWidget *popup = QApplication::activePopupWidget())
    S.Save(popup->grab(), "modern-primary-popup");
  primary->hidePopup();
  auto *pages = Find<QTabWidget>(S.W, "pgeMain");
  pages->setCurrentWidget(Find<QWidget>(S.W, "shtPerformance"));
  QApplication::processEvents();
  S.SaveWindow("modern-performance-page");
}

// Both working pages with a tooltip and with a What's This text up, a zoom
// of the statistics, the table page in larger fonts, and tooltips.txt: every
// tooltip with its lines and its width in the tooltip font. The popups are
// windows of their own, so the screen is grabbed for them.
void ExplanationsScene(Shot &S) {
  TOAHashMain &W = S.W;
  W.activateWindow();
  if (!QTest::qWaitForWindowActive(&W)) throw std::runtime_error("the window is not active");
  QApplication::processEvents();
  const TableControls ui(W);
  auto *performance = Find<QWidget>(W, "shtPerformance");
  auto *tablePage = Find<QWidget>(W, "shtHashTable");
  const auto grabScreen = [&](const QString &Name) {
    QTest::qWait(300);
    QApplication::processEvents();
    S.Save(W.screen()->grabWindow(0), Name);
  };
  const auto showTip = [](QWidget *Control, const QPoint &At) {
    QToolTip::showText(Control->mapToGlobal(At), Control->toolTip(), Control);
  };
  // Qt hides a tooltip on a timer: a tip shown before it fires reuses the old
  // label and is hidden with it.
  const auto hideTip = [] {
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
      throw std::runtime_error("a tooltip does not hide");
  };
  const auto showWhatsThis = [](QWidget *Control) {
    QWhatsThis::showText(Control->mapToGlobal(Control->rect().center()), Control->whatsThis(),
                         Control);
  };

  QFile list(S.Dir + "/tooltips.txt");
  if (list.open(QIODevice::WriteOnly | QIODevice::Text)) {
    const QFontMetrics metrics(QToolTip::font());
    QList<QWidget *> widgets = {Find(W, "lblOperation")};
    for (QWidget *part : {static_cast<QWidget *>(Find<QToolBar>(W, "barToolBar")), tablePage,
                          performance})
      widgets += part->findChildren<QWidget *>();
    for (const QWidget *w : widgets) {
      if (w->objectName().isEmpty() || w->toolTip().isEmpty()) continue;
      const QStringList lines = w->toolTip().split('\n');
      int widest = 0;
      for (const QString &line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
      list.write(QString("%1\t%2 lines\t%3 px\t%4\n")
                     .arg(w->objectName())
                     .arg(lines.size())
                     .arg(widest)
                     .arg(QString(w->toolTip()).replace('\n', " / "))
                     .toUtf8());
    }
  }

  for (const QString key : {"101001", "110001", "120001", "130001"}) {
    ui.TypeKey(key);
    Click(Find<QPushButton>(W, "btnAddKey"));
  }
  Find<QComboBox>(W, "lstSecondaryHashFunction")->setCurrentIndex(13);
  QApplication::processEvents();
  S.SaveWindow("explain-table");
  auto *statistics = Find<QWidget>(W, "pnlStatistics");
  const QRect stats(statistics->mapTo(&W, QPoint(-12, -12)),
                    QSize(statistics->width() + 24, 200));
  S.Save(W.grab(stats).scaled(stats.size() * 3), "explain-statistics-zoom");

  showTip(Find(W, "lblAveProbes_"), QPoint(10, 5));
  grabScreen("explain-table-tooltip");
  hideTip();
  // The listing's tooltip of a line, as a pointer resting on it asks for it.
  QWidget *viewport = ui.Listing->viewport();
  const QPoint line = ui.Listing->LineRect(6).center();
  QHelpEvent help(QEvent::ToolTip, line, viewport->mapToGlobal(line));
  QApplication::sendEvent(viewport, &help);
  QToolTip::showText(viewport->mapToGlobal(line), QToolTip::text(), viewport);
  grabScreen("explain-line-tooltip");
  hideTip();
  showTip(ui.Listing, ui.Listing->rect().bottomRight() - QPoint(300, 200));
  grabScreen("explain-listing-tooltip");
  hideTip();
  showWhatsThis(Find(W, "grpDeletionPolicy"));
  grabScreen("explain-table-whatsthis");
  QWhatsThis::hideText();

  ui.Pages->setCurrentWidget(performance);
  Find<QCheckBox>(W, "chkShowDistributions")->setChecked(true);
  QApplication::processEvents();
  S.SaveWindow("explain-performance");
  showTip(Find<QPushButton>(W, "btnStartDistributionTest"), QPoint(10, 5));
  grabScreen("explain-performance-tooltip");
  hideTip();
  showWhatsThis(Find(W, "mmoResults"));
  grabScreen("explain-performance-whatsthis");
  QWhatsThis::hideText();

  ui.Pages->setCurrentWidget(tablePage);
  Find<QSpinBox>(W, "spnFontSize")->setValue(24);
  QApplication::processEvents();
  S.SaveWindow("explain-listing-font-24");
  for (int size : {12, 16, 20, 24}) {
    W.setFont(controls::SansFont(size));
    QApplication::processEvents();
    ui.Pages->setCurrentWidget(tablePage);
    QApplication::processEvents();
    S.SaveWindow(QString("explain-table-font-%1").arg(size));
  }
  hideTip();
}

}  // namespace shots
