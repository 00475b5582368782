/*
 * Provides the plan's password dialogs. Tfm_password checks the old password, makes sure the two
 * new entries match, and keeps the normalized new password for the caller. Tfm_openPsw accepts
 * only when the entry matches the stored password after normalization on both sides. In both
 * dialogs the OK button's accepted signal runs OkClick, which calls accept() itself only when its
 * checks pass.
 */
#include "dialogs/passworddialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/gbk.h"
#include "base/prompter.h"
#include "dialogs/dialoghelpers.h"
#include "model/records.h"

namespace varuno {

// Trimming is done by QString::trimmed, which removes whitespace at both ends and nowhere else.
std::string NormalizePassword(const std::string& password) { return S(Q(password).trimmed()); }

namespace {
QLineEdit* PasswordBox(QWidget* parent, const char* name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setEchoMode(QLineEdit::Password);
  // Entry is limited to 20 characters in the box, before any byte cutting.
  box->setMaxLength(20);
  return box;
}

QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  ok->setObjectName("btnOk");
  ok->setDefault(true);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
  // Only rejection is wired here; each dialog connects accepted to its own OkClick so that its
  // check runs before closing.
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}
}  // namespace

Tfm_password::Tfm_password(const std::string& currentPassword, QWidget* parent)
    : QDialog(parent), current_(currentPassword) {
  setWindowTitle(QStringLiteral("密码"));
  edOldPsw = PasswordBox(this, "edOldPsw");
  password1 = PasswordBox(this, "password1");
  password2 = PasswordBox(this, "password2");
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("请输入旧密码："), edOldPsw);
  form->addRow(QStringLiteral("请输入新密码："), password1);
  form->addRow(QStringLiteral("请确认新密码："), password2);
  auto* buttons = OkCancel(this);
  connect(buttons, &QDialogButtonBox::accepted, this, &Tfm_password::OkClick);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  password1->setFocus();
}

void Tfm_password::OkClick() {
  // The old password passes on an exact match or on a match after trimming both sides. A stored "
  // ab" is therefore accepted when "ab" is typed.
  if (S(edOldPsw->text()) != current_ &&
      NormalizePassword(S(edOldPsw->text())) != NormalizePassword(current_)) {
    ShowWarning("旧密码有误！");
    edOldPsw->setFocus();
    return;
  }
  if (password1->text() != password2->text()) {
    ShowWarning("两次输入的密码不相同！请重新输入！");
    password2->setFocus();
    return;
  }
  // The stored password is trimmed and then cut by CutToGbkBytes to limits::kName20. It may be
  // empty.
  newPassword_ = CutToGbkBytes(NormalizePassword(S(password1->text())), limits::kName20);
  accept();
}

Tfm_openPsw::Tfm_openPsw(const std::string& storedPassword, QWidget* parent)
    : QDialog(parent), stored_(storedPassword) {
  setWindowTitle(QStringLiteral("输入密码"));
  edPsw = PasswordBox(this, "edPsw");
  edPsw->setMinimumWidth(160);
  auto* note = new QPlainTextEdit(this);
  note->setObjectName("note");
  note->setReadOnly(true);
  note->setPlainText(QStringLiteral("打开本项目需要管\n理员密码，请在左\n边的文本框中输入\n密码"));
  note->setFixedSize(150, 80);
  auto* row = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("密码"), this));
  left->addWidget(edPsw);
  left->addStretch();
  row->addLayout(left);
  row->addWidget(note);
  auto* buttons = OkCancel(this);
  connect(buttons, &QDialogButtonBox::accepted, this, &Tfm_openPsw::OkClick);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(buttons);
}

// Focus and selection are set after the base show, so the box is ready for typing when the prompt
// appears.
void Tfm_openPsw::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  edPsw->setFocus();
  edPsw->selectAll();
}

void Tfm_openPsw::OkClick() {
  if (NormalizePassword(S(edPsw->text())) == NormalizePassword(stored_)) {
    accept();
    return;
  }
  // On a mismatch the dialog stays open and the entry is selected, so that retyping replaces it.
  ShowWarning("密码不对，请重新输入！");
  edPsw->setFocus();
  edPsw->selectAll();
}

}  // namespace varuno
