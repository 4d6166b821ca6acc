/*
 * Turns English error text and structured log errors into the Russian sentences shown to the user.
 * Messages about files and jars are recognised by their exact English wording, looked up in the
 * tables here, so a change of wording at the source must be repeated in them; wording found in no
 * table is passed on in English. Jar-file messages are split into lines and then into file, line
 * number and rule before Rest() translates the rule. Log errors take no such lookup:
 * LogProblemWhat() chooses a sentence by the problem's kind and fills in its fields, and
 * LogProblemText() puts the file and line in front.
 */
#include "window/UserMessages.h"

#include "platform/text/DecimalSymbol.h"
#include "platform/text/NumberText.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace Unit1 {
namespace {

// The jar rules' wording and its Russian, each a whole pattern of the part
// after the key; \1 and \2 are what the rule puts in.
struct TRule {
  // Both texts are UTF-8 literals and are decoded with fromUtf8 at use. English must keep its ^
  // and $, because hasMatch() alone would accept a match anywhere in the text.
  const char* English;
  const char* Russian;
};
// The first rule that matches wins. The count has to follow the list: one entry too many does not
// compile, but a count larger than the list leaves null entries, and a null pattern becomes an
// empty one that matches every text and turns it into an empty message.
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
  // Splits at the first ": ", so "time100: missing" gives the key "time100" and the wording
  // "missing". With no ": " the key is empty and the wording is the whole text.
  const QString key = colon >= 0 ? rest.left(colon) : QString();
  const QString what = colon >= 0 ? rest.mid(colon + 2) : rest;
  // Both forms of the text are tried on one rule before the next rule is looked at, so the order
  // of the table counts for more than the presence of a key.
  for (const TRule& rule : kRules) {
    const QRegularExpression english(QString::fromUtf8(rule.English));
    // The whole text first (a rule without a key), then the part after
    // the key, which stays in front.
    for (const bool keyed : {false, true}) {
      // Without a key there is nothing to put in front, and the whole text has already been tried.
      if (keyed && key.isEmpty()) continue;
      const QRegularExpressionMatch match = english.match(keyed ? what : rest);
      if (!match.hasMatch()) continue;
      QString russian = QString::fromUtf8(rule.Russian);
      // Goes from the last group down, so that \2, a number in the rules that have it, is filled
      // in before \1, which may be a jar's name. In the other order a name holding the characters
      // \2 would itself be altered. An optional group such as the third one of the duplicate-name
      // rule has no place in the Russian and changes nothing.
      for (int k = match.lastCapturedIndex(); k >= 1; --k) {
        russian.replace(QStringLiteral("\\") + QString::number(k), match.captured(k));
      }
      return keyed ? key + QStringLiteral(": ") + russian : russian;
    }
  }
  // From here on the wordings have no key and are compared with the whole text. "is larger than
  // 1000 bytes" becomes "файл больше 1000 байт".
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
  // Compared for equality, so the order of this list does not matter and a longer text that merely
  // contains a wording is not taken.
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
  // Unchanged text is also the sign for "not known": RestAtLine() and JarFileProblemText() compare
  // the result with what they passed in. A translation must therefore differ from its English.
  return rest;
}

// The rest of a line that names a line of the file: a rule, or else what
// the TOML parser says there.
QString RestAtLine(const QString& rest) {
  const QString russian = Rest(rest);
  // Text that no rule knows is marked as a TOML markup error and kept, so the parser's detail is
  // not lost.
  return russian == rest ? QStringLiteral("ошибка разметки TOML: ") + rest : russian;
}

}  // namespace

// Keeps what stands before the known wording, normally the file's name, and translates the wording
// and the system's reason after it. "a.txt: cannot open: Permission denied" becomes "a.txt: не
// удаётся открыть: нет доступа".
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
      {"is a FIFO (named pipe), not a regular file", "это именованный канал, а не файл"},
      {"is a device, not a regular file", "это устройство, а не файл"},
      {"is a socket, not a regular file", "это сокет, а не файл"},
      {"is not a regular file", "это не обычный файл"},
      {"is larger than", "больше чем"},
      {"read-only; it is not replaced", "только для чтения; он не заменён"},
      {"not writable by you; it is not replaced", "у вас нет права записи в него; он не заменён"},
  };
  // The system's own error texts, compared whole. That keeps pairs such as "No such device" and
  // "No such device or address" apart in whatever order they stand.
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
      {"Input/output error", "ошибка ввода-вывода"},
      {"Operation not permitted", "операция не разрешена"},
      {"Device or resource busy", "устройство занято"},
      {"Too many open files", "открыто слишком много файлов"},
      {"Too many open files in system", "в системе открыто слишком много файлов"},
      {"File name too long", "слишком длинное имя файла"},
      {"Disk quota exceeded", "превышена дисковая квота"},
      {"Text file busy", "файл занят"},
      {"Resource temporarily unavailable", "ресурс временно недоступен"},
      {"Cannot allocate memory", "не хватает памяти"},
      {"No such device or address", "нет такого устройства"},
      {"No such device", "нет такого устройства"},
      {"Stale file handle", "файл на сетевом диске больше недоступен"},
      {"Transport endpoint is not connected", "сетевой диск отключён"},
      {"Interrupted system call", "чтение прервано"},
      {"Invalid argument", "недопустимый аргумент"},
      {"Bad file descriptor", "ошибка дескриптора файла"},
  };
  // Tried in table order, not by place in the text: when a message holds two of these wordings,
  // the entry listed earlier decides where the text is split.
  for (const auto& what : whats) {
    // The leading ": " ties the wording to the start of a part, so the same words inside a file's
    // name do not match unless a colon and a space precede them.
    const QString english = QStringLiteral(": ") + QString::fromUtf8(what.English);
    const qsizetype at = text.indexOf(english);
    if (at < 0) continue;
    // What follows the wording is a system reason only if it starts with ": ". Anything else, such
    // as the size after "is larger than", is carried over as it stands.
    QString tail = text.mid(at + english.size());
    if (tail.startsWith(QStringLiteral(": "))) {
      // The system's reason is in English; one this list does not know is
      // said as a fault of the system, not left in a language the reader
      // may not have.
      QString russian = QStringLiteral(": сбой системы");
      for (const auto& reason : reasons) {
        if (tail.mid(2) == QString::fromUtf8(reason.English)) {
          russian = QStringLiteral(": ") + QString::fromUtf8(reason.Russian);
          break;
        }
      }
      tail = russian;
    }
    // Only this wording is followed by a size with its unit, so the word is replaced here alone: "
    // 1000 bytes" becomes " 1000 байт". Elsewhere the tail could hold the same word as part of a
    // name.
    if (QString::fromUtf8(what.English) == QStringLiteral("is larger than")) {
      tail.replace(QStringLiteral(" bytes"), QStringLiteral(" байт"));
    }
    return text.left(at) + QStringLiteral(": ") + QString::fromUtf8(what.Russian) + tail;
  }
  // A message with none of the wordings is shown as it came, which is better than losing it.
  return text;
}

namespace {

using jarheat::logs::TColumnRole;
using jarheat::logs::TLogProblem;
using jarheat::logs::TLogProblemKind;

// QString::number ignores the locale, so line numbers and counts get no digit grouping. The cast
// picks one overload whatever type size_t is on the platform.
QString Count(std::size_t value) { return QString::number(static_cast<qulonglong>(value)); }

// The decimal symbol is asked for at each call and not stored, so a message formatted after the
// setting is read again uses the new symbol.
QString Real(double value) {
  return QString::fromStdString(
      jarheat::text::FormatGeneral(value, 6, jarheat::text::CurrentDecimalSymbol()));
}

// The symbol's length is passed along with its data, so the conversion does not depend on a
// terminating zero.
QString Unit(jarheat::logs::TTempUnit unit) {
  return QString::fromUtf8(jarheat::logs::UnitSymbol(unit).data(),
                           static_cast<qsizetype>(jarheat::logs::UnitSymbol(unit).size()));
}

// The text is taken from the log as UTF-8; bytes that are not valid UTF-8 appear as replacement
// characters.
QString Quoted(const std::string& text) {
  return QStringLiteral("«") + QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())) +
         QStringLiteral("»");
}

// "столбец 2 (температура банки)", as the preview dialog names the roles.
QString ColumnText(const TLogProblem& p) {
  // Filled in by the roles that have a name; Other returns early, without brackets. Column is
  // printed with no offset added, so it must already count from 1. Column 2 with the role Probe
  // gives "столбец 2 (датчик банки)".
  QString role;
  switch (p.Role) {
    case TColumnRole::Time:
      role = QStringLiteral("время");
      break;
    case TColumnRole::Date:
      role = QStringLiteral("дата");
      break;
    case TColumnRole::Probe:
      role = QStringLiteral("датчик банки");
      break;
    case TColumnRole::Autoclave:
      role = QStringLiteral("автоклав");
      break;
    case TColumnRole::Other:
      return QStringLiteral("столбец ") + Count(p.Column);
  }
  return QStringLiteral("столбец ") + Count(p.Column) + QStringLiteral(" (") + role +
         QStringLiteral(")");
}

// The names are in the instrumental case because they follow "поля разделены". Whatever is neither
// a semicolon nor a tab is called a comma.
QString SeparatorText(const std::string& separator) {
  if (separator == ";") return QStringLiteral("точкой с запятой");
  if (separator == "\t") return QStringLiteral("табуляцией");
  return QStringLiteral("запятой");
}

// Picks the Russian plural form. The last two digits are checked first, since 11 to 14 take
// "образцов" whatever their last digit: 12 and 112 give "образцов", while 22 gives "образца" and
// 21 "образец". Zero and 5 to 9 also end in "образцов".
QString SamplesText(std::size_t count) {
  const std::size_t last = count % 10;
  const std::size_t tens = count % 100;
  const char* word = tens >= 11 && tens <= 14 ? "образцов"
                     : last == 1              ? "образец"
                     : last >= 2 && last <= 4 ? "образца"
                                              : "образцов";
  return Count(count) + QStringLiteral(" ") + QString::fromUtf8(word);
}

}  // namespace

// Words the problem without its file and line, so a caller can place it in a sentence of its own.
// The fields of TLogProblem change their meaning with the kind: Other is a line number in most
// cases but a column in UnitsDisagree, and Expected is a minimum in one case and a maximum in
// another. Check the kind before reusing a field.
QString LogProblemWhat(const jarheat::logs::ELogError& error) {
  const TLogProblem& p = error.Problem;
  switch (p.Kind) {
    case TLogProblemKind::Missing:
      return QStringLiteral("нет поля «") + ColumnText(p) +
             QStringLiteral("»: полей в строке всего ") + Count(p.Count) +
             QStringLiteral("; роли столбцов выбираются в окне просмотра журнала");
    case TLogProblemKind::Empty:
      return ColumnText(p) + QStringLiteral(": поле пустое");
    case TLogProblemKind::NotANumber:
      return ColumnText(p) + QStringLiteral(": ") + Quoted(p.Text) + QStringLiteral(" — не число");
    case TLogProblemKind::OutOfRange:
      // Low and High are printed with the problem's own unit, so they must be in that unit. The
      // hint about °C and °F is there because a wrongly chosen unit can push good readings out of
      // the limits.
      return ColumnText(p) + QStringLiteral(": ") + Quoted(p.Text) +
             QStringLiteral(" — вне пределов от ") + Real(p.Low) + QStringLiteral(" до ") +
             Real(p.High) + QStringLiteral(" ") + Unit(p.Unit) +
             QStringLiteral(" (°C или °F выбираются в окне просмотра журнала)");
    case TLogProblemKind::NotATime:
      // Other is the line whose form of time this one had to follow. Zero means there is no such
      // line, and the accepted forms are listed instead.
      return ColumnText(p) + QStringLiteral(": ") + Quoted(p.Text) +
             (p.Other != 0
                  ? QStringLiteral(" — не время в том же виде, что в строке ") + Count(p.Other)
                  : QStringLiteral(" — не время: нужны минуты или секунды числом, время суток "
                                   "(Ч:ММ, ЧЧ:ММ:СС) или дата и время"));
    case TLogProblemKind::NotADate:
      return ColumnText(p) + QStringLiteral(": ") + Quoted(p.Text) +
             QStringLiteral(" — не дата в выбранном порядке (как в строке ") + Count(p.Other) +
             QStringLiteral("); порядок в датах выбирается в окне просмотра журнала");
    case TLogProblemKind::NotAfter:
      return QStringLiteral("время ") + Quoted(p.Text) + QStringLiteral(" не позже, чем ") +
             Quoted(p.Previous) + QStringLiteral(" в строке ") + Count(p.Other) +
             QStringLiteral(": время в журнале должно расти от строки к строке");
    case TLogProblemKind::ClockBack:
      // Value is the step in minutes if the time is taken as the next day's, and Limit is the
      // longest step allowed. For 10:00 after 10:05 that step would be 1435 minutes.
      return QStringLiteral("время ") + Quoted(p.Text) + QStringLiteral(" раньше, чем ") +
             Quoted(p.Previous) + QStringLiteral(" в строке ") + Count(p.Other) +
             QStringLiteral(": часы пошли назад (на следующий день это был бы шаг в ") +
             Real(p.Value) + QStringLiteral(" мин, больше ") + Real(p.Limit) +
             QStringLiteral(" мин)");
    case TLogProblemKind::SameClock:
      return QStringLiteral("время ") + Quoted(p.Text) + QStringLiteral(" то же, что в строке ") +
             Count(p.Other) + QStringLiteral(": время в журнале должно расти от строки к строке");
    case TLogProblemKind::TooFar:
      return QStringLiteral("время ") + Quoted(p.Text) + QStringLiteral(" дальше ") +
             Real(p.Limit) + QStringLiteral(" мин от включения нагрева");
    case TLogProblemKind::Spike:
      // Value is in the log's unit, but Limit is a difference worded in °C whatever the unit, so
      // it must not be handed over in °F. Other and Other2 are the neighbouring lines the value is
      // compared with.
      return ColumnText(p) + QStringLiteral(": ") + Real(p.Value) + QStringLiteral(" ") +
             Unit(p.Unit) + QStringLiteral(" — выброс, больше чем на ") + Real(p.Limit) +
             (p.Above ? QStringLiteral(" °C выше") : QStringLiteral(" °C ниже")) +
             QStringLiteral(" соседних строк ") + Count(p.Other) + QStringLiteral(" и ") +
             Count(p.Other2) +
             (p.Role == TColumnRole::Autoclave
                  ? QStringLiteral(": это сбой датчика, а не температура автоклава")
                  : QStringLiteral(": это сбой датчика, а не температура банки")) +
             QStringLiteral("; исправьте или удалите эту строку в файле");
    case TLogProblemKind::Gap:
      // With a known usual step the limit is told as a multiple of it: Ratio 5 and Median 2 read
      // "больше 5 обычных шагов журнала по 2 мин". A Median of zero would make that senseless, so
      // the limit is then given in plain minutes.
      return QStringLiteral("разрыв в ") + Real(p.Value) + QStringLiteral(" мин после строки ") +
             Count(p.Other) + QStringLiteral(", больше ") +
             (p.Median > 0.0 ? Real(p.Ratio) + QStringLiteral(" обычных шагов журнала по ") +
                                   Real(p.Median) + QStringLiteral(" мин")
                             : Real(p.Limit) + QStringLiteral(" мин")) +
             QStringLiteral(
                 ": что было с банкой в это время, не измерено, и такой журнал "
                 "для расчёта не годится");
    case TLogProblemKind::TooFewSamples:
      // Built from optional parts: Count 2, Expected 3 and Skipped 4 give "в журнале только 2
      // образца, а нужно не меньше 3 (пропущено строк: 4)". A count of zero has its own opening,
      // and the skipped lines are named only when there are some.
      return (p.Count == 0 ? QStringLiteral("в журнале нет ни одного образца")
                           : QStringLiteral("в журнале только ") + SamplesText(p.Count)) +
             (p.AfterSpikes ? QStringLiteral(" без выбросов") : QString()) +
             QStringLiteral(", а нужно не меньше ") + Count(p.Expected) +
             (p.Skipped > 0
                  ? QStringLiteral(" (пропущено строк: ") + Count(p.Skipped) + QStringLiteral(")")
                  : QString());
    case TLogProblemKind::TooManySamples:
      // Expected is the largest number allowed here, where TooFewSamples uses it for the smallest.
      return QStringLiteral("в журнале больше ") + Count(p.Expected) +
             QStringLiteral(" образцов: такой длинный журнал не читается");
    case TLogProblemKind::FieldCount:
      // Count belongs to the line at fault, Expected to the line Other it is compared with.
      // CommaBoth selects the explanation for a comma that serves as both separator and decimal
      // sign.
      return QStringLiteral("полей в этой строке ") + Count(p.Count) +
             QStringLiteral(", а в строке ") + Count(p.Other) + QStringLiteral(" их ") +
             Count(p.Expected) +
             (p.CommaBoth
                  ? QStringLiteral(": запятая не может быть и разделителем, и десятичным знаком")
                  : QStringLiteral(": в таблице журнала у всех строк одно число полей"));
    case TLogProblemKind::OneField:
      return QStringLiteral(
          "в строке одно поле: нужны время и температура, разделённые точкой с запятой, "
          "табуляцией или запятой");
    case TLogProblemKind::OpenQuote:
      // Column 0 means the column is not known, and the part that names it is left out.
      return (p.Column != 0 ? ColumnText(p) + QStringLiteral(": ") : QString()) +
             QStringLiteral("кавычка не закрыта, или после закрывающей кавычки стоит текст");
    case TLogProblemKind::MixedSeparators:
      // For this kind Text and Previous hold the two separators themselves, not times as in the
      // clock problems.
      return QStringLiteral("в этой строке поля разделены ") + SeparatorText(p.Text) +
             QStringLiteral(", а в строке ") + Count(p.Other) + QStringLiteral(" — ") +
             SeparatorText(p.Previous) + QStringLiteral(": в журнале должен быть один разделитель");
    case TLogProblemKind::LineTooLong:
      return QStringLiteral("строка длиннее ") + Count(p.Expected) +
             QStringLiteral(" байт: такую не пишет ни один регистратор");
    case TLogProblemKind::TooManyColumns:
      return QStringLiteral("в таблице ") + Count(p.Count) +
             QStringLiteral(" столбцов, а в журнале их может быть не больше ") + Count(p.Expected);
    case TLogProblemKind::NoTimeColumn:
      return QStringLiteral(
          "ни один столбец не похож на время: выберите роль «время» в окне просмотра журнала");
    case TLogProblemKind::NoProbeColumn:
      return QStringLiteral(
          "ни в одном столбце нет температуры банки: выберите роль «датчик "
          "банки» в окне просмотра журнала");
    case TLogProblemKind::NoAutoclaveColumn:
      return QStringLiteral(
          "ни в одном столбце нет температуры автоклава: выберите роль "
          "«автоклав» в окне просмотра журнала");
    case TLogProblemKind::UnitsDisagree:
      // Other is the second column here, not a line.
      return QStringLiteral("по заголовку столбец ") + Count(p.Column) + QStringLiteral(" в ") +
             Unit(p.Unit) + QStringLiteral(", а столбец ") + Count(p.Other) +
             QStringLiteral(
                 " — в другой единице: выберите в окне просмотра журнала столбцы "
                 "одной единицы");
    case TLogProblemKind::UnitAgainstHeader:
      // Unit is the one the header states, so the same symbol serves to describe the column and to
      // tell the user what to choose.
      return QStringLiteral("по заголовку столбец ") + Count(p.Column) + QStringLiteral(" в ") +
             Unit(p.Unit) + QStringLiteral(": выберите ") + Unit(p.Unit) +
             QStringLiteral(" в окне просмотра журнала");
    case TLogProblemKind::FitNeverAt100:
      // The threshold is worded in °C, while the highest temperature stays in the log's unit: a
      // jar that reached 98 °C in a Fahrenheit log is reported with 208.4 °F.
      return QStringLiteral("банка ни разу не доходит до 100 °C (её наибольшая температура ") +
             Real(p.Value) + QStringLiteral(" ") + Unit(p.Unit) + QStringLiteral(" в строке ") +
             Count(p.Other) + QStringLiteral(")");
    case TLogProblemKind::FitAlreadyAt100:
      return QStringLiteral("в первом образце (строка ") + Count(p.Other) +
             QStringLiteral(") банка уже при ") + Real(p.Value) + QStringLiteral(" ") +
             Unit(p.Unit) + QStringLiteral(": по журналу не видно, когда она дошла до 100 °C");
    case TLogProblemKind::FitTime100Range:
      return QStringLiteral("банка доходит до 100 °C на минуте ") + Real(p.Value) +
             QStringLiteral(", а у профиля банки это минута от 0 до ") + Real(p.Limit);
    case TLogProblemKind::FitFewHeating:
      // Other and Other2 are the lines where the jar passes 100 °C and where it peaks. The minimum
      // of 3 is written into the sentence and not taken from the problem, here and for cooling, so
      // both texts must be changed by hand if it changes.
      return QStringLiteral("от 100 °C (строка ") + Count(p.Other) +
             QStringLiteral(") до вершины (строка ") + Count(p.Other2) +
             QStringLiteral(") только ") + SamplesText(p.Count) +
             QStringLiteral(", а для нагрева нужно не меньше 3");
    case TLogProblemKind::FitNoRise:
      return QStringLiteral("банка не нагревается от строки ") + Count(p.Other) +
             QStringLiteral(" до строки ") + Count(p.Other2) +
             QStringLiteral(": скорость нагрева не подобрать");
    case TLogProblemKind::FitFewCooling:
      return QStringLiteral("после вершины (строка ") + Count(p.Other) +
             QStringLiteral(") при 100 °C и выше только ") + SamplesText(p.Count) +
             QStringLiteral(", а для остывания нужно не меньше 3");
    case TLogProblemKind::FitNoFall:
      return QStringLiteral("банка не остывает от строки ") + Count(p.Other) +
             QStringLiteral(" до строки ") + Count(p.Other2) +
             QStringLiteral(": скорость остывания не подобрать");
    case TLogProblemKind::FitBeyondRange:
      return QStringLiteral("подобранные числа профиля выходят за пределы расчёта");
    case TLogProblemKind::Other:
      // Leaves the switch for the general text below. The switch has no default, which lets a
      // compiler warn about a kind added without a sentence.
      break;
  }
  // What the reader says only in its message concerns choices the window
  // makes for the user; the message itself speaks of the command line.
  return QStringLiteral(
      "журнал не читается с выбранными ролями столбцов и единицами; проверьте их в окне "
      "просмотра журнала");
}

QString LogProblemText(const QString& file, const jarheat::logs::ELogError& error) {
  const QString where =
      error.Line != 0 ? file + QStringLiteral(", строка ") + Count(error.Line) : file;
  return QStringLiteral("Ошибка в журнале ") + where + QStringLiteral(": ") + LogProblemWhat(error);
}

// Takes a rule's text without file or line, with or without its key, and returns it unchanged when
// it is not known.
QString JarRuleText(std::string_view problem) {
  return Rest(QString::fromUtf8(problem.data(), static_cast<qsizetype>(problem.size())));
}

// The message may hold several problems, one to a line. Each non-empty line is translated by
// itself and gives one line of the result.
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
    // No split is possible, so the file cannot be told from the problem and the whole line is
    // shown.
    if (colon < 0) {
      lines.append(QStringLiteral("Ошибка в файле банок: ") + line);
      continue;
    }
    // In "a: b.toml: is not a regular file" the first split leaves "b.toml: is not a regular
    // file", which Rest() returns unchanged; the second leaves the known wording, so the name
    // becomes "a: b.toml". If no split is recognised, colon still holds the first.
    for (qsizetype at = colon; at >= 0; at = line.indexOf(QStringLiteral(": "), at + 2)) {
      const QString rest = line.mid(at + 2);
      if (Rest(rest) != rest) {
        colon = at;
        break;
      }
    }
    // Calls Rest() and not RestAtLine(): with no line number the problem is about the file itself,
    // and unknown words must not be called a TOML markup error.
    lines.append(QStringLiteral("Ошибка в файле банок ") + line.left(colon) + QStringLiteral(": ") +
                 Rest(line.mid(colon + 2)));
  }
  return lines.join(u'\n');
}

}  // namespace Unit1
