/*
 * Draws the chart into a PNG or SVG file by driving a form that is never shown: the options are
 * put into its controls, its button's handler is called directly and the finished chart goes to
 * WriteChartPicture. The file's ending and the output path are checked before the form is made, so
 * a refused name costs no calculation. A refused option or input fills the caller's error text and
 * returns 2, while a failed write at the end returns 1.
 */
#include "window/PlotFile.h"

#include "jars/OwnJars.h"
#include "platform/chart/TChart.h"
#include "platform/files/Files.h"
#include "platform/text/StrToInt.h"
#include "platform/widgets/SpinEdit.h"
#include "window/MeasuredRun.h"
#include "window/Unit1.h"

#include <QFileInfo>
#include <QLineEdit>

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Unit1 {

int PlotToFile(const TPlotOptions& options, const std::optional<std::string>& jarFile,
               std::string& error) {
  const QString file = QString::fromStdString(options.File);
  const QString suffix = QFileInfo(file).suffix().toLower();
  if (suffix != QStringLiteral("png") && suffix != QStringLiteral("svg")) {
    error = "--plot: " + options.File + ": the file must end in .png or .svg";
    return 2;
  }
  if (suffix == QStringLiteral("svg") && !kSvgPictures) {
    error = "--plot: " + options.File + ": " + kNoSvgPictures;
    return 2;
  }

  // Before anything is read or drawn: a name the output rule refuses, or
  // the log or the own-jar file under another name, which the picture
  // would destroy.
  const std::filesystem::path output = jarheat::files::PathFromUtf8(options.File);
  // An output without an identity skips this block. That matters for the comparison below: two
  // empty identities are equal, so an input without one would otherwise be taken for the output.
  if (const std::optional<jarheat::files::TFileIdentity> same =
          jarheat::files::IdentityOf(output)) {
    // The own-jar file matters even when --jars was not given, because the form then reads the
    // default one. If that default place cannot be worked out, only this comparison is left out.
    std::optional<std::string> jars = jarFile;
    if (!jars) {
      try {
        jars =
            jarheat::jars::JarFilePath(std::nullopt, jarheat::jars::TJarEnvironment::FromProcess());
      } catch (const std::exception&) {
        jars.reset();
      }
    }
    const std::pair<std::string, std::optional<std::string>> inputs[] = {
        {"--log", options.Log}, {jarFile ? "--jars" : "the own-jar file", jars}};
    for (const auto& [what, input] : inputs) {
      if (input && jarheat::files::IdentityOf(jarheat::files::PathFromUtf8(*input)) == same) {
        error = "--plot: " + options.File + " is the same file as " + what + " " + *input +
                ", which writing it would destroy";
        return 2;
      }
    }
  }
  try {
    jarheat::files::CheckOutputFile(output);
  } catch (const jarheat::files::EFileError& refused) {
    error = std::string("--plot: ") + refused.what();
    return 2;
  }

  TForm1 form(jarFile);
  if (!form.JarFileProblem().isEmpty()) {
    // The as-read wording is preferred, and the general one is used only when the first is empty.
    error = (form.JarFileProblemAsRead().isEmpty() ? form.JarFileProblem()
                                                   : form.JarFileProblemAsRead())
                .toStdString();
    return 2;
  }
  if (options.Jar) {
    std::optional<int> index;
    // Digits alone are a position in the list and are not looked up as a name, so a jar named 5 is
    // reached by its position only. With 8 entries, 7 is accepted and 8 is refused.
    if (jarheat::text::IsAllDigits(*options.Jar)) {
      const std::optional<std::int32_t> number = jarheat::text::TryStrToInt(*options.Jar);
      if (number && *number < form.ComboBox2->count()) index = *number;
    } else {
      const int found = form.ComboBox2->findText(QString::fromStdString(*options.Jar),
                                                 Qt::MatchExactly | Qt::MatchCaseSensitive);
      if (found >= 0) index = found;
    }
    if (!index) {
      error = "--jar: " + *options.Jar + ": no such jar (a number from 0 to " +
              std::to_string(form.ComboBox2->count() - 1) + " or a jar's name)";
      return 2;
    }
    form.ComboBox2->setCurrentIndex(*index);
  }
  // The text goes in unchecked. Button1Click converts it, and an unreadable one comes back as the
  // EConvertError that is reported as --temp below.
  if (options.Temperature) {
    form.ComboBox1->lineEdit()->setText(QString::fromStdString(*options.Temperature));
  }
  if (options.Minutes) {
    const std::optional<std::int32_t> minutes = jarheat::text::IsAllDigits(*options.Minutes)
                                                    ? jarheat::text::TryStrToInt(*options.Minutes)
                                                    : std::nullopt;
    jarheat::widgets::TSpinEdit& field = *form.SpinEdit1;
    // The limits come from the field itself, so the message always states the range the window
    // uses. Checking first means that a value outside it is refused with a message and not left to
    // the field.
    if (!minutes || *minutes < field.MinValue() || *minutes > field.MaxValue()) {
      error = "--time: " + *options.Minutes + ": must be whole minutes from " +
              std::to_string(field.MinValue()) + " to " + std::to_string(field.MaxValue());
      return 2;
    }
    field.SetValue(*minutes);
  }
  try {
    form.Button1Click(form.Button1);
  } catch (const jarheat::text::EConvertError& unreadable) {
    error = std::string("--temp: ") + unreadable.what();
    return 2;
  } catch (const std::exception& refused) {
    error = refused.what();
    return 2;
  }
  // The log is added after the calculation, so that it is drawn beside finished curves. It is read
  // with the default options, without asking the user.
  if (options.Log) {
    try {
      form.MeasuredRun().Show(LoadLogFile(QString::fromStdString(*options.Log)));
    } catch (const std::exception& unreadable) {
      error = std::string("--log: ") + unreadable.what();
      return 2;
    }
  }

  try {
    WriteChartPicture(*form.Chart1,
                      suffix == QStringLiteral("svg") ? TPictureFormat::Svg : TPictureFormat::Png,
                      options.File);
  } catch (const jarheat::files::EFileError& failed) {
    error = std::string("--plot: ") + failed.what();
    return 1;
  }
  return 0;
}

}  // namespace Unit1
