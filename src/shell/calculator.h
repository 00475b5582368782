#pragma once
// Starts the desktop's calculator program for the "计算器" button.
#include <QString>
#include <QStringList>

namespace varuno {

// The calculator programs looked for, in order of preference.
const QStringList& CalculatorPrograms();
// The full path of the first calculator found in PATH; empty when none is.
QString FindCalculator();
// Starts the calculator without waiting for it. When none is installed the
// user is told which one to install; returns whether one was started.
bool StartCalculator();

}  // namespace varuno
