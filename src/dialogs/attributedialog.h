#pragma once
// "项目概况": the project's name, dates, duration, parties and description.
#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "model/records.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace varuno {

class Tfm_Attribute : public QDialog {
  Q_OBJECT
 public:
  // Works on a copy of the header; Header() returns it after acceptance.
  explicit Tfm_Attribute(const TProjectHeader& header, QWidget* parent = nullptr);
  const TProjectHeader& Header() const { return header_; }

  // Opens the password dialog for the current password and answers the new
  // one, or nothing when it was cancelled. Tests replace it.
  std::function<std::optional<std::string>(const std::string& current)> EditPassword;

  QLineEdit* xname;
  QDateEdit* dtpStTime;
  QDateEdit* dtpEdTime;
  QLineEdit* edRunTime;
  QLineEdit* xleader;
  QLineEdit* xinvestment;
  QLineEdit* xowner;
  QLineEdit* xconstruct;
  QLineEdit* xdesign;
  QLineEdit* xscout;
  QPlainTextEdit* xdescribe;
  QLineEdit* xauthorized;
  QPushButton* btnPassword;

 public slots:
  void OkClick();
  void PasswordClick();

 private:
  void EndDateChanged();
  void RunTimeLeft();
  int RunTimeValue() const;  // the duration box; text that is not a number counts as 1
  TProjectHeader header_;
};

// Joins the memo's lines as the description is stored: each line cut to 80
// GBK bytes, lines joined by CR LF.
std::string DescriptionFromLines(const QString& memoText);

}  // namespace varuno
