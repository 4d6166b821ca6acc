/*
 * Turns a finished record into the Russian sentences shown to the reader. The functions keep no
 * state and can be called in any order; numbers pass through Number with the record's symbol, and
 * names through Quoted. An empty string means that the sentence does not apply to this record.
 */
#include "record/RecordText.h"

#include "platform/text/NumberText.h"

#include <algorithm>
#include <optional>

namespace jarheat::record {

QString Number(double value, int decimals, const std::string& symbol) {
  return QString::fromStdString(jarheat::text::FormatFixed(value, decimals, symbol));
}

QString Quoted(const std::string& name) {
  return QStringLiteral("«") + QString::fromStdString(name) + QStringLiteral("»");
}

// Both values are compared exactly, so the slightest difference in either gives plain F.
QString FSymbol(const ACalc::TLethality& lethality) {
  return lethality.Tref == ACalc::kF0Tref && lethality.Z == ACalc::kF0Z ? QStringLiteral("F0")
                                                                        : QStringLiteral("F");
}

// For 2.996 against 3, two decimals give 3.00 for both, so a third is added and 2.996 differs from
// 3.000. Minutes at or above the target skip the loop and keep two decimals. The limit of 12 ends
// the search for a tiny shortfall.
QString MinutesText(double minutes, double target, const std::string& symbol) {
  int decimals = 2;
  // A shortfall never reads as the target itself.
  while (decimals < 12 && minutes < target &&
         jarheat::text::FormatFixed(minutes, decimals, symbol) ==
             jarheat::text::FormatFixed(target, decimals, symbol)) {
    ++decimals;
  }
  return Number(minutes, decimals, symbol);
}

QString AnswerText(const cli::TRecord& record) {
  const QString f = FSymbol(record.Lethality) + QStringLiteral(" = ") +
                    MinutesText(cli::LowestFValue(record), record.Target, record.Symbol) +
                    QStringLiteral(" мин");
  const QString target = Number(record.Target, 2, record.Symbol);
  if (cli::TargetReached(record)) {
    return f + QStringLiteral(" — цель ") + target + QStringLiteral(" мин достигнута");
  }
  return f + QStringLiteral(" — меньше цели ") + target + QStringLiteral(" мин");
}

QString WeakestText(const cli::TRecord& record) {
  if (record.Log) {
    // With a single probe there is nothing to compare.
    if (record.Log->Probes.size() < 2) return {};
    return QStringLiteral("наименьшее — у датчика ") +
           Quoted(record.Log->Probes.at(record.Log->Deciding).Name);
  }
  if (record.Jars.size() < 2) return {};
  return QStringLiteral("наименьшее в загрузке — у банки ") +
         Quoted(record.Jars.at(cli::WeakestJar(record)).Name);
}

QString SolveText(const cli::TRecord& record) {
  if (record.Log) return {};  // a measured run has no minute to choose
  // Without a log there must be at least one jar, since at() throws on an index out of range. This
  // index is separate from the cli::WeakestJar used in WeakestText.
  const cli::TRecordJar& deciding = record.Jars.at(record.Deciding);
  const bool mixed = record.Jars.size() > 1;
  if (!record.LoadMinute) {
    QString text = QStringLiteral("Цель ") + Number(record.Target, 2, record.Symbol) +
                   QStringLiteral(" мин не достигается ни при какой минуте выключения до ") +
                   QString::number(cli::kMaxTime);
    if (mixed) text += QStringLiteral(" — для банки ") + Quoted(deciding.Name);
    return text + QStringLiteral(": нужна выше температура выдержки");
  }
  QString text =
      QStringLiteral("Выключить нагрев не раньше минуты ") + QString::number(*record.LoadMinute);
  if (mixed) text += QStringLiteral(" — этого требует банка ") + Quoted(deciding.Name);
  return text;
}

QString EfficiencyText(const cli::TRecord& record) {
  std::optional<double> lowest;
  for (const cli::TRecordJar& jar : record.Jars) {
    // Jars without an efficiency are skipped, and the first one found is taken as it is: none,
    // 1.05, 1.01 gives 1.01.
    if (jar.Efficiency && (!lowest || *jar.Efficiency < *lowest)) lowest = jar.Efficiency;
  }
  if (!lowest) return {};
  return QStringLiteral("Эффективность по модели (её собственная мера, не F0): ") +
         Number(*lowest, 2, record.Symbol);
}

}  // namespace jarheat::record
