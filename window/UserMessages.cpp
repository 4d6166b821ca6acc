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
  return QStringLiteral("ошибка разметки TOML: ") + rest;
}

}  // namespace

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
                   Rest(match.captured(3)));
      continue;
    }
    const qsizetype colon = line.indexOf(QStringLiteral(": "));
    if (colon < 0) {
      lines.append(QStringLiteral("Ошибка в файле банок: ") + line);
      continue;
    }
    lines.append(QStringLiteral("Ошибка в файле банок ") + line.left(colon) + QStringLiteral(": ") +
                 Rest(line.mid(colon + 2)));
  }
  return lines.join(u'\n');
}

}  // namespace Unit1
