#pragma once
// Setting the password of a plan, and asking for it when the plan is opened.
#include <QDialog>
#include <string>

class QLineEdit;

namespace varuno {

// Leading and trailing blanks never count in a password: the setting dialog
// stores it without them and the open prompt compares without them, so that
// every password that can be set can also be entered.
std::string NormalizePassword(const std::string& password);

// "密码": old password, new password and its confirmation.
class Tfm_password : public QDialog {
  Q_OBJECT
 public:
  Tfm_password(const std::string& currentPassword, QWidget* parent = nullptr);
  // The new password after acceptance (may be empty: no protection).
  const std::string& NewPassword() const { return newPassword_; }

  QLineEdit* edOldPsw;
  QLineEdit* password1;
  QLineEdit* password2;

 public slots:
  void OkClick();

 private:
  std::string current_;
  std::string newPassword_;
};

// "输入密码": asked before a protected plan opens.
class Tfm_openPsw : public QDialog {
  Q_OBJECT
 public:
  Tfm_openPsw(const std::string& storedPassword, QWidget* parent = nullptr);
  QLineEdit* edPsw;

 public slots:
  void OkClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::string stored_;
};

}  // namespace varuno
