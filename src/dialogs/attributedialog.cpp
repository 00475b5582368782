/*
 * Builds the project-overview dialog, which edits its own copy of a TProjectHeader and copies the
 * widgets back into that copy only after OkClick's checks pass. The start date, end date and
 * duration box are kept in step. A new end date rewrites the duration. Finishing an edit of the
 * duration moves the end date, with the end box's signals blocked so the move does not rewrite the
 * duration again. On acceptance, text fields are cut to their GBK byte limits and the multi-line
 * description is rebuilt with CR LF breaks, while the editor shows plain LF. The password goes
 * through the replaceable EditPassword callback into the same copy.
 */
#include "dialogs/attributedialog.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/dates.h"
#include "base/gbk.h"
#include "base/prompter.h"
#include "dialogs/dialoghelpers.h"
#include "dialogs/passworddialogs.h"

namespace varuno {
namespace {

constexpr int kMaxDescribeChars = 1600;

// Text that does not parse falls back to today, so an empty stored date opens the box on the
// current day instead of a null date.
QDate ToQDate(const std::string& text) {
  auto d = ParseDate(text);
  if (!d) {
    Date t = Today();
    return QDate(t.year, t.month, t.day);
  }
  return QDate(d->year, d->month, d->day);
}

std::string FromQDate(const QDate& d) { return FormatDate(Date{d.year(), d.month(), d.day()}); }

// setMaxLength counts characters, not bytes. The exact byte cut is applied in OkClick with
// CutToGbkBytes.
QLineEdit* TextBox(QWidget* parent, const char* name, const std::string& value, int maxBytes) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setText(Q(value));
  // Byte limits are GBK bytes; a Chinese character takes two of them.
  box->setMaxLength(maxBytes);
  return box;
}

QDateEdit* DateBox(QWidget* parent, const char* name, const std::string& value) {
  auto* box = new QDateEdit(parent);
  box->setObjectName(name);
  box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  box->setCalendarPopup(true);
  box->setDate(ToQDate(value));
  return box;
}

}  // namespace

// Splits on LF and drops every CR, so LF and CR LF breaks give the same lines. For example
// "ab\r\ncd" becomes "ab" and "cd" and is rebuilt as "ab\r\ncd". An empty memo is one empty line
// and gives an empty string.
std::string DescriptionFromLines(const QString& memoText) {
  const QStringList lines = memoText.split(QLatin1Char('\n'));
  std::string out;
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    line.remove(QLatin1Char('\r'));
    // The separator goes before every line but the first, so no CR LF trails the text.
    if (i > 0) out += "\r\n";
    out += CutToGbkBytes(S(line), 80);
  }
  return out == "" ? std::string() : out;
}

Tfm_Attribute::Tfm_Attribute(const TProjectHeader& header, QWidget* parent)
    : QDialog(parent), header_(header) {
  setWindowTitle(QStringLiteral("项目概况"));
  xname = TextBox(this, "xname", header.ProjName, 80);
  dtpStTime = DateBox(this, "dtpStTime", header.StartDate);
  dtpEdTime = DateBox(this, "dtpEdTime", header.EndDate);
  edRunTime = new QLineEdit(QString::number(header.ProjDays), this);
  edRunTime->setObjectName("edRunTime");
  edRunTime->setMaxLength(5);
  InstallDigitKeyFilter(edRunTime);
  xleader = TextBox(this, "xleader", header.ProjLeader, 20);
  xinvestment = TextBox(this, "xinvestment", header.Investment, 80);
  xowner = TextBox(this, "xowner", header.Owner, 80);
  xconstruct = TextBox(this, "xconstruct", header.Construct, 80);
  xdesign = TextBox(this, "xdesign", header.Design, 80);
  xscout = TextBox(this, "xscout", header.Scout, 80);
  xauthorized = TextBox(this, "xauthorized", header.Authorized, 20);
  xdescribe = new QPlainTextEdit(this);
  xdescribe->setObjectName("xdescribe");
  {
    // Only the text before the first NUL is shown. With no NUL, find returns npos and substr keeps
    // the whole string.
    QString text = Q(header.Describe.substr(0, header.Describe.find('\0')));
    // The editor works in LF. DescriptionFromLines turns the breaks back into CR LF when the
    // dialog is accepted.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    xdescribe->setPlainText(text);
  }
  connect(xdescribe, &QPlainTextEdit::textChanged, this, [this] {
    // The description holds at most 1600 characters.
    const QString text = xdescribe->toPlainText();
    if (text.size() > kMaxDescribeChars) {
      // The blocker keeps setPlainText from re-entering this handler through textChanged. The
      // cursor is then put back at the end of the cut text.
      QSignalBlocker block(xdescribe);
      xdescribe->setPlainText(text.left(kMaxDescribeChars));
      xdescribe->moveCursor(QTextCursor::End);
    }
  });
  btnPassword = new QPushButton(QStringLiteral("密码设置(&K)"), this);
  btnPassword->setObjectName("btnPassword");

  auto* grid = new QGridLayout;
  int row = 0;
  // The grid has four columns: a label goes at col and its widget at col + 1. Paired fields use
  // columns 0–1 and 2–3, while the name and the description span three columns to fill their rows.
  auto add = [&](const char* label, QWidget* w, int col = 0, int span = 1) {
    grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, col);
    grid->addWidget(w, row, col + 1, 1, span);
  };
  add("项目名称：", xname, 0, 3);
  ++row;
  add("项目开始时间：", dtpStTime);
  add("项目结束时间：", dtpEdTime, 2);
  ++row;
  {
    auto* days = new QHBoxLayout;
    days->addWidget(edRunTime);
    days->addWidget(new QLabel(QStringLiteral("天"), this));
    grid->addWidget(new QLabel(QStringLiteral("项目持续时间："), this), row, 0);
    grid->addLayout(days, row, 1);
  }
  add("项目负责人：", xleader, 2);
  ++row;
  add("项目总投资：", xinvestment);
  add("业主：", xowner, 2);
  ++row;
  add("项目施工单位：", xconstruct);
  add("项目设计单位：", xdesign, 2);
  ++row;
  add("项目监理单位：", xscout);
  add("计划编制人：", xauthorized, 2);
  ++row;
  add("概要描述：", xdescribe, 0, 3);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(btnPassword, QDialogButtonBox::ActionRole);
  QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  ok->setObjectName("btnOk");
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
  // Acceptance goes through OkClick, which may keep the dialog open. Cancel rejects without
  // touching header_.
  connect(buttons, &QDialogButtonBox::accepted, this, &Tfm_Attribute::OkClick);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(btnPassword, &QPushButton::clicked, this, &Tfm_Attribute::PasswordClick);
  connect(dtpEdTime, &QDateEdit::dateChanged, this, [this] { EndDateChanged(); });
  connect(edRunTime, &QLineEdit::editingFinished, this, [this] { RunTimeLeft(); });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);

  // The default editor opens a modal Tfm_password seeded with the current password. Cancelling
  // yields nullopt, so PasswordClick leaves the password as it was.
  EditPassword = [this](const std::string& current) -> std::optional<std::string> {
    Tfm_password dialog(current, this);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.NewPassword();
  };
}

int Tfm_Attribute::RunTimeValue() const {
  bool ok = false;
  int v = edRunTime->text().trimmed().toInt(&ok);
  return ok ? v : 1;
}

void Tfm_Attribute::EndDateChanged() {
  // The count is inclusive: an end on the start day gives 0 + 1 = 1, and an end nine days later
  // gives 10. An end before the start gives 0 or less, which OkClick rejects.
  edRunTime->setText(QString::number(dtpStTime->date().daysTo(dtpEdTime->date()) + 1));
}

void Tfm_Attribute::RunTimeLeft() {
  // Without the blocker, dateChanged would run EndDateChanged and overwrite the duration just
  // typed. A duration of 10 puts the end nine days after the start. Text that is not a number
  // counts as 1 and puts the end on the start day.
  QSignalBlocker block(dtpEdTime);
  dtpEdTime->setDate(dtpStTime->date().addDays(RunTimeValue() - 1));
}

void Tfm_Attribute::PasswordClick() {
  // The new password only reaches the working copy. Callers get it through Header() like every
  // other field.
  if (auto changed = EditPassword(header_.Password)) header_.Password = *changed;
}

void Tfm_Attribute::OkClick() {
  const QDate start = dtpStTime->date();
  const QDate end = dtpEdTime->date();
  if (end < start) {
    ShowWarning("请输入正确的结束时间！");
    dtpEdTime->setFocus();
    return;
  }
  // n is at least 1 here because end is not before start. After the 65535 check it fits the
  // uint16_t stored in ProjDays.
  const qint64 n = start.daysTo(end) + 1;
  if (n > 65535) {
    // The duration is a 16-bit day count.
    ShowWarning("请输入一个1－65535之间的数！");
    dtpEdTime->setFocus();
    return;
  }
  // The dates are written before the duration comparison, so they are already in header_ when that
  // branch returns with the dialog still open.
  header_.StartDate = FromQDate(start);
  header_.EndDate = FromQDate(end);
  // A mismatch never accepts. Ok writes the computed count into the box and the user must press 确定
  // again; Cancel returns focus to the duration box.
  if (RunTimeValue() != n) {
    if (AskOkCancel("持续时间与开始结束时间之差不等！是否采用自动时间?") == Answer::Ok) {
      edRunTime->setText(QString::number(n));
    } else {
      edRunTime->setFocus();
    }
    return;
  }
  header_.ProjName = CutToGbkBytes(S(xname->text()), 80);
  header_.ProjDays = static_cast<uint16_t>(n);
  header_.ProjLeader = CutToGbkBytes(S(xleader->text()), 20);
  header_.Construct = CutToGbkBytes(S(xconstruct->text()), 80);
  header_.Design = CutToGbkBytes(S(xdesign->text()), 80);
  header_.Owner = CutToGbkBytes(S(xowner->text()), 80);
  header_.Scout = CutToGbkBytes(S(xscout->text()), 80);
  header_.Investment = CutToGbkBytes(S(xinvestment->text()), 80);
  header_.Describe = CutToGbkBytes(DescriptionFromLines(xdescribe->toPlainText()), limits::kLongText);
  header_.Authorized = CutToGbkBytes(S(xauthorized->text()), 20);
  header_.CalcEndDate = header_.EndDate;
  // accept() runs only after every field has been copied, so Header() then holds the whole edited
  // record.
  accept();
}

}  // namespace varuno
