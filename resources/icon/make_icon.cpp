// Draws the application icon: a preserving jar with a brass lid, fruit
// inside, a wisp of steam and a thermometer beside it. Writes jarheat.png
// (128 x 128, with alpha, the one compiled into the program), jarheat.ico
// (16 to 256 pixels) and the freedesktop theme sizes as
// hicolor/NxN/jarheat.png into the folder given on the command line. Each
// size is drawn afresh rather than scaled from one master, so that the small
// ones keep their thicker lines. Built and run only on demand:
//   cmake --build BUILD --target jarheat_icon

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The drawing is made on a 128-unit square and scaled to each size.
constexpr double kGrid = 128.0;

const QColor kOutline(0x2B, 0x4A, 0x5C);
const QColor kGlass(0xD6, 0xEE, 0xF5, 0xD8);
const QColor kFruit(0xE8, 0x5A, 0x1E);
const QColor kFruitDark(0xB8, 0x3A, 0x10);
const QColor kSyrup(0xF5, 0x9B, 0x2A);
const QColor kLid(0xE2, 0xB0, 0x2E);
const QColor kLidDark(0x93, 0x6A, 0x12);
const QColor kSteam(0x9A, 0xB4, 0xC4);
const QColor kMercury(0xD6, 0x1F, 0x1F);

QPainterPath JarBody() {
  QPainterPath body;
  body.addRoundedRect(QRectF(8, 50, 88, 72), 18, 18);
  return body;
}

void DrawSteam(QPainter& p, bool small) {
  QPen pen(kSteam, small ? 7.0 : 5.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const std::array<double, 2> xs{38.0, 64.0};
  for (const double x : xs) {
    QPainterPath wisp(QPointF(x, 26));
    wisp.cubicTo(QPointF(x - 9, 19), QPointF(x + 9, 13), QPointF(x, 4));
    p.drawPath(wisp);
  }
}

void DrawJar(QPainter& p, bool small) {
  const QPainterPath body = JarBody();
  const double outline = small ? 7.0 : 4.0;

  // Glass.
  p.setPen(Qt::NoPen);
  p.setBrush(kGlass);
  p.drawPath(body);

  // Contents: syrup with pieces of fruit, below the shoulder of the jar.
  p.save();
  p.setClipPath(body);
  p.setBrush(kSyrup);
  p.drawRect(QRectF(0, 66, 104, 60));
  p.setBrush(kFruit);
  p.setPen(QPen(kFruitDark, small ? 0.0 : 2.5));
  if (small) {
    p.drawRect(QRectF(0, 84, 104, 40));
  } else {
    const std::array<QRectF, 6> pieces{QRectF(14, 74, 26, 24), QRectF(44, 70, 28, 26),
                                       QRectF(72, 76, 24, 22), QRectF(10, 98, 28, 26),
                                       QRectF(38, 96, 30, 28), QRectF(66, 98, 28, 26)};
    for (const QRectF& piece : pieces) {
      p.drawEllipse(piece);
    }
  }
  p.restore();

  // Light on the glass.
  p.setPen(QPen(QColor(255, 255, 255, 200), small ? 6.0 : 6.0, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(22, 62), QPointF(22, small ? 104 : 110));

  // Outline of the glass, then the lid over the neck.
  p.setPen(QPen(kOutline, outline));
  p.setBrush(Qt::NoBrush);
  p.drawPath(body);

  const QRectF lid(18, 30, 68, 20);
  p.setPen(QPen(kLidDark, outline));
  p.setBrush(kLid);
  p.drawRoundedRect(lid, 5, 5);
  if (!small) {
    p.setPen(QPen(kLidDark, 2.5));
    for (double x = 30; x < 80; x += 10) {
      p.drawLine(QPointF(x, 35), QPointF(x, 45));
    }
  }
}

void DrawThermometer(QPainter& p, bool small) {
  const double outline = small ? 6.0 : 4.0;
  const double width = small ? 16.0 : 14.0;
  const double x = 113.0 - width / 2;
  QPainterPath tube;
  tube.addRoundedRect(QRectF(x, 22, width, 90), width / 2, width / 2);
  tube.addEllipse(QPointF(113, 110), 13, 13);
  tube = tube.simplified();
  p.setPen(QPen(kOutline, outline));
  p.setBrush(Qt::white);
  p.drawPath(tube);
  p.setPen(Qt::NoPen);
  p.setBrush(kMercury);
  const double column = small ? 8.0 : 6.0;
  p.drawRect(QRectF(113 - column / 2, 42, column, 64));
  p.drawEllipse(QPointF(113, 110), small ? 8.0 : 9.0, small ? 8.0 : 9.0);
  if (!small) {
    p.setPen(QPen(kOutline, 2.5, Qt::SolidLine, Qt::FlatCap));
    for (double y = 34; y < 98; y += 12) {
      p.drawLine(QPointF(x - 6, y), QPointF(x, y));
    }
  }
}

// The icon at `size` pixels. Small sizes get thicker lines and fewer details
// so that they stay readable.
QImage Draw(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / kGrid, size / kGrid);
  const bool small = size <= 32;
  DrawSteam(p, small);
  DrawJar(p, small);
  DrawThermometer(p, small);
  p.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

void PutU16(QByteArray& out, std::uint16_t v) {
  out.append(static_cast<char>(v & 0xFF));
  out.append(static_cast<char>((v >> 8) & 0xFF));
}

void PutU32(QByteArray& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.append(static_cast<char>((v >> shift) & 0xFF));
  }
}

// One icon image as a 32-bit device-independent bitmap: the header (with
// the doubled height icons use), the colour rows bottom-up in BGRA, and the
// 1-bit transparency mask.
QByteArray Bitmap(const QImage& image) {
  const auto w = static_cast<std::uint32_t>(image.width());
  const auto h = static_cast<std::uint32_t>(image.height());
  const std::uint32_t maskRow = ((w + 31) / 32) * 4;
  QByteArray out;
  PutU32(out, 40);
  PutU32(out, w);
  PutU32(out, 2 * h);
  PutU16(out, 1);
  PutU16(out, 32);
  PutU32(out, 0);
  PutU32(out, w * h * 4 + maskRow * h);
  PutU32(out, 0);
  PutU32(out, 0);
  PutU32(out, 0);
  PutU32(out, 0);
  for (int y = image.height() - 1; y >= 0; --y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      out.append(static_cast<char>(qBlue(pixel)));
      out.append(static_cast<char>(qGreen(pixel)));
      out.append(static_cast<char>(qRed(pixel)));
      out.append(static_cast<char>(qAlpha(pixel)));
    }
  }
  for (int y = image.height() - 1; y >= 0; --y) {
    QByteArray row(static_cast<qsizetype>(maskRow), '\0');
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) == 0) {
        row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
      }
    }
    out.append(row);
  }
  return out;
}

QByteArray Png(const QImage& image) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return data;
}

// An icon file with every size; the largest is stored as PNG, as Windows
// expects for 256 pixels, the others as bitmaps.
QByteArray Ico(const std::vector<int>& sizes) {
  std::vector<QByteArray> images;
  for (const int size : sizes) {
    const QImage image = Draw(size);
    images.push_back(size >= 256 ? Png(image) : Bitmap(image));
  }
  QByteArray out;
  PutU16(out, 0);
  PutU16(out, 1);
  PutU16(out, static_cast<std::uint16_t>(sizes.size()));
  auto offset = static_cast<std::uint32_t>(6 + 16 * sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const auto side = static_cast<char>(sizes[i] >= 256 ? 0 : sizes[i]);
    out.append(side);
    out.append(side);
    out.append('\0');
    out.append('\0');
    PutU16(out, 1);
    PutU16(out, 32);
    PutU32(out, static_cast<std::uint32_t>(images[i].size()));
    PutU32(out, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const QByteArray& image : images) {
    out.append(image);
  }
  return out;
}

bool Write(const QString& path, const QByteArray& data) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

}  // namespace

int main(int argc, char** argv) {
  // Only shapes are drawn, no text: painting on an image needs no
  // application object and no display.
  if (argc != 2) {
    std::fputs("usage: jarheat_make_icon OUTPUT_FOLDER\n", stderr);
    return EXIT_FAILURE;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  bool ok = Write(folder + QStringLiteral("/jarheat.png"), Png(Draw(128))) &&
            Write(folder + QStringLiteral("/jarheat.ico"), Ico({16, 24, 32, 48, 64, 128, 256}));
  // The sizes desktops look for in the hicolor theme.
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString sub = QStringLiteral("/hicolor/%1x%1").arg(size);
    ok = ok && QDir().mkpath(folder + sub) &&
         Write(folder + sub + QStringLiteral("/jarheat.png"), Png(Draw(size)));
  }
  if (!ok) {
    std::fputs("jarheat_make_icon: cannot write the icon files\n", stderr);
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
