// The window on a screen scaled by two: the slot map draws its cells in
// device pixels, so that they stay sharp instead of being blown up.

#include <QByteArray>
#include <QtGlobal>

// Before the application object exists, which the test environment creates.
[[maybe_unused]] static const bool Scaled = qputenv("QT_SCALE_FACTOR", QByteArray("2"));

#include "tests/ui/UiTestSupport.h"

#include "ui/SlotMapView.h"
#include "ui/TablePage.h"

#include <QApplication>
#include <QImage>

namespace {

class ScaledWindow : public WithFakeDialogs {
 protected:
  void SetUp() override {
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    QApplication::processEvents();
  }
  TOAHashMain W;
};

// Catches a picture of logical size drawn scaled up (soft or doubled edges)
// and cell edges that fall between device pixels.
TEST_F(ScaledWindow, TheSlotMapDrawsInDevicePixels) {
  auto *map = Find<SlotMapView>(W, "imgSlotMap");
  ASSERT_DOUBLE_EQ(map->devicePixelRatioF(), 2.0);
  const QImage &picture = map->Picture();
  EXPECT_EQ(picture.size(), map->size() * 2);
  EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), 2.0);

  // The start-up table's five cells: each a solid square of its colour, and
  // the one-pixel gap after it two device pixels wide.
  const page::SlotMap &cells = W.Table().Page.Map;
  ASSERT_EQ(cells.CellCount(), 5u);
  for (std::uint32_t i = 0; i < cells.CellCount(); ++i) {
    SCOPED_TRACE(i);
    const page::CellRect r = cells.RectOf(i);
    const QRgb colour = map->CellColour(i);
    for (int y = 2 * r.Y; y < 2 * (r.Y + r.Height); ++y)
      for (int x = 2 * r.X; x < 2 * (r.X + r.Width); ++x)
        ASSERT_EQ(picture.pixel(x, y), colour) << x << "," << y;
    const int gap = 2 * (r.X + r.Width);
    EXPECT_NE(picture.pixel(gap, 2 * r.Y), colour);
    EXPECT_NE(picture.pixel(gap + 1, 2 * r.Y), colour);
  }
}

}  // namespace
