// The window under a dark palette, switched to while it runs and back: the
// listing, the slot map, the coloured labels and the charts take colours that
// read on the dark ground, and the light palette gets its own colours back.

#include "tests/ui/UiTestSupport.h"

#include "page/Inks.h"
#include "ui/PaletteInks.h"
#include "ui/SlotMapView.h"
#include "ui/charts/RunChart.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QChart>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using page::PaletteKind;
using page::Rgb;

QPalette DarkPalette() {
  QPalette p;
  const QColor window(53, 53, 53), base(42, 42, 42), text(230, 230, 230);
  for (const auto role : {QPalette::Window, QPalette::Button, QPalette::ToolTipBase})
    p.setColor(role, window);
  for (const auto role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
    p.setColor(role, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
  p.setColor(QPalette::Highlight, QColor(42, 130, 218));
  p.setColor(QPalette::HighlightedText, Qt::black);
  return p;
}

class DarkWindow : public WithFakeDialogs {
 protected:
  void SetUp() override {
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    QApplication::processEvents();
  }
  void TearDown() override { QApplication::setPalette(Light); }

  static void Switch(const QPalette &To) {
    QApplication::setPalette(To);
    QApplication::processEvents();
  }

  // Keys under "Constant (1)" fill slots 1 to 4 with probe counts 1 to 4.
  void FillOneToFour() {
    Ui.lstPrimaryHashFunction->setCurrentIndex(0);
    Ui.lstInitialTableSize->setCurrentText("11");
    QTest::mouseClick(Ui.btnCreateHashTable, Qt::LeftButton);
    for (const char *key : {"a", "b", "c", "d"}) {
      Ui.edtAddDeleteKey->selectAll();
      QTest::keyClicks(Ui.edtAddDeleteKey, key);
      QTest::mouseClick(Ui.btnAddKey, Qt::LeftButton);
    }
  }

  const QPalette Light = QApplication::palette();
  TOAHashMain W;
  WindowControls Ui{W};
};

double Distance(QRgb A, const QColor &B) {
  return std::hypot(qRed(A) - B.red(), qGreen(A) - B.green(), qBlue(A) - B.blue());
}

// The pixel of a line's text that stands out most from the ground: the ink the
// line is drawn in, or the nearest to it that smoothing leaves.
QRgb Ink(const QImage &Picture, const QRect &Line, const QColor &Ground) {
  QRgb ink = Ground.rgb();
  for (int y = Line.top(); y <= Line.bottom(); ++y)
    for (int x = Line.left(); x <= Line.right(); ++x) {
      const QRgb p = Picture.pixel(x, y);
      if (Distance(p, Ground) > Distance(ink, Ground)) ink = p;
    }
  return ink;
}

// The owner-drawn listing draws each probe count in the dark palette's ink,
// and in the light one's after the switch back. Catches a listing left on the
// light inks (dark blue and black on a dark base) and inks taken once and
// never again.
TEST_F(DarkWindow, TheListingDrawsItsLinesInThePalettesInks) {
  FillOneToFour();
  Ui.lstHashTable->SetOwnerDraw(true);
  Ui.lstHashTable->ClearSelection();  // the key added last is selected
  for (const QPalette &palette : {DarkPalette(), Light}) {
    Switch(palette);
    const QColor base = Ui.lstHashTable->palette().color(QPalette::Base);
    const PaletteKind kind = inks::KindOf(Ui.lstHashTable->palette());
    SCOPED_TRACE(kind == PaletteKind::Dark ? "dark" : "light");
    const auto wanted = page::ProbeInksFor(kind, inks::ToRgb(base));
    const auto other = page::ProbeInksFor(
        kind == PaletteKind::Dark ? PaletteKind::Light : PaletteKind::Dark, inks::ToRgb(base));
    const QImage picture = Ui.lstHashTable->viewport()->grab().toImage();
    for (int slot = 1; slot <= 4; ++slot) {
      SCOPED_TRACE(slot);
      // Inside the frames that the current line and the probe path get.
      const QRect line = Ui.lstHashTable->LineRect(slot).adjusted(2, 2, -2, -2);
      const QRgb ink = Ink(picture, line, base);
      const auto i = static_cast<std::size_t>(slot - 1);
      EXPECT_LT(Distance(ink, inks::ToColour(wanted[i])),
                Distance(ink, inks::ToColour(other[i])));
    }
  }
}

// The slot map, the key's hash and the settings notice follow the palette
// both ways. Catches a map that keeps the light inks on a dark base, and
// labels whose fixed colours fade into a dark panel.
TEST_F(DarkWindow, MapAndLabelsFollowThePalette) {
  FillOneToFour();
  auto *map = Find<SlotMapView>(W, "imgSlotMap");
  auto *notice = Find<QLabel>(W, "lblSettingsChanged");
  const QColor keyHash = Ui.lblKeyHash->palette().color(QPalette::WindowText);
  const QColor noticeInk = notice->palette().color(QPalette::WindowText);
  EXPECT_EQ(keyHash, QColor(Qt::blue));
  EXPECT_EQ(noticeInk, QColor(176, 0, 0));

  Switch(DarkPalette());
  const Rgb base = inks::ToRgb(map->palette().color(QPalette::Base));
  const page::MapInks dark = page::MapInksFor(PaletteKind::Dark, base);
  for (std::uint32_t slot = 1; slot <= 4; ++slot)
    EXPECT_EQ(map->CellColour(slot), inks::ToColour(dark.Probes[slot - 1]).rgb()) << slot;
  EXPECT_EQ(map->CellColour(0), map->palette().color(QPalette::Base).rgb());
  for (const auto &[label, light] : {std::pair{Ui.lblKeyHash, keyHash}, {notice, noticeInk}}) {
    SCOPED_TRACE(label->objectName().toStdString());
    const QPalette &p = label->palette();
    const Rgb ink = inks::ToRgb(p.color(QPalette::WindowText));
    const Rgb window = inks::ToRgb(p.color(QPalette::Window));
    EXPECT_EQ(ink, page::TextInkFor(inks::ToRgb(light), PaletteKind::Dark, window));
    EXPECT_GE(page::ContrastRatio(ink, window), page::TextContrast);
  }
  // What is drawn, too: the window paints on the button colour, whose text
  // colour a label would take instead of its own.
  Ui.edtAddDeleteKey->selectAll();
  QTest::keyClicks(Ui.edtAddDeleteKey, "abc");
  const QPalette &shown = Ui.lblKeyHash->palette();
  const QImage drawn = Ui.lblKeyHash->grab().toImage();
  const QRgb ink = Ink(drawn, drawn.rect(), shown.color(QPalette::Window));
  EXPECT_LT(Distance(ink, shown.color(QPalette::WindowText)), 60.0);

  Switch(Light);
  for (std::uint32_t slot = 1; slot <= 4; ++slot)
    EXPECT_EQ(map->CellColour(slot), inks::ToColour(page::ProbeInks[slot - 1]).rgb()) << slot;
  EXPECT_EQ(Ui.lblKeyHash->palette().color(QPalette::WindowText), keyHash);
  EXPECT_EQ(notice->palette().color(QPalette::WindowText), noticeInk);
}

// Every chart's texts keep 4.5:1 on its ground in the dark palette and get
// their own colours back in the light one. Catches charts left white on a dark
// window, or dark grey texts drawn on a dark ground.
TEST_F(DarkWindow, ChartsReadInBothPalettes) {
  const auto charts = W.findChildren<RunChart *>();
  ASSERT_FALSE(charts.isEmpty());
  struct Look {
    QColor Ground, Labels;
  };
  const auto look = [](RunChart *Chart) {
    QChart *c = Chart->chart();
    return Look{c->backgroundBrush().color(), c->axes().value(0)->labelsColor()};
  };
  std::vector<Look> before;
  for (RunChart *chart : charts) before.push_back(look(chart));

  Switch(DarkPalette());
  for (RunChart *chart : charts) {
    SCOPED_TRACE(chart->objectName().toStdString());
    QChart *c = chart->chart();
    const Rgb ground = inks::ToRgb(c->backgroundBrush().color());
    EXPECT_LT(page::Luminance(ground), 0.1);
    for (QAbstractAxis *axis : c->axes()) {
      EXPECT_GE(page::ContrastRatio(inks::ToRgb(axis->labelsColor()), ground), page::TextContrast);
      EXPECT_GE(page::ContrastRatio(inks::ToRgb(axis->titleBrush().color()), ground),
                page::TextContrast);
    }
    EXPECT_GE(page::ContrastRatio(inks::ToRgb(c->legend()->labelColor()), ground),
              page::TextContrast);
  }

  Switch(Light);
  for (int i = 0; i < charts.size(); ++i) {
    const Look now = look(charts[i]);
    EXPECT_EQ(now.Ground, before[static_cast<std::size_t>(i)].Ground);
    EXPECT_EQ(now.Labels, before[static_cast<std::size_t>(i)].Labels);
  }
}

}  // namespace
