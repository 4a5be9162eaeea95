// Renders the program's SVG icon at the given sizes, at build time:
// - as PNG files for the desktop's hicolor theme: OutFolder/slotwise-<size>.png;
// - with --pixels, as one file of the images' premultiplied ARGB32 pixels, the
//   sizes one after another, row by row: the window's own icon, so that the
//   window need not draw the SVG as it starts.

#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv) {
  const bool pixels = argc > 1 && std::strcmp(argv[1], "--pixels") == 0;
  const int first = pixels ? 2 : 1;
  if (argc < first + 3) {
    std::fprintf(stderr,
                 "usage: %s ICON.svg OUT_FOLDER SIZE...\n"
                 "       %s --pixels ICON.svg OUT_FILE SIZE...\n",
                 argv[0], argv[0]);
    return 2;
  }
  // No application object: shapes paint on an image without one, and a build
  // machine has no display to connect to.
  QSvgRenderer svg(QString::fromLocal8Bit(argv[first]));
  if (!svg.isValid()) {
    std::fprintf(stderr, "%s: not a valid SVG file\n", argv[first]);
    return 1;
  }
  const QString out = QString::fromLocal8Bit(argv[first + 1]);
  QByteArray all;
  for (int i = first + 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size <= 0) {
      std::fprintf(stderr, "%s: not a size\n", argv[i]);
      return 2;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    if (pixels) {
      for (int row = 0; row < size; ++row)
        all.append(reinterpret_cast<const char *>(image.constScanLine(row)),
                   static_cast<qsizetype>(size) * 4);
      continue;
    }
    const QString file = QStringLiteral("%1/slotwise-%2.png").arg(out).arg(size);
    if (!image.save(file, "PNG")) {
      std::fprintf(stderr, "%s: cannot be written\n", qPrintable(file));
      return 1;
    }
  }
  if (pixels) {
    QSaveFile file(out);  // whole or not at all
    if (!file.open(QIODevice::WriteOnly) || file.write(all) != all.size() || !file.commit()) {
      std::fprintf(stderr, "%s: cannot be written\n", qPrintable(out));
      return 1;
    }
  }
  return 0;
}
