/*
 * Looks up a desktop calculator by trying a fixed list of program names against the PATH search,
 * and starts the first one found as a detached process, so the program never waits for it to
 * close.
 */
#include "shell/calculator.h"

#include <QProcess>
#include <QStandardPaths>

#include "base/prompter.h"

namespace varuno {

const QStringList& CalculatorPrograms() {
  static const QStringList programs = {"gnome-calculator", "kcalc",     "galculator",
                                       "qalculate-gtk",    "mate-calc", "xcalc"};
  return programs;
}

QString FindCalculator() {
  for (const QString& name : CalculatorPrograms()) {
    QString path = QStandardPaths::findExecutable(name);
    if (!path.isEmpty()) return path;
  }
  return {};
}

bool StartCalculator() {
  const QString program = FindCalculator();
  // A missing program and a failed launch both end in the same warning and a false result.
  if (program.isEmpty() || !QProcess::startDetached(program, {})) {
    ShowWarning("没有找到计算器程序，请安装 gnome-calculator 或 galculator。");
    return false;
  }
  return true;
}

}  // namespace varuno
