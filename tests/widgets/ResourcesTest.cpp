// The resources the program carries: the icon compiled into it, the Windows
// icon file (which must hold the same picture), the Windows manifest and
// resource script, the desktop entry and the theme icons.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <QtEndian>

#include <cstdint>
#include <optional>

namespace {

QString SourceFile(const char* name) {
  return QStringLiteral(JARHEAT_RESOURCES_DIR "/") + QString::fromLatin1(name);
}

// Reports an unreadable file as a non-fatal failure and returns an empty array, because the fatal
// ASSERT macros can't be used in a function that returns a value. Callers go on with the empty
// data, so their own checks have to cope with it.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot read " << path.toStdString();
    return {};
  }
  return file.readAll();
}

TEST(Resources, CarryTheIconAt128PixelsWithTransparency) {
  const QImage icon(QStringLiteral(":/jarheat/icon.png"));
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.size(), QSize(128, 128));
  EXPECT_TRUE(icon.hasAlphaChannel());
  EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "the corners are see-through";
  EXPECT_EQ(qAlpha(icon.pixel(50, 90)), 255) << "the jar is not";
  EXPECT_FALSE(QIcon(QStringLiteral(":/jarheat/icon.png")).isNull());
}

// One image's record in the icon file's directory. The offset counts from the start of the file,
// not from the end of the directory.
struct IcoEntry {
  int width = 0;
  int height = 0;
  int bitCount = 0;
  std::uint32_t size = 0;
  std::uint32_t offset = 0;
};

// Reads the directory: a 6-byte header (zero, type 1, image count) followed by 16 bytes for each
// image, all little-endian. Two images thus need at least 6 + 16 * 2 = 38 bytes. A wrong header, a
// truncated directory or an image reaching past the end of the file gives nullopt; a count of zero
// gives an empty list.
std::optional<std::vector<IcoEntry>> IcoDirectory(const QByteArray& file) {
  const auto* data = reinterpret_cast<const uchar*>(file.constData());
  const auto length = static_cast<std::size_t>(file.size());
  if (length < 6 || qFromLittleEndian<quint16>(data) != 0 ||
      qFromLittleEndian<quint16>(data + 2) != 1) {
    return std::nullopt;
  }
  const std::size_t count = qFromLittleEndian<quint16>(data + 4);
  if (length < 6 + 16 * count) {
    return std::nullopt;
  }
  std::vector<IcoEntry> entries;
  for (std::size_t i = 0; i < count; ++i) {
    const uchar* e = data + 6 + 16 * i;
    IcoEntry entry;
    // The side is stored in one byte, which can't hold 256, so the format writes 0 for it.
    entry.width = e[0] == 0 ? 256 : e[0];
    entry.height = e[1] == 0 ? 256 : e[1];
    entry.bitCount = qFromLittleEndian<quint16>(e + 6);
    entry.size = qFromLittleEndian<quint32>(e + 8);
    entry.offset = qFromLittleEndian<quint32>(e + 12);
    // The offset is tested first so that the subtraction can't wrap below zero. Adding offset and
    // size instead could overflow 32 bits. With a length of 100 and an offset of 60, a size of 40
    // fits and 41 is refused.
    if (entry.offset > length || entry.size > length - entry.offset) {
      return std::nullopt;
    }
    entries.push_back(entry);
  }
  return entries;
}

// A 32-bit icon bitmap (header, BGRA rows bottom-up, mask) as an image.
QImage DecodeBitmap(const uchar* bitmap, int side) {
  // The bitmap header begins with its own size, so adding that value skips to the pixels. Nothing
  // is bounds-checked here: the caller must have made sure that side * side * 4 bytes follow the
  // header.
  const uchar* pixels = bitmap + qFromLittleEndian<quint32>(bitmap);
  QImage image(side, side, QImage::Format_ARGB32);
  for (int y = 0; y < side; ++y) {
    // Rows are stored from the bottom up. For a side of 128, row 0 of the image is the last one
    // stored, at byte 127 * 128 * 4 = 65024.
    const uchar* row = pixels + static_cast<std::size_t>((side - 1 - y) * side * 4);
    for (int x = 0; x < side; ++x) {
      const uchar* p = row + 4 * x;
      // The stored byte order is blue, green, red, alpha, while qRgba takes red first.
      image.setPixel(x, y, qRgba(p[2], p[1], p[0], p[3]));
    }
  }
  return image;
}

TEST(Resources, TheWindowsIconHoldsTheSamePicture) {
  const QByteArray file = ReadAll(SourceFile("icon/jarheat.ico"));
  const auto entries = IcoDirectory(file);
  ASSERT_TRUE(entries.has_value()) << "not a well-formed icon file";
  // Points into the entries vector, which must therefore stay unchanged while the pointer is in
  // use.
  const IcoEntry* main = nullptr;
  for (const IcoEntry& entry : *entries) {
    EXPECT_EQ(entry.width, entry.height);
    EXPECT_EQ(entry.bitCount, 32);
    if (entry.width == 128) {
      main = &entry;
    }
  }
  ASSERT_NE(main, nullptr) << "no 128 x 128 image";
  const auto side = static_cast<std::uint32_t>(main->width);
  // Header, colour pixels and a mask of one bit per pixel: 40 + 65536 + 2048 = 67624 bytes for a
  // side of 128. This has to be fatal, because the reads below rely on those bytes being there.
  ASSERT_GE(main->size, 40 + side * side * 4 + side * side / 8);
  const auto* bitmap = reinterpret_cast<const uchar*>(file.constData()) + main->offset;
  EXPECT_EQ(qFromLittleEndian<quint32>(bitmap), 40u);
  // The height field counts the colour rows and the mask rows together, 128 + 128.
  EXPECT_EQ(qFromLittleEndian<qint32>(bitmap + 8), 256) << "an icon bitmap has twice the height";

  // Both images need the same pixel format, since QImage doesn't compare equal across formats.
  const QImage png = QImage(SourceFile("icon/jarheat.png")).convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(DecodeBitmap(bitmap, main->width), png)
      << "the .ico and the .png were not drawn by the same run of jarheat_make_icon";
}

TEST(Resources, TheManifestAsksForWhatTheProgramNeeds) {
  QXmlStreamReader xml(ReadAll(SourceFile("jarheat.manifest")));
  QStringList supported;
  QString level;
  QString dpiAware;
  QString controlsVersion;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) {
      continue;
    }
    const auto name = xml.name();
    const auto attributes = xml.attributes();
    if (name == QLatin1String("supportedOS")) {
      supported << attributes.value(QLatin1String("Id")).toString();
    } else if (name == QLatin1String("requestedExecutionLevel")) {
      level = attributes.value(QLatin1String("level")).toString();
    } else if (name == QLatin1String("dpiAware")) {
      // This moves the reader on to the closing tag, so the loop carries on after the element.
      dpiAware = xml.readElementText();
    } else if (name == QLatin1String("assemblyIdentity") &&
               attributes.value(QLatin1String("name")) ==
                   QLatin1String("Microsoft.Windows.Common-Controls")) {
      controlsVersion = attributes.value(QLatin1String("version")).toString();
    }
  }
  // atEnd() is also true after a parse error, so without this check a broken manifest would look
  // like one that merely ended early.
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(controlsVersion, QStringLiteral("6.0.0.0"));
  EXPECT_EQ(level, QStringLiteral("asInvoker"));
  EXPECT_EQ(dpiAware, QStringLiteral("True"));
  // Windows Vista, 7, 8, 8.1 and 10.
  EXPECT_EQ(supported, (QStringList{QStringLiteral("{e2011457-1546-43c5-a5fe-008deee3d3f0}"),
                                    QStringLiteral("{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"),
                                    QStringLiteral("{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"),
                                    QStringLiteral("{1f676c76-80e1-4239-95bb-83d0f6d0da78}"),
                                    QStringLiteral("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}")}));
}

TEST(Resources, TheWindowsResourceScriptNamesFilesThatExist) {
  const QString script = QString::fromUtf8(ReadAll(SourceFile("jarheat.rc")));
  // The multiline option lets ^ and $ match at each line of the script instead of just at its two
  // ends. The captured group is the quoted path, which is then looked up relative to the resources
  // folder.
  const QRegularExpression icon(QStringLiteral("^MAINICON\\s+ICON\\s+\"([^\"]+)\"\\s*$"),
                                QRegularExpression::MultilineOption);
  const QRegularExpression manifest(QStringLiteral("^1\\s+24\\s+\"([^\"]+)\"\\s*$"),
                                    QRegularExpression::MultilineOption);
  for (const QRegularExpression* line : {&icon, &manifest}) {
    const QRegularExpressionMatch match = line->match(script);
    ASSERT_TRUE(match.hasMatch()) << line->pattern().toStdString();
    EXPECT_TRUE(QFile::exists(SourceFile(match.captured(1).toUtf8().constData())))
        << match.captured(1).toStdString();
  }
}

// Linux desktops only: Windows has no desktop entry.
#if !defined(_WIN32)
TEST(Resources, TheDesktopEntryStartsTheProgramWithItsIcon) {
  // The entry as the build configures and installs it, named by the
  // application id that software centres and Wayland compositors go by.
  const QString appId = QStringLiteral(JARHEAT_APP_ID);
  const QString entry =
      QStringLiteral(JARHEAT_RESOURCES_BINARY_DIR "/") + appId + QStringLiteral(".desktop");
  const QStringList lines = QString::fromUtf8(ReadAll(entry)).split(u'\n');
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.front(), QStringLiteral("[Desktop Entry]"));
  QMap<QString, QString> keys;
  for (const QString& line : lines.mid(1)) {
    if (line.isEmpty() || line.startsWith(u'#')) {
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    // This refuses a line without an equals sign (-1) as well as one with an empty key (0). The
    // split is made at the first equals sign, so a value may contain more of them.
    ASSERT_GT(equals, 0) << "not a key line: " << line.toStdString();
    EXPECT_FALSE(keys.contains(line.left(equals))) << "repeated key " << line.toStdString();
    keys.insert(line.left(equals), line.mid(equals + 1));
  }
  EXPECT_EQ(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
  EXPECT_EQ(keys.value(QStringLiteral("Name")), QStringLiteral("Прогревник"));
  EXPECT_EQ(keys.value(QStringLiteral("Exec")), QStringLiteral("jarheat"));
  // The icon is installed as share/icons/hicolor/NxN/apps/<id>.png.
  EXPECT_EQ(keys.value(QStringLiteral("Icon")), appId);
  // The value is a list separated by semicolons. Splitting it finds the whole word, where a
  // substring search would also accept a longer name containing it.
  EXPECT_TRUE(
      keys.value(QStringLiteral("Categories")).split(u';').contains(QStringLiteral("Utility")));
}
#endif

// Each theme size is a picture of exactly that size, with transparency: a
// desktop shows the file it finds under NxN as it is.
TEST(Resources, TheThemeIconsHaveTheSizesTheirFoldersName) {
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const QImage icon(SourceFile("icon/hicolor/") + QStringLiteral("%1x%1/jarheat.png").arg(size));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(size, size));
    EXPECT_TRUE(icon.hasAlphaChannel());
  }
}

}  // namespace
