#pragma once
#include <map>
// Tfm_main: the main frame. It holds the document windows in an MDI area,
// the tool bar, the dockable editing bar, the menus and the status bar, and
// forwards the commands of the tool bar and menus to the active document.
#include <QIcon>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>

#include "model/modes.h"
#include "shell/menustyle.h"

class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace varuno {

class Tfm_pert;

class Tfm_main : public QMainWindow {
  Q_OBJECT
 public:
  explicit Tfm_main(QWidget* parent = nullptr);
  ~Tfm_main() override;

  // --- documents ------------------------------------------------------------
  QMdiArea* MdiArea() const { return mdiArea_; }
  QList<Tfm_pert*> Documents() const;
  Tfm_pert* ActiveDocument() const;
  // A new document window holding a new plan ("新建").
  Tfm_pert* NewDocument();
  // Opens a plan file in a new document window without a dialog. The window
  // is removed again when the plan cannot be opened; returns it otherwise.
  Tfm_pert* OpenPlanFile(const QString& fileName);

  // --- start and drops --------------------------------------------------------
  // The plan named on the command line (arguments without the program name).
  // Options start with "-" and are never plan names ("-s" after an update
  // restart); "--" ends the options. Returns the name chosen, empty for none.
  static QString PlanArgument(const QStringList& arguments);
  // Opens the plan of PlanArgument(arguments), if any.
  void OpenStartArguments(const QStringList& arguments);
  // Of the dropped files, opens the last one that exists as a plan.
  void OpenDroppedFiles(const QStringList& files);

  // --- menu colour style --------------------------------------------------------
  const TMenuColors& MenuColors() const { return menuColors_; }
  // Applies the colours to this frame and every document and writes "menu.ini".
  void SetMenuColors(const TMenuColors& colors);
  static QString MenuIniPath();
  // Closes the frame and starts the program file again with "-s".
  void RestartAfterUpdate();
  // The annotation bar: the canvas's drawing tools and the symbol library.
  void CreateAnnotationBar();

  // --- commands (menu and tool bar handlers) -----------------------------------
  void Nfile_newClick();
  void Nfile_openClick();
  void Nfile_importClick();
  void Nfile_closeClick();
  void Nfile_saveClick();
  void Nfile_saveasClick();
  void Nfile_descClick();
  void Nfile_exitClick();
  void Nedit_undoClick();
  void Nedit_redoClick();
  void Nview_menustyleClick();
  void Nview_charteditClick();
  void tb_calendarClick();
  void tb_homeClick();
  void tb_helpClick();
  void Nhelp_aboutClick();
  // "软件升级": the manual update check.
  void Nhelp_updateClick();
  // The update check at start, when "update.ini" asks for it (not after the
  // restart that follows an update, which passes "-s").
  void StartUpdateCheck(const QStringList& arguments);
  // Window arrangement: "层叠", "横向平铺" (one above the other, full width),
  // "纵向平铺" (side by side, full height).
  void Cascade();
  void TileHorizontally();
  void TileVertically();

  // The home page: key "HomePage" of "varuno.ini" in the program folder.
  static QString HomePage();
  // The user manual's index page; empty when it cannot be found.
  static QString ManualPath();

  // Enables the document commands and the undo/redo buttons for the active
  // document (or disables them without one).
  void UpdateCommands();

  QString VersionText;
  int EditState = kStateDrag;

  // --- controls (named as the program calls them) ------------------------------
  QToolBar* Toolbar1 = nullptr;
  QToolBar* pn_chartedit = nullptr;
  std::array<QLabel*, 5> StatusPanels{};

  QAction *tb_new, *tb_open, *tb_save, *tb_export, *tbtnUndo, *tbtnRedo, *tb_Longer, *tb_shorter, *tb_zoomout,
      *tb_zoomrestore, *tb_zoomin, *tb_zoomwhole, *tb_calendar, *tb_time_network, *tb_time_logic, *tb_home,
      *tb_help, *tb_frame, *tb_notres, *tb_res, *tb_resonly;
  QAction *sp_drag, *sp_add, *sp_modify, *sp_del, *sp_outline;
  // Menu item and editing-bar button of the states in StateActions().
  std::map<int, std::pair<QAction*, QAction*>> stateActions_;
  // The bar chart: view button and menu item, and the bar buttons of the
  // editing bar shown in its place in view 3 (mainwindow_bar.cpp).
  QAction *tb_traverse = nullptr, *Nview_traverse = nullptr;
  QAction *sp_Hadd = nullptr, *sp_Hmod = nullptr, *sp_Hdel = nullptr, *sp_Hbegin = nullptr, *sp_Hend = nullptr,
          *sp_HCode = nullptr, *sp_HpageUp = nullptr, *sp_HpageDown = nullptr;
  QAction *Nfile_new, *Nfile_open, *Nfile_close, *Nfile_save, *Nfile_saveas, *Nfile_desc, *Nfile_exit;
  QAction *Nedit_undo, *Nedit_redo, *Nedit_add, *Nedit_drag, *Nedit_modify, *Nedit_del, *Nedit_outline;
  // The side panels and the work report.
  QAction *Nview_outline, *Nview_group, *Nrep_work;
  QAction *Nview_timelogic, *Nview_timenet, *Nview_zoomin, *Nview_zoomout, *Nview_chartedit, *Nview_menustyle,
      *Nview_ruler;
  QAction *pertdat1, *Nset_output, *Nset_input;
  QAction *Nfile_import, *Nfile_export, *NprnSet, *Nfile_preview, *Nview_rate;
  QAction *Nset_normal, *Nset_option, *Nset_time, *Nset_trav, *Nset_calendar, *Nset_res, *Nset_reschart;
  QAction* Nset_note;  // "图注属性(&C)"
  QAction *Nwin_cascade, *Nwin_tileh, *Nwin_tilev;
  QAction *Nhelp_topics, *Nhelp_home, *Nhelp_update, *Nhelp_about;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBars();
  void CreateStatusBar();
  // Wraps a document window in a sub-window of the MDI area and wires it.
  QMdiSubWindow* AddDocument(Tfm_pert* doc);
  void DocumentActivated();
  void SelectView(int mode);
  void CreateBarActions();
  // Shows the bar buttons or the editing-state buttons for the document's
  // view and checks its view button.
  void UpdateBarCommands(Tfm_pert* doc);

 public:
  // Selects an editing state in the active document and checks its menu
  // item and speed button (a state not offered selects dragging).
  void SelectEditState(int state);

 private:
  void EditBarDocked(Qt::ToolBarArea area);
  void EditBarFloating(bool floating);
  void ShowEditBar(bool visible);
  // Runs a command on the active document (nothing without one).
  template <class F>
  void WithDocument(F&& f);

  QMdiArea* mdiArea_ = nullptr;
  QActionGroup* viewGroup_ = nullptr;
  QActionGroup* editBarGroup_ = nullptr;
  QActionGroup* editMenuGroup_ = nullptr;
  QList<QAction*> documentActions_;
  TMenuColors menuColors_;
};

// The tool bar picture of a command: the desktop icon theme's standard icon
// where there is one, else the program's own (OwnToolIcon, from data/icons).
QIcon ToolIcon(const QString& name);
QIcon OwnToolIcon(const QString& name);

}  // namespace varuno
