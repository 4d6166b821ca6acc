#pragma once

// The sentences a record is read by, the same in the window and on paper:
// the F-value against the target, the minute the target needs, the
// model's efficiency.

#include "cli/Record.h"

#include <QString>

namespace jarheat::record {

// "F0" for the lethality of F0, "F" for any other.
QString FSymbol(const ACalc::TLethality& lethality);

// A number of minutes with two decimals in the record's symbol; more where
// two would round a shortfall up to the target ("2,996" rather than "3,00"
// against 3).
QString MinutesText(double minutes, double target, const std::string& symbol);

// «F0 = 2,80 мин — меньше цели 3,00 мин» or «F0 = 3,42 мин — цель 3,00 мин
// достигнута», for the jar with the lowest F-value of the load.
QString AnswerText(const cli::TRecord& record);
// For a mixed load, which jar that is: «наименьшее в загрузке — у банки
// «…»», for a log with several probes which probe; empty for one.
QString WeakestText(const cli::TRecord& record);
// «Выключить нагрев не раньше минуты 62», for a mixed load with the jar that
// needs it named, or that no minute up to 600 reaches the target; empty for
// a measured run.
QString SolveText(const cli::TRecord& record);
// «Эффективность по модели (…): 1,01», the lowest of the load's jars that
// have one; empty when none has.
QString EfficiencyText(const cli::TRecord& record);

// «2,80» in the record's symbol, with `decimals` decimals.
QString Number(double value, int decimals, const std::string& symbol);
// «Банка «…»» for messages.
QString Quoted(const std::string& name);

}  // namespace jarheat::record
