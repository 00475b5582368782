#pragma once
// The file choice of the export and import states: "导出工作" lists the
// works about to be written and asks where; "导入工作" asks for the plan file
// whose works are read into the plan.
#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QListWidget;
class QRadioButton;
class QPlainTextEdit;

namespace varuno {

// Asks for a file: (save?, title, filter "A (*.a);;B (*.b)") -> the name,
// empty when cancelled. Without one a QFileDialog asks.
using TChooseFile = std::function<QString(bool save, const QString& title, const QString& filter)>;

class Tfm_Export : public QDialog {
  Q_OBJECT
 public:
  Tfm_Export(const std::vector<std::string>& workNames, QWidget* parent = nullptr);
  // The file chosen after "确定".
  const QString& FileName() const { return fileName_; }
  TChooseFile ChooseFile;
  QListWidget* lbWorks;

 public slots:
  // "确定": asks for the file (again while an empty name comes back);
  // cancelling the file dialog cancels the export.
  void OkClick();

 private:
  QString fileName_;
};

class Tfm_Import : public QDialog {
  Q_OBJECT
 public:
  explicit Tfm_Import(QWidget* parent = nullptr);
  const QString& FileName() const { return fileName_; }
  TChooseFile ChooseFile;
  QRadioButton* rbDisk;  // "磁盘文件"
  QPlainTextEdit* memo;

 public slots:
  void OkClick();

 private:
  QString fileName_;
};

// The filters of the two dialogs.
QString ExportFilter();
QString ImportFilter();

}  // namespace varuno
