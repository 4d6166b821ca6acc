#include "window/UserMessages.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace Unit1 {
namespace {

// The jar rules' wording and its Russian, each a whole pattern of the part
// after the key; \1 and \2 are what the rule puts in.
struct TRule {
  const char* English;
  const char* Russian;
};
constexpr std::array<TRule, 14> kRules = {{
    {R"(^missing$)", "не указано"},
    {R"(^must be a non-empty text of at most (\d+) characters$)",
     "должно быть непустым текстом не длиннее \\1 символов"},
    {R"(^must be a whole number from 0 to (\d+)$)", "должно быть целым числом от 0 до \\1"},
    {R"(^must be a number above 0 and at most ([\d.]+)$)",
     "должно быть числом больше 0 и не больше \\1"},
    {R"(^must be well-formed UTF-8 text$)", "должно быть текстом в кодировке UTF-8"},
    {R"(^must not contain control characters$)", "не должно содержать управляющих символов"},
    {R"(^(.*) is the name of built-in jar (\d+)$)", "\\1 — это имя встроенной банки \\2"},
    {R"(^(.*) is already the name of the jar on line (\d+)( \(the two differ only .*\))?$)",
     "\\1 — уже имя банки в строке \\2"},
    {R"(^unknown key; a jar has only name, time100, heat_speed and cool_speed$)",
     "неизвестный ключ; у банки есть только name, time100, heat_speed и cool_speed"},
    {R"(^unknown key; the file holds only \[\[jar\]\] tables$)",
     "неизвестный ключ; в файле могут быть только таблицы [[jar]]"},
    {R"(^must be \[\[jar\]\] tables$)", "должно быть таблицами [[jar]]"},
    {R"(^given more than once.*$)", "задано больше одного раза"},
    {R"(^more than (\d+) jars in one file$)", "больше \\1 банок в одном файле"},
    {R"(^cannot be added to an inline table given before$)",
     "нельзя добавить к встроенной таблице, заданной раньше"},
}};

// What stands after "FILE:LINE: " or "FILE: ", in Russian where it is one
// of the rules; a TOML parser's own words are kept.
QString Rest(const QString& rest) {
  // "KEY: what" or just "what".
  const qsizetype colon = rest.indexOf(QStringLiteral(": "));
  const QString key = colon >= 0 ? rest.left(colon) : QString();
  const QString what = colon >= 0 ? rest.mid(colon + 2) : rest;
  for (const TRule& rule : kRules) {
    const QRegularExpression english(QString::fromUtf8(rule.English));
    // The whole text first (a rule without a key), then the part after
    // the key, which stays in front.
    for (const bool keyed : {false, true}) {
      if (keyed && key.isEmpty()) continue;
      const QRegularExpressionMatch match = english.match(keyed ? what : rest);
      if (!match.hasMatch()) continue;
      QString russian = QString::fromUtf8(rule.Russian);
      for (int k = match.lastCapturedIndex(); k >= 1; --k) {
        russian.replace(QStringLiteral("\\") + QString::number(k), match.captured(k));
      }
      return keyed ? key + QStringLiteral(": ") + russian : russian;
    }
  }
  const QRegularExpression larger(QStringLiteral(R"(^is larger than (\d+) bytes$)"));
  if (const auto match = larger.match(rest); match.hasMatch()) {
    return QStringLiteral("файл больше ") + match.captured(1) + QStringLiteral(" байт");
  }
  const struct {
    const char* English;
    const char* Russian;
  } kinds[] = {
      {"is a FIFO (named pipe), not a regular file", "это именованный канал (FIFO), а не файл"},
      {"is a device, not a regular file", "это устройство, а не файл"},
      {"is a socket, not a regular file", "это сокет, а не файл"},
      {"is not a regular file", "это не обычный файл"},
  };
  for (const auto& kind : kinds) {
    if (rest == QString::fromUtf8(kind.English)) return QString::fromUtf8(kind.Russian);
  }
  const QRegularExpression more(QStringLiteral(R"(^(\d+) more problems$)"));
  if (const auto match = more.match(rest); match.hasMatch()) {
    return QStringLiteral("и ещё ошибок: ") + match.captured(1);
  }
  const QRegularExpression nesting(
      QStringLiteral(R"(^keys, tables and arrays nest more than (\d+) levels deep$)"));
  if (const auto match = nesting.match(rest); match.hasMatch()) {
    return QStringLiteral("ключи, таблицы и массивы вложены глубже ") + match.captured(1) +
           QStringLiteral(" уровней");
  }
  return rest;
}

// The rest of a line that names a line of the file: a rule, or else what
// the TOML parser says there.
QString RestAtLine(const QString& rest) {
  const QString russian = Rest(rest);
  return russian == rest ? QStringLiteral("ошибка разметки TOML: ") + rest : russian;
}

}  // namespace

QString FileProblemText(std::string_view message) {
  const QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
  const struct {
    const char* English;
    const char* Russian;
  } whats[] = {
      {"cannot create: there is no folder", "не создать: нет папки"},
      {"cannot create the folder", "не удаётся создать папку"},
      {"cannot create a temporary file beside it", "не удаётся создать рядом временный файл"},
      {"cannot create its lock file beside it", "не удаётся создать рядом файл блокировки"},
      {"cannot update: the file keeps changing", "не обновить: файл всё время меняется"},
      {"cannot follow the link", "не удаётся пройти по ссылке"},
      {"cannot keep the permissions", "не удаётся сохранить права доступа"},
      {"cannot examine", "не удаётся проверить"},
      {"cannot open", "не удаётся открыть"},
      {"cannot read", "не удаётся прочитать"},
      {"cannot write", "не удаётся записать"},
      {"cannot replace", "не удаётся заменить"},
      {"cannot lock", "не удаётся заблокировать"},
      {"is a folder, not a file", "это папка, а не файл"},
      {"is a FIFO (named pipe), not a regular file", "это именованный канал (FIFO), а не файл"},
      {"is a device, not a regular file", "это устройство, а не файл"},
      {"is a socket, not a regular file", "это сокет, а не файл"},
      {"is not a regular file", "это не обычный файл"},
      {"is larger than", "больше чем"},
      {"read-only; it is not replaced", "только для чтения; он не заменён"},
      {"not writable by you; it is not replaced", "у вас нет права записи в него; он не заменён"},
  };
  const struct {
    const char* English;
    const char* Russian;
  } reasons[] = {
      {"No such file or directory", "нет такого файла или папки"},
      {"Permission denied", "нет доступа"},
      {"No space left on device", "нет места на диске"},
      {"Read-only file system", "файловая система только для чтения"},
      {"Is a directory", "это папка"},
      {"Not a directory", "в пути есть не папка"},
      {"File too large", "файл слишком большой"},
      {"Too many levels of symbolic links", "слишком много ссылок подряд"},
      {"File exists", "файл уже есть"},
  };
  for (const auto& what : whats) {
    const QString english = QStringLiteral(": ") + QString::fromUtf8(what.English);
    const qsizetype at = text.indexOf(english);
    if (at < 0) continue;
    QString tail = text.mid(at + english.size());
    if (tail.startsWith(QStringLiteral(": "))) {
      for (const auto& reason : reasons) {
        if (tail.mid(2) == QString::fromUtf8(reason.English)) {
          tail = QStringLiteral(": ") + QString::fromUtf8(reason.Russian);
          break;
        }
      }
    }
    if (QString::fromUtf8(what.English) == QStringLiteral("is larger than")) {
      tail.replace(QStringLiteral(" bytes"), QStringLiteral(" байт"));
    }
    return text.left(at) + QStringLiteral(": ") + QString::fromUtf8(what.Russian) + tail;
  }
  return text;
}

QString LogProblemText(std::string_view message) {
  const QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
  QStringList lines;
  const QRegularExpression atLine(QStringLiteral(R"(^(.*?):(\d+): (.*)$)"));
  for (const QString& line : text.split(u'\n')) {
    if (const QRegularExpressionMatch match = atLine.match(line); match.hasMatch()) {
      lines.append(QStringLiteral("Ошибка в журнале ") + match.captured(1) +
                   QStringLiteral(", строка ") + match.captured(2) + QStringLiteral(": ") +
                   match.captured(3));
    } else {
      lines.append(QStringLiteral("Ошибка в журнале ") + line);
    }
  }
  return lines.join(u'\n');
}

QString JarRuleText(std::string_view problem) {
  return Rest(QString::fromUtf8(problem.data(), static_cast<qsizetype>(problem.size())));
}

QString JarFileProblemText(std::string_view message) {
  QStringList lines;
  const QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
  // "FILE:LINE: rest"; a file's name may hold ": " itself, so the line
  // number is looked for from the left, as the first ":DIGITS: ".
  const QRegularExpression atLine(QStringLiteral(R"(^(.*?):(\d+): (.*)$)"));
  for (const QString& line : text.split(u'\n')) {
    if (line.isEmpty()) continue;
    if (const QRegularExpressionMatch match = atLine.match(line); match.hasMatch()) {
      lines.append(QStringLiteral("Ошибка в файле банок ") + match.captured(1) +
                   QStringLiteral(", строка ") + match.captured(2) + QStringLiteral(": ") +
                   RestAtLine(match.captured(3)));
      continue;
    }
    // "FILE: what": a name may hold ": " too, so the first split whose
    // rest is a known wording is taken, else the first.
    qsizetype colon = line.indexOf(QStringLiteral(": "));
    if (colon < 0) {
      lines.append(QStringLiteral("Ошибка в файле банок: ") + line);
      continue;
    }
    for (qsizetype at = colon; at >= 0; at = line.indexOf(QStringLiteral(": "), at + 2)) {
      const QString rest = line.mid(at + 2);
      if (Rest(rest) != rest) {
        colon = at;
        break;
      }
    }
    lines.append(QStringLiteral("Ошибка в файле банок ") + line.left(colon) + QStringLiteral(": ") +
                 Rest(line.mid(colon + 2)));
  }
  return lines.join(u'\n');
}

}  // namespace Unit1
