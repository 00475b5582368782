#pragma once
// Small helpers shared by the dialogs.
#include <QString>

class QLineEdit;
class QWidget;

namespace varuno {

// Reads the box as a whole number (50 when it is not one). Inside
// [min, max] it answers true; otherwise it says "请输入一个<min>－<max>之间的数！",
// focuses the box, puts the nearer bound into it and answers false.
bool CheckIntRange(QLineEdit* box, int min, int max);

// Makes a line edit accept digits only: any other typed character is entered
// as the digit 1, as the number boxes of the program have always done.
void InstallDigitKeyFilter(QLineEdit* box);

// UTF-8 <-> QString.
inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

}  // namespace varuno
