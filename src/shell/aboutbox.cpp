/*
 * Shows an about box: a 96-pixel emblem drawn by DrawEmblem beside a column with the product name,
 * the given version and a short description, and one OK button that accepts the dialog.
 */
#include "shell/aboutbox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/startwindow.h"

namespace varuno {

TAboutBox::TAboutBox(const QString& version, QWidget* parent) : QDialog(parent) {
  setObjectName("TAboutBox");
  setWindowTitle(QStringLiteral("关于"));
  QPixmap emblem(96, 96);
  emblem.fill(QColor(24, 64, 120));
  {
    // The painter is scoped to this block, so it is finished before the pixmap is handed to the
    // label.
    QPainter p(&emblem);
    DrawEmblem(p, QRectF(4, 4, 88, 88));
  }
  auto* picture = new QLabel(this);
  picture->setPixmap(emblem);
  picture->setAlignment(Qt::AlignTop);

  auto* name = new QLabel(QStringLiteral("<b>Varuno智能网络计划编制与管理软件</b>"), this);
  // The version label is kept as the member lb_ver and given an object name.
  lb_ver = new QLabel(QStringLiteral("版本：") + version, this);
  lb_ver->setObjectName("lb_ver");
  auto* text = new QLabel(QStringLiteral("为施工计划人员编制时标网络计划：输入工作及其持续时间和逻辑关系，"
                                         "计算各项时间参数、总时差、自由时差和关键线路，"
                                         "并按日历绘制时标逻辑图和时标网络图。"),
                          this);
  // Word wrap with a minimum width of 300 keeps the long description from stretching the dialog
  // into one line.
  text->setWordWrap(true);
  text->setMinimumWidth(300);

  auto* column = new QVBoxLayout;
  column->addWidget(name);
  column->addWidget(lb_ver);
  column->addSpacing(8);
  column->addWidget(text);
  column->addStretch();
  auto* row = new QHBoxLayout;
  row->addWidget(picture);
  // Stretch factor 1 gives the extra width to the text column, not to the picture.
  row->addLayout(column, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(buttons);
}

}  // namespace varuno
