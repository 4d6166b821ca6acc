/*
 * Derives the settings file's place from the default own-jar path, so both stay in one folder.
 */
#include "window/UserSettings.h"

#include "jars/OwnJars.h"

#include <QFileInfo>
#include <QString>

#include <optional>
#include <string>

namespace Unit1 {

std::unique_ptr<QSettings> UserSettings() {
  const std::optional<std::string> jars =
      jarheat::jars::DefaultJarFilePath(jarheat::jars::TJarEnvironment::FromProcess());
  // Callers must check for null before reading or saving settings.
  if (!jars) return nullptr;
  // Drops the file name: /a/x.toml gives /a, hence /a/jarheat.ini.
  const QString folder = QFileInfo(QString::fromStdString(*jars)).absolutePath();
  return std::make_unique<QSettings>(folder + QStringLiteral("/jarheat.ini"), QSettings::IniFormat);
}

}  // namespace Unit1
