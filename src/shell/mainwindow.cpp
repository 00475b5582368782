/*
 * Runs the main frame of a multi-document editor whose documents are Tfm_pert widgets in the
 * sub-windows of one QMdiArea. CreateActions makes tool bar and menu actions in pairs that share
 * one handler, and most handlers go through WithDocument, which acts on ActiveDocument and then
 * calls UpdateCommands to re-enable and re-check every action from that document's state. The
 * editing state is mirrored across two exclusive action groups, the frame's EditState and the
 * active document by SelectEditState. Opening from the dialog, the start arguments and drops all
 * funnel into OpenPlanFile.
 */
#include "shell/mainwindow.h"

#include <QHash>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QProcess>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "base/errorlog.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "shell/aboutbox.h"
#include "shell/calculator.h"
#include "shell/stateactions.h"
#include "editing/editstates.h"
#include "shell/docwindow.h"
#include "shell/filedialogs.h"
#include "update/updatedialogs.h"

// Resources of a static library are registered by hand, outside any namespace.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace varuno {
namespace {

const char kTitle[] = "Varuno智能网络计划编制与管理软件";
const char kDefaultHomePage[] = "https://varuno.example.com/";

// The editing states that have a button on the editing bar: those whose
// operations exist.
bool HasEditButton(int state) { return EditStateAvailable(state); }

}  // namespace

Tfm_main::Tfm_main(QWidget* parent) : QMainWindow(parent) {
  setObjectName("Tfm_main");
  setWindowTitle(QString::fromUtf8(kTitle));
  setAcceptDrops(true);
  VersionText = QCoreApplication::applicationVersion();

  mdiArea_ = new QMdiArea(this);
  mdiArea_->setObjectName("mdiArea");
  mdiArea_->setBackground(QColor(112, 128, 150));
  mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdiArea_);
  connect(mdiArea_, &QMdiArea::subWindowActivated, this, &Tfm_main::DocumentActivated);

  // Actions must exist before the menus and tool bars that list them, and the status panels before
  // any document signal writes into them.
  CreateActions();
  CreateMenus();
  CreateToolBars();
  CreateAnnotationBar();
  CreateStatusBar();

  // Colours are applied once every menu and bar exists. UpdateCommands then disables the document
  // actions, since no document is open yet.
  menuColors_ = LoadMenuColors(MenuIniPath());
  ApplyMenuColors(this, menuColors_);
  UpdateCommands();
}

Tfm_main::~Tfm_main() {
  // The document windows go before the frame's members: stop listening to
  // them so that no handler runs on a frame half taken down.
  mdiArea_->disconnect(this);
  // Each document's signals reach lambdas whose context is this frame, so disconnecting the widget
  // as well as its sub-window removes them all.
  for (QMdiSubWindow* sub : mdiArea_->subWindowList()) {
    sub->disconnect(this);
    if (sub->widget()) sub->widget()->disconnect(this);
  }
}

// --- construction -------------------------------------------------------------

void Tfm_main::CreateActions() {
  // Every action is parented to the frame and so lives as long as it does. The hint serves as both
  // tool tip and status tip.
  auto make = [this](const char* name, const QString& text, const QString& icon = {},
                     const QString& hint = {}) {
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    if (!icon.isEmpty()) a->setIcon(ToolIcon(icon));
    if (!hint.isEmpty()) {
      a->setToolTip(hint);
      a->setStatusTip(hint);
    }
    return a;
  };
  // Marks an action as needing a document: UpdateCommands enables the actions in documentActions_
  // only while there is an active document.
  auto doc = [this](QAction* a) {
    documentActions_ << a;
    return a;
  };
  // Tool bar.
  tb_new = make("tb_new", "新建", "new", "新建");
  tb_open = make("tb_open", "打开", "open", "打开");
  tb_save = doc(make("tb_save", "保存", "save", "保存"));
  tb_export = doc(make("tb_export", "另存为...", "saveas", "另存为..."));
  tbtnUndo = make("tbtnUndo", "取消上次操作", "undo", "取消上次操作");
  tbtnRedo = make("tbtnRedo", "恢复取消的操作", "redo", "恢复取消的操作");
  tb_Longer = doc(make("tb_Longer", "撑长", "longer", "撑长"));
  tb_shorter = doc(make("tb_shorter", "压缩", "shorter", "压缩"));
  tb_zoomout = doc(make("tb_zoomout", "缩小", "zoomout", "缩小"));
  tb_zoomrestore = doc(make("tb_zoomrestore", "恢复大小", "zoomrestore", "恢复大小"));
  tb_zoomin = doc(make("tb_zoomin", "放大", "zoomin", "放大"));
  tb_zoomwhole = doc(make("tb_zoomwhole", "全屏自适应", "zoomwhole", "全屏自适应"));
  tb_calendar = make("tb_calendar", "计算器", "calc", "计算器");
  tb_frame = doc(make("tb_frame", "显示加边框网络图", "frame", "显示加边框网络图"));
  // tb_frame is checkable but in no group. Its checked state is reset from the document's
  // WithRuler after each toggle.
  tb_frame->setCheckable(true);
  tb_notres = doc(make("tb_notres", "不显示资源图", "notres", "不显示资源图"));
  tb_res = doc(make("tb_res", "显示资源图", "res", "显示资源图"));
  tb_resonly = doc(make("tb_resonly", "仅显示资源图", "resonly", "仅显示资源图"));
  {
    // The group is exclusive, so exactly one of the three resource modes shows as checked.
    auto* resGroup = new QActionGroup(this);
    for (QAction* a : {tb_notres, tb_res, tb_resonly}) {
      a->setCheckable(true);
      resGroup->addAction(a);
    }
  }
  // tb_time_network selects kViewLogic and tb_time_logic selects kViewNetwork. They pair with
  // Nview_timelogic and Nview_timenet respectively.
  tb_time_network = doc(make("tb_time_network", "时标逻辑图", "view1", "时标逻辑图"));
  tb_time_logic = doc(make("tb_time_logic", "时标网络图", "view2", "时标网络图"));
  tb_home = make("tb_home", "公司主页", "home", "公司主页");
  tb_help = make("tb_help", "帮助", "help", "帮助");
  // viewGroup_ is kept as a member because UpdateCommands must turn its exclusivity off to clear
  // both buttons.
  viewGroup_ = new QActionGroup(this);
  for (QAction* a : {tb_time_network, tb_time_logic}) {
    a->setCheckable(true);
    viewGroup_->addAction(a);
  }
  // Editing bar: one button per editing state, of one group.
  sp_drag = doc(make("sp_drag", "拖动", "drag", "拖动和滚动"));
  sp_add = doc(make("sp_add", "添加", "add", "添加工作"));
  sp_outline = doc(make("sp_outline", "大纲", "outline", "大纲级别"));
  sp_modify = doc(make("sp_modify", "修改", "modify", "修改工作"));
  sp_del = doc(make("sp_del", "删除", "delete", "删除工作"));
  editBarGroup_ = new QActionGroup(this);
  for (QAction* a : {sp_drag, sp_add, sp_modify, sp_del, sp_outline}) {
    a->setCheckable(true);
    editBarGroup_->addAction(a);
  }
  // Each TStateAction yields a bar button here and a menu item in the later loop. Both land in
  // stateActions_ under the same State key, the item as first and the button as second.
  for (const TStateAction& st : StateActions()) {
    QAction* button = doc(make(st.ButtonName, QString::fromUtf8(st.ButtonText), st.Icon, QString::fromUtf8(st.Hint)));
    button->setCheckable(true);
    editBarGroup_->addAction(button);
    stateActions_[st.State].second = button;
  }

  // Menus.
  Nfile_new = make("Nfile_new", "新建(&N)", "new");
  Nfile_new->setShortcut(QKeySequence::New);
  Nfile_open = make("Nfile_open", "打开(&O)...", "open");
  Nfile_open->setShortcut(QKeySequence::Open);
  Nfile_close = doc(make("Nfile_close", "关闭(&C)"));
  Nfile_save = doc(make("Nfile_save", "保存(&S)", "save"));
  Nfile_save->setShortcut(QKeySequence::Save);
  Nfile_saveas = doc(make("Nfile_saveas", "另存为(&A)...", "saveas"));
  Nfile_desc = doc(make("Nfile_desc", "项目属性"));
  Nfile_exit = make("Nfile_exit", "退出(&X)");
  Nedit_undo = make("Nedit_undo", "取消上次操作", "undo");
  Nedit_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  Nedit_redo = make("Nedit_redo", "恢复取消的操作", "redo");
  Nedit_redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  // The editing states: radio items, the plain letter as shortcut.
  Nedit_add = doc(make("Nedit_add", "添加工作状态(&A)"));
  Nedit_add->setShortcut(QKeySequence(Qt::Key_A));
  Nedit_drag = doc(make("Nedit_drag", "抓图滚屏状态(&Q)"));
  Nedit_drag->setShortcut(QKeySequence(Qt::Key_Z));
  Nedit_outline = doc(make("Nedit_outline", "大纲级别状态(&T)"));
  Nedit_outline->setShortcut(QKeySequence(Qt::Key_T));
  Nedit_modify = doc(make("Nedit_modify", "修改工作状态(&E)"));
  Nedit_modify->setShortcut(QKeySequence(Qt::Key_E));
  Nedit_del = doc(make("Nedit_del", "删除工作状态(&D)"));
  Nedit_del->setShortcut(QKeySequence(Qt::Key_D));
  editMenuGroup_ = new QActionGroup(this);
  for (QAction* a : {Nedit_add, Nedit_drag, Nedit_modify, Nedit_del, Nedit_outline}) {
    a->setCheckable(true);
    editMenuGroup_->addAction(a);
  }
  for (const TStateAction& st : StateActions()) {
    QAction* item = doc(make(st.MenuName, QString::fromUtf8(st.MenuText)));
    item->setShortcut(QKeySequence(st.Key));
    item->setCheckable(true);
    editMenuGroup_->addAction(item);
    stateActions_[st.State].first = item;
  }
  Nview_timelogic = doc(make("Nview_timelogic", "时标逻辑图(&T)", "view1"));
  Nview_timenet = doc(make("Nview_timenet", "时标网络图(&L)", "view2"));
  auto* menuViews = new QActionGroup(this);
  for (QAction* a : {Nview_timelogic, Nview_timenet}) {
    a->setCheckable(true);
    menuViews->addAction(a);
  }
  // Nview_zoomin carries the zoomout icon and, like tb_zoomout, is wired to ZoomOut. Nview_zoomout
  // likewise pairs with tb_zoomin and ZoomIn.
  Nview_zoomin = doc(make("Nview_zoomin", "缩小网络图", "zoomout"));
  Nview_zoomout = doc(make("Nview_zoomout", "放大网络图", "zoomin"));
  Nview_ruler = doc(make("Nview_ruler", "含时间标尺(&R)"));
  Nview_ruler->setCheckable(true);
  Nview_chartedit = make("Nview_chartedit", "网络图工具条");
  Nview_chartedit->setCheckable(true);
  Nview_chartedit->setChecked(true);
  Nview_menustyle = make("Nview_menustyle", "菜单风格...");
  pertdat1 = doc(make("pertdat1", "存为默认设置"));
  Nset_output = doc(make("Nset_output", "保存参数设置"));
  Nset_input = doc(make("Nset_input", "打开参数设置"));
  Nfile_import = make("Nfile_import", "导入...");
  Nfile_export = doc(make("Nfile_export", "导出..."));
  NprnSet = doc(make("NprnSet", "打印设置(&P)"));
  Nfile_preview = doc(make("Nfile_preview", "打印预览"));
  Nfile_preview->setShortcut(QKeySequence::Print);
  Nview_rate = doc(make("Nview_rate", "显示比例..."));
  Nview_outline = doc(make("Nview_outline", "根据大纲查看"));
  Nview_group = doc(make("Nview_group", "根据分组查看"));
  for (QAction* a : {Nview_outline, Nview_group}) a->setCheckable(true);
  // "报表(&R)" -> "工作报表(&R)": the menu is hidden, the shortcut works.
  Nrep_work = doc(make("Nrep_work", "工作报表(&R)"));
  Nrep_work->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F11));
  // The action is in no menu, so it is added to the frame itself for its shortcut to fire.
  addAction(Nrep_work);
  Nset_normal = doc(make("Nset_normal", "一般属性设置(&A)"));
  Nset_option = doc(make("Nset_option", "网图选项(&N)"));
  Nset_time = doc(make("Nset_time", "时间属性(&T)"));
  Nset_trav = doc(make("Nset_trav", "横道选择(&Y)"));
  Nset_note = doc(make("Nset_note", "图注属性(&C)"));
  Nset_calendar = doc(make("Nset_calendar", "日历设置(&D)"));
  Nset_res = doc(make("Nset_res", "资源数据库(&F)"));
  Nset_reschart = doc(make("Nset_reschart", "资源图表(&R)"));
  Nwin_cascade = doc(make("Nwin_cascade", "层叠"));
  Nwin_tileh = doc(make("Nwin_tileh", "横向平铺"));
  Nwin_tilev = doc(make("Nwin_tilev", "纵向平铺"));
  Nhelp_topics = make("Nhelp_topics", "帮助主题", "help");
  Nhelp_topics->setShortcut(QKeySequence::HelpContents);
  Nhelp_home = make("Nhelp_home", "访问公司网站", "home");
  Nhelp_update = make("Nhelp_update", "软件升级");
  Nhelp_about = make("Nhelp_about", "关于...");

  // Handlers.
  auto on = [this](QAction* a, auto handler) { connect(a, &QAction::triggered, this, handler); };
  for (QAction* a : {tb_new, Nfile_new}) on(a, &Tfm_main::Nfile_newClick);
  for (QAction* a : {tb_open, Nfile_open}) on(a, &Tfm_main::Nfile_openClick);
  for (QAction* a : {tb_save, Nfile_save}) on(a, &Tfm_main::Nfile_saveClick);
  for (QAction* a : {tb_export, Nfile_saveas}) on(a, &Tfm_main::Nfile_saveasClick);
  for (QAction* a : {tbtnUndo, Nedit_undo}) on(a, &Tfm_main::Nedit_undoClick);
  for (QAction* a : {tbtnRedo, Nedit_redo}) on(a, &Tfm_main::Nedit_redoClick);
  for (QAction* a : {tb_help, Nhelp_topics}) on(a, &Tfm_main::tb_helpClick);
  for (QAction* a : {tb_home, Nhelp_home}) on(a, &Tfm_main::tb_homeClick);
  on(Nfile_close, &Tfm_main::Nfile_closeClick);
  on(Nfile_desc, &Tfm_main::Nfile_descClick);
  on(Nfile_exit, &Tfm_main::Nfile_exitClick);
  on(tb_calendar, &Tfm_main::tb_calendarClick);
  on(Nview_menustyle, &Tfm_main::Nview_menustyleClick);
  on(Nview_chartedit, &Tfm_main::Nview_charteditClick);
  on(Nhelp_about, &Tfm_main::Nhelp_aboutClick);
  on(Nhelp_update, &Tfm_main::Nhelp_updateClick);
  on(Nwin_cascade, &Tfm_main::Cascade);
  on(Nwin_tileh, &Tfm_main::TileHorizontally);
  on(Nwin_tilev, &Tfm_main::TileVertically);
  on(tb_Longer, [this] { WithDocument([](Tfm_pert& d) { d.DayWidthLonger(); }); });
  on(tb_shorter, [this] { WithDocument([](Tfm_pert& d) { d.DayWidthShorter(); }); });
  for (QAction* a : {tb_zoomout, Nview_zoomin})
    on(a, [this] { WithDocument([](Tfm_pert& d) { d.ZoomOut(); }); });
  for (QAction* a : {tb_zoomin, Nview_zoomout})
    on(a, [this] { WithDocument([](Tfm_pert& d) { d.ZoomIn(); }); });
  on(tb_zoomrestore, [this] { WithDocument([](Tfm_pert& d) { d.ZoomRestore(); }); });
  on(tb_zoomwhole, [this] { WithDocument([](Tfm_pert& d) { d.ZoomWhole(); }); });
  on(tb_notres, [this] { WithDocument([](Tfm_pert& d) { d.SetResMode(kResNone); }); });
  // Choosing the decorated chart also moves to the resource editing state, unless that state is
  // already on.
  on(tb_res, [this] {
    WithDocument([](Tfm_pert& d) { d.SetResMode(kResWith); });
    if (ActiveDocument() && EditState != kStateResource) SelectEditState(kStateResource);
  });
  on(tb_resonly, [this] { WithDocument([](Tfm_pert& d) { d.SetResMode(kResOnly); }); });
  // Qt flips the check mark before the handler runs; UpdateCommands, inside WithDocument, then
  // sets both actions from the document's actual WithRuler value.
  for (QAction* a : {tb_frame, Nview_ruler})
    on(a, [this] { WithDocument([](Tfm_pert& d) { d.SetWithRuler(!d.WithRuler()); }); });
  for (QAction* a : {tb_time_network, Nview_timelogic}) on(a, [this] { SelectView(kViewLogic); });
  for (QAction* a : {tb_time_logic, Nview_timenet}) on(a, [this] { SelectView(kViewNetwork); });
  on(pertdat1, [this] { WithDocument([](Tfm_pert& d) { d.SaveDefaults(); }); });
  on(Nset_output, [this] { WithDocument([](Tfm_pert& d) { d.SaveParameters(); }); });
  on(Nset_input, [this] { WithDocument([](Tfm_pert& d) { d.LoadParameters(); }); });
  on(Nset_normal, [this] { WithDocument([](Tfm_pert& d) { d.SettingsGeneral(); }); });
  on(Nset_option, [this] { WithDocument([](Tfm_pert& d) { d.SettingsNetwork(); }); });
  on(Nset_time, [this] { WithDocument([](Tfm_pert& d) { d.SettingsTime(); }); });
  on(Nset_trav, [this] { WithDocument([](Tfm_pert& d) { d.SettingsBar(); }); });
  on(Nset_note, [this] { WithDocument([](Tfm_pert& d) { d.EditLegend(); }); });
  on(Nset_calendar, [this] { WithDocument([](Tfm_pert& d) { d.SettingsCalendar(); }); });
  on(Nset_res, [this] { WithDocument([](Tfm_pert& d) { d.ResourceDatabase(); }); });
  on(Nset_reschart, [this] { WithDocument([](Tfm_pert& d) { d.ResourceCharts(); }); });
  on(Nview_rate, [this] { WithDocument([](Tfm_pert& d) { d.DisplayScale(); }); });
  on(NprnSet, [this] { WithDocument([](Tfm_pert& d) { d.PrintSettings(); }); });
  on(Nfile_preview, [this] { WithDocument([](Tfm_pert& d) { d.PrintPreview(); }); });
  on(Nfile_export, [this] { WithDocument([](Tfm_pert& d) { d.ExportTableAs(); }); });
  on(Nfile_import, &Tfm_main::Nfile_importClick);
  for (QAction* a : {sp_drag, Nedit_drag}) on(a, [this] { SelectEditState(kStateDrag); });
  for (QAction* a : {sp_add, Nedit_add}) on(a, [this] { SelectEditState(kStateAdd); });
  // A structured binding cannot be captured directly, so a copy of the state key goes into each
  // lambda.
  for (auto& [state, pair] : stateActions_)
    for (QAction* a : {pair.first, pair.second}) on(a, [this, st = state] { SelectEditState(st); });
  for (QAction* a : {sp_outline, Nedit_outline}) on(a, [this] { SelectEditState(kStateOutline); });
  on(Nview_outline, [this] {
    // Triggering this again while the outline is shown hides the side panel instead.
    WithDocument([](Tfm_pert& d) { d.OutlineShown() ? d.HideSidePanel() : d.ShowOutline(); });
  });
  on(Nview_group, [this] {
    WithDocument([](Tfm_pert& d) { d.GroupingShown() ? d.HideSidePanel() : d.ShowGrouping(); });
  });
  on(Nrep_work, [this] { WithDocument([](Tfm_pert& d) { d.WorkReport(); }); });
  for (QAction* a : {sp_modify, Nedit_modify}) on(a, [this] { SelectEditState(kStateModify); });
  for (QAction* a : {sp_del, Nedit_del}) on(a, [this] { SelectEditState(kStateDelete); });
}

void Tfm_main::CreateMenus() {
  QMenuBar* bar = menuBar();
  QMenu* file = bar->addMenu("&F文件");
  file->setObjectName("Nfile");
  file->addActions({Nfile_new, Nfile_open, Nfile_close});
  file->addSeparator();
  file->addActions({Nfile_save, Nfile_saveas});
  file->addSeparator();
  file->addActions({Nfile_import, Nfile_export});
  file->addSeparator();
  file->addActions({NprnSet, Nfile_preview});
  file->addSeparator();
  file->addAction(Nfile_desc);
  file->addSeparator();
  file->addAction(Nfile_exit);

  QMenu* edit = bar->addMenu("&E编辑");
  edit->setObjectName("Nedit");
  edit->addActions({Nedit_undo, Nedit_redo});
  edit->addSeparator();
  edit->addActions({Nedit_add, Nedit_modify, Nedit_del, Nedit_drag});
  for (const TStateAction& st : StateActions()) edit->addAction(stateActions_[st.State].first);
  edit->addAction(Nedit_outline);

  QMenu* view = bar->addMenu("&V显示");
  view->setObjectName("Nview");
  view->addActions({Nview_timelogic, Nview_timenet});
  view->addSeparator();
  view->addAction(Nview_ruler);
  view->addActions({Nview_outline, Nview_group});
  view->addSeparator();
  view->addActions({Nview_zoomin, Nview_zoomout, Nview_rate});
  view->addSeparator();
  view->addActions({Nview_chartedit, Nview_menustyle});

  QMenu* set = bar->addMenu("&S设置");
  set->setObjectName("Nset");
  set->addActions({Nset_normal, Nset_option, Nset_time, Nset_note, Nset_trav, Nset_calendar});
  set->addSeparator();
  set->addActions({Nset_res, Nset_reschart});
  set->addSeparator();
  set->addActions({pertdat1, Nset_output, Nset_input});

  QMenu* window = bar->addMenu("&W窗口");
  window->setObjectName("Nwindow");
  window->addActions({Nwin_cascade, Nwin_tileh, Nwin_tilev});

  QMenu* help = bar->addMenu("&H帮助");
  help->setObjectName("Nhelp");
  help->addActions({Nhelp_topics, Nhelp_home});
  help->addSeparator();
  help->addAction(Nhelp_update);
  help->addAction(Nhelp_about);
}

void Tfm_main::CreateToolBars() {
  Toolbar1 = addToolBar("工具条");
  Toolbar1->setObjectName("Toolbar1");
  Toolbar1->setIconSize(QSize(24, 24));
  Toolbar1->addActions({tb_new, tb_open, tb_save, tb_export});
  Toolbar1->addSeparator();
  Toolbar1->addActions({tbtnUndo, tbtnRedo});
  Toolbar1->addSeparator();
  Toolbar1->addActions({tb_Longer, tb_shorter});
  Toolbar1->addSeparator();
  Toolbar1->addActions({tb_zoomout, tb_zoomrestore, tb_zoomin, tb_zoomwhole});
  Toolbar1->addSeparator();
  Toolbar1->addActions({tb_frame, tb_notres, tb_res, tb_resonly});
  Toolbar1->addSeparator();
  Toolbar1->addAction(tb_calendar);
  Toolbar1->addSeparator();
  Toolbar1->addActions({tb_time_network, tb_time_logic});
  Toolbar1->addSeparator();
  Toolbar1->addActions({tb_home, tb_help});

  // The editing bar docks on the left, top or right and can float.
  pn_chartedit = new QToolBar("网络图工具条", this);
  pn_chartedit->setObjectName("pn_chartedit");
  pn_chartedit->setMovable(true);
  pn_chartedit->setFloatable(true);
  pn_chartedit->setAllowedAreas(Qt::LeftToolBarArea | Qt::TopToolBarArea | Qt::RightToolBarArea);
  pn_chartedit->setIconSize(QSize(24, 24));
  pn_chartedit->addActions({sp_drag, sp_add, sp_modify, sp_del});
  for (const TStateAction& st : StateActions()) pn_chartedit->addAction(stateActions_[st.State].second);
  pn_chartedit->addAction(sp_outline);
  CreateBarActions();
  // The connections below are made only after the bar is docked, so its first minimum size is set
  // here by hand.
  addToolBar(Qt::LeftToolBarArea, pn_chartedit);
  EditBarDocked(Qt::LeftToolBarArea);
  // The filter turns a close of the floating bar into switching it off (see eventFilter).
  pn_chartedit->installEventFilter(this);
  connect(pn_chartedit, &QToolBar::topLevelChanged, this, &Tfm_main::EditBarFloating);
  // A change of orientation means the bar moved to another area, so the minimum size is recomputed
  // from where it is now.
  connect(pn_chartedit, &QToolBar::orientationChanged, this,
          [this] { EditBarDocked(toolBarArea(pn_chartedit)); });
  connect(pn_chartedit, &QToolBar::visibilityChanged, this, [this](bool visible) {
    // Minimising the frame hides the bar too; only a bar hidden while the
    // frame is visible counts as switched off.
    if (visible || isVisible()) Nview_chartedit->setChecked(visible);
  });
}

void Tfm_main::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("StatusBar1");
  bar->setSizeGripEnabled(false);
  // The five panels share the width 20 : 20 : 24 : 10 : 26. The frame fills
  // the screen, so these are the shares of the screen width; as stretch
  // factors they also hold when the frame is made smaller.
  const int shares[5] = {20, 20, 24, 10, 26};
  for (int i = 0; i < 5; ++i) {
    auto* panel = new QLabel(bar);
    panel->setObjectName(QString("StatusPanel%1").arg(i + 1));
    // An Ignored horizontal policy lets the stretch factors alone decide widths, so long text does
    // not widen a panel. AddDocument fills them as 0 position, 1 day, 2 state, 3 zoom and 4 total
    // project days.
    panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addPermanentWidget(panel, shares[i]);
    StatusPanels[i] = panel;
  }
}

// --- documents -------------------------------------------------------------------

QList<Tfm_pert*> Tfm_main::Documents() const {
  QList<Tfm_pert*> docs;
  // The list is in creation order, which makes back() in ActiveDocument the newest open document.
  for (QMdiSubWindow* sub : mdiArea_->subWindowList()) {
    // A closed window stays in the list until it is deleted; it no longer counts.
    if (sub->isHidden()) continue;
    if (auto* doc = qobject_cast<Tfm_pert*>(sub->widget())) docs << doc;
  }
  return docs;
}

Tfm_pert* Tfm_main::ActiveDocument() const {
  // A current sub-window that is already closed but not yet deleted is passed over.
  if (QMdiSubWindow* sub = mdiArea_->currentSubWindow(); sub && !sub->isHidden())
    if (auto* doc = qobject_cast<Tfm_pert*>(sub->widget())) return doc;
  // Without an active window (the frame itself not active) the most recent
  // document is the one the commands act on.
  QList<Tfm_pert*> docs = Documents();
  return docs.isEmpty() ? nullptr : docs.back();
}

// Runs f only when there is a document, but refreshes the commands in every case, so a handler can
// never leave the actions out of date.
template <class F>
void Tfm_main::WithDocument(F&& f) {
  if (Tfm_pert* doc = ActiveDocument()) f(*doc);
  UpdateCommands();
}

QMdiSubWindow* Tfm_main::AddDocument(Tfm_pert* doc) {
  QMdiSubWindow* sub = mdiArea_->addSubWindow(doc);
  // Closing the window deletes it together with its document, which it owns as its widget.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  ApplyMenuColors(doc, menuColors_);
  // Every open document sends these signals, but only the active one may update the commands and
  // status panels.
  connect(doc, &Tfm_pert::StateChanged, this, [this, doc] {
    if (doc == ActiveDocument()) UpdateCommands();
  });
  connect(doc, &Tfm_pert::ZoomChanged, this, [this, doc](const QString& text) {
    if (doc == ActiveDocument()) StatusPanels[3]->setText(text);
  });
  connect(doc, &Tfm_pert::PointerStatus, this,
          [this, doc](const QString& position, const QString& day, const QString& state) {
            if (doc != ActiveDocument()) return;
            StatusPanels[0]->setText(position);
            StatusPanels[1]->setText(day);
            StatusPanels[2]->setText(state);
            StatusPanels[4]->setText(QStringLiteral("总工期：%1 天").arg(doc->Plan().Header.ProjDays));
          });
  // Refreshing while the window is being destroyed would still see it in the area's list, so the
  // refresh is queued to the event loop.
  connect(sub, &QObject::destroyed, this, [this] {
    // The area drops the window from its list after this signal.
    QTimer::singleShot(0, this, &Tfm_main::UpdateCommands);
  });
  // A new window takes most of the area, cascaded below the others so that
  // each stays in reach.
  const QSize area = mdiArea_->viewport()->size();
  // For example, an area of 1000x700 gives a window of 850x595. With two other visible windows the
  // step is 52, giving the point (52,52). With seven others the step is also 26*(7%5)=52. Each
  // coordinate is clamped so the window stays inside the area: in 500x400, four others give a step
  // of 104 but the point (75,60). In an area of 400x300 or less the window keeps its default
  // geometry.
  if (area.width() > 400 && area.height() > 300) {
    const QSize size = area * 0.85;
    int others = 0;
    for (QMdiSubWindow* w : mdiArea_->subWindowList()) others += w != sub && !w->isHidden();
    const int step = 26 * (others % 5);
    sub->setGeometry(QRect(
        QPoint(std::min(step, area.width() - size.width()), std::min(step, area.height() - size.height())),
        size));
  }
  sub->show();
  mdiArea_->setActiveSubWindow(sub);
  ShowEditBar(true);
  return sub;
}

Tfm_pert* Tfm_main::NewDocument() {
  auto* doc = new Tfm_pert;
  AddDocument(doc);
  // The new window is already shown and so counted, so the first plan gets 1, the second 2, and so
  // on.
  doc->NewPlan(Documents().size());
  // A new plan is drawn at once: the add state.
  SelectEditState(kStateAdd);
  UpdateCommands();
  return doc;
}

Tfm_pert* Tfm_main::OpenPlanFile(const QString& fileName) {
  auto* doc = new Tfm_pert;
  // The window exists before the plan is read. On failure, deleting the sub-window also deletes
  // the document inside it.
  QMdiSubWindow* sub = AddDocument(doc);
  // A failure inside the document is logged like any other and counts as a
  // plan that could not be opened.
  if (!Guarded("OpenPlan", false, [&] { return doc->OpenPlan(fileName); })) {
    // The document told the user why; no window is left behind.
    delete sub;
    // The editing bar hides again when the failed window was the only document.
    if (Documents().isEmpty()) ShowEditBar(false);
    UpdateCommands();
    return nullptr;
  }
  SelectEditState(kStateAdd);
  UpdateCommands();
  return doc;
}

// Also reached when the activation signal carries no window, for example after the last one
// closes; the commands are then refreshed for no document.
void Tfm_main::DocumentActivated() {
  if (Tfm_pert* doc = ActiveDocument()) {
    StatusPanels[3]->setText(doc->ZoomText());
    // The document's own editing state is selected again through its
    // button; a state without a button on the bar selects dragging.
    SelectEditState(HasEditButton(doc->EditState()) ? doc->EditState() : kStateDrag);
  }
  UpdateCommands();
}

// This is the one place that derives every action's enabled and checked state from the active
// document, so it must be called after anything that changes that document or which document is
// active.
void Tfm_main::UpdateCommands() {
  Tfm_pert* doc = ActiveDocument();
  const bool has = doc != nullptr;
  for (QAction* a : documentActions_) a->setEnabled(has);
  const bool undo = has && doc->CanUndo();
  const bool redo = has && doc->CanRedo();
  tbtnUndo->setEnabled(undo);
  Nedit_undo->setEnabled(undo);
  tbtnRedo->setEnabled(redo);
  Nedit_redo->setEnabled(redo);
  if (has) {
    const int view = doc->ViewMode();
    tb_time_network->setChecked(view == kViewLogic);
    tb_time_logic->setChecked(view == kViewNetwork);
    Nview_timelogic->setChecked(view == kViewLogic);
    Nview_timenet->setChecked(view == kViewNetwork);
    tb_frame->setChecked(doc->WithRuler());
    Nview_ruler->setChecked(doc->WithRuler());
    // The resource chart is part of the decorated chart.
    const int res = doc->Plan().Settings.ResMode;
    tb_notres->setChecked(res == kResNone);
    tb_res->setChecked(res == kResWith);
    tb_resonly->setChecked(res == kResOnly);
    // The resource buttons are usable only while the decorated chart (WithRuler) is shown.
    for (QAction* a : {tb_notres, tb_res, tb_resonly}) a->setEnabled(doc->WithRuler());
    Nview_outline->setChecked(doc->OutlineShown());
    Nview_group->setChecked(doc->GroupingShown());
    UpdateBarCommands(doc);
  } else {
    Nview_outline->setChecked(false);
    Nview_group->setChecked(false);
    tb_frame->setChecked(false);
    Nview_ruler->setChecked(false);
    StatusPanels[3]->clear();
    // With no document, no editing state may show as checked in either group.
    for (QActionGroup* g : {editBarGroup_, editMenuGroup_}) {
      g->setExclusive(false);
      for (QAction* a : g->actions()) a->setChecked(false);
      g->setExclusive(true);
    }
    // The buttons of a group cannot all be unchecked without leaving it.
    viewGroup_->setExclusive(false);
    tb_time_network->setChecked(false);
    tb_time_logic->setChecked(false);
    if (tb_traverse) tb_traverse->setChecked(false);
    viewGroup_->setExclusive(true);
    UpdateBarCommands(nullptr);
  }
}

void Tfm_main::SelectView(int mode) {
  WithDocument([mode](Tfm_pert& d) {
    // SetViewMode is called only when the mode actually changes.
    if (d.ViewMode() != mode) d.SetViewMode(mode);
  });
}

// States without a bar button fall back to dragging. The frame's EditState, both groups and the
// document then all take the same state, and exclusivity keeps exactly one action of each group
// checked.
void Tfm_main::SelectEditState(int state) {
  if (!HasEditButton(state)) state = kStateDrag;
  EditState = state;
  sp_drag->setChecked(state == kStateDrag);
  Nedit_drag->setChecked(state == kStateDrag);
  sp_add->setChecked(state == kStateAdd);
  Nedit_add->setChecked(state == kStateAdd);
  for (auto& [st, pair] : stateActions_)
    for (QAction* a : {pair.first, pair.second}) a->setChecked(st == state);
  // The resource state shows the resource charts.
  if (Tfm_pert* doc = ActiveDocument(); doc && state == kStateResource && doc->Plan().Settings.ResMode == kResNone)
    doc->SetResMode(kResWith);
  sp_outline->setChecked(state == kStateOutline);
  Nedit_outline->setChecked(state == kStateOutline);
  sp_modify->setChecked(state == kStateModify);
  Nedit_modify->setChecked(state == kStateModify);
  sp_del->setChecked(state == kStateDelete);
  Nedit_del->setChecked(state == kStateDelete);
  // SetEditState is skipped when the document already has this state, for example when
  // DocumentActivated reselects the document's own state.
  if (Tfm_pert* doc = ActiveDocument(); doc && doc->EditState() != state) doc->SetEditState(state);
  if (Tfm_pert* doc = ActiveDocument()) StatusPanels[2]->setText(doc->StateText());
}

// --- start and drops ---------------------------------------------------------------

QString Tfm_main::PlanArgument(const QStringList& arguments) {
  bool options = true;
  for (const QString& arg : arguments) {
    if (options && arg == "--") {
      options = false;
      continue;
    }
    if (options && arg.startsWith('-')) continue;
    if (!arg.isEmpty()) return arg;
  }
  return {};
}

void Tfm_main::OpenStartArguments(const QStringList& arguments) {
  const QString plan = PlanArgument(arguments);
  // A relative path is resolved against the current working directory.
  if (!plan.isEmpty()) OpenPlanFile(QFileInfo(plan).absoluteFilePath());
}

void Tfm_main::OpenDroppedFiles(const QStringList& files) {
  // Only one file is opened: the last regular file in the list, so [a.spt, folder, b.spt] opens
  // b.spt and [a.spt, folder] opens a.spt.
  for (auto it = files.crbegin(); it != files.crend(); ++it) {
    if (QFileInfo(*it).isFile()) {
      OpenPlanFile(*it);
      return;
    }
  }
}

void Tfm_main::dragEnterEvent(QDragEnterEvent* event) {
  // Any drag carrying URLs is accepted here; non-local URLs and folders are sifted out on drop.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void Tfm_main::dropEvent(QDropEvent* event) {
  QStringList files;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  event->acceptProposedAction();
  OpenDroppedFiles(files);
}

// --- commands ----------------------------------------------------------------------

void Tfm_main::Nfile_newClick() { NewDocument(); }

void Tfm_main::Nfile_openClick() {
  TFileDialogRequest request;
  request.title = "打开";
  request.folder = PlanFolder();
  // The filter is written in the program's "A(*.a)|*.a" form, which the file dialog hook
  // translates.
  request.filter = "网络计划文件(*.spt)|*.spt|所有文件(*.*)|*.*";
  request.defaultSuffix = "spt";
  const TFileDialogAnswer answer = RunFileDialog(this, request);
  // An empty file name means the dialog was cancelled.
  if (answer.fileName.isEmpty()) return;
  OpenPlanFile(answer.fileName);
}

void Tfm_main::Nfile_importClick() {
  const QString table = AskTableFile(this);
  if (table.isEmpty()) return;
  // With a plan open, its works may be joined by the table's; otherwise, or
  // when the user says no, the table becomes a plan of its own.
  if (Tfm_pert* doc = ActiveDocument(); doc && !doc->Plan().Works.empty()) {
    const Answer answer =
        AskYesNoCancel("把表格中的工作加入当前网络计划吗？\n选“否”则由表格新建一个网络计划。");
    if (answer == Answer::Cancel) return;
    if (answer == Answer::Yes) {
      doc->ImportTableHere(table);
      UpdateCommands();
      return;
    }
  }
  auto* doc = new Tfm_pert;
  QMdiSubWindow* sub = AddDocument(doc);
  // The count includes the window just added, so the table's plan is numbered like a new plan from
  // NewDocument.
  if (!Guarded("ImportTable", false, [&] { return doc->NewPlanFromTable(Documents().size(), table); })) {
    delete sub;
    if (Documents().isEmpty()) ShowEditBar(false);
    UpdateCommands();
    return;
  }
  SelectEditState(kStateAdd);
  UpdateCommands();
}

void Tfm_main::Nfile_closeClick() {
  if (Tfm_pert* doc = ActiveDocument()) {
    // The document may refuse to close. A window that does close stays in the area's list, hidden,
    // until its deferred deletion, and Documents already leaves it out.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(doc->parentWidget())) sub->close();
  }
  if (Documents().isEmpty()) ShowEditBar(false);
  UpdateCommands();
}

void Tfm_main::Nfile_saveClick() {
  WithDocument([](Tfm_pert& d) { d.Save(); });
}

void Tfm_main::Nfile_saveasClick() {
  WithDocument([](Tfm_pert& d) { d.SaveAs(); });
}

void Tfm_main::Nfile_descClick() {
  WithDocument([](Tfm_pert& d) { d.ProjectOverview(); });
}

void Tfm_main::Nfile_exitClick() { close(); }

void Tfm_main::Nedit_undoClick() {
  WithDocument([](Tfm_pert& d) {
    if (d.CanUndo()) d.Undo();
  });
}

void Tfm_main::Nedit_redoClick() {
  WithDocument([](Tfm_pert& d) {
    if (d.CanRedo()) d.Redo();
  });
}

// Windows are closed one by one in creation order. A refusal stops the exit, but the windows
// closed before it stay closed, so the commands are refreshed.
void Tfm_main::closeEvent(QCloseEvent* event) {
  // Each document asks about its unsaved changes and can stop the exit.
  for (QMdiSubWindow* sub : mdiArea_->subWindowList()) {
    if (sub->isHidden()) continue;
    if (!sub->close()) {
      event->ignore();
      UpdateCommands();
      return;
    }
  }
  event->accept();
}

// --- editing bar ---------------------------------------------------------------------

void Tfm_main::Nview_charteditClick() { ShowEditBar(Nview_chartedit->isChecked()); }

// Keeps the menu item's check mark in step with the bar, whichever path showed or hid it.
void Tfm_main::ShowEditBar(bool visible) {
  pn_chartedit->setVisible(visible);
  Nview_chartedit->setChecked(visible);
}

// A floating bar keeps the size EditBarFloating gave it. A docked one gets a minimum width on the
// left or right and a minimum height on top.
void Tfm_main::EditBarDocked(Qt::ToolBarArea area) {
  if (pn_chartedit->isFloating()) return;
  switch (area) {
    case Qt::LeftToolBarArea:
      pn_chartedit->setMinimumSize(55, 0);
      break;
    case Qt::RightToolBarArea:
      pn_chartedit->setMinimumSize(50, 0);
      break;
    case Qt::TopToolBarArea:
      pn_chartedit->setMinimumSize(0, 50);
      break;
    default:
      pn_chartedit->setMinimumSize(0, 0);
      break;
  }
}

void Tfm_main::EditBarFloating(bool floating) {
  if (floating) {
    // The docked minimum is dropped first so the bar can take the smaller floating width.
    pn_chartedit->setMinimumSize(0, 0);
    // Qt lays the floating bar out after this signal; size it afterwards.
    QTimer::singleShot(0, pn_chartedit, [bar = pn_chartedit] {
      // The bar may have been docked again before the queued call runs; only a bar that is still
      // floating is resized.
      if (bar->isFloating()) bar->resize(58, 450);
    });
  } else {
    EditBarDocked(toolBarArea(pn_chartedit));
  }
}

bool Tfm_main::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pn_chartedit && event->type() == QEvent::Close) {
    // Closing the floating bar is the same as switching it off in the menu.
    event->ignore();
    ShowEditBar(false);
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- windows -----------------------------------------------------------------------------

void Tfm_main::Cascade() { mdiArea_->cascadeSubWindows(); }

namespace {
// Shares the viewport evenly among the visible, non-minimised windows, each restored to normal
// first so that a maximised one can be resized. With integer division a height of 700 split three
// ways gives 0-233, 233-466 and 466-700, filling the area with no gap.
void Tile(QMdiArea* area, Qt::Orientation stacking) {
  QList<QMdiSubWindow*> subs;
  for (QMdiSubWindow* sub : area->subWindowList())
    if (!sub->isHidden() && !sub->isMinimized()) subs << sub;
  if (subs.isEmpty()) return;
  const QRect r = area->viewport()->rect();
  const int n = int(subs.size());
  for (int i = 0; i < n; ++i) {
    subs[i]->showNormal();
    if (stacking == Qt::Vertical) {
      const int top = r.height() * i / n, bottom = r.height() * (i + 1) / n;
      subs[i]->setGeometry(0, top, r.width(), bottom - top);
    } else {
      const int left = r.width() * i / n, right = r.width() * (i + 1) / n;
      subs[i]->setGeometry(left, 0, right - left, r.height());
    }
  }
}
}  // namespace

// TileHorizontally stacks the windows one above another, each at full width, while TileVertically
// sets them side by side at full height.
void Tfm_main::TileHorizontally() { Tile(mdiArea_, Qt::Vertical); }
void Tfm_main::TileVertically() { Tile(mdiArea_, Qt::Horizontal); }

// --- menu style ----------------------------------------------------------------------------

QString Tfm_main::MenuIniPath() { return QString::fromStdString(ProgramFolder()) + "menu.ini"; }

// Applies the colours to the frame and every open document, then stores them. Documents opened
// later get menuColors_ in AddDocument.
void Tfm_main::SetMenuColors(const TMenuColors& colors) {
  menuColors_ = colors;
  ApplyMenuColors(this, colors);
  for (Tfm_pert* doc : Documents()) ApplyMenuColors(doc, colors);
  SaveMenuColors(MenuIniPath(), colors);
}

void Tfm_main::Nview_menustyleClick() {
  TMenuStyleDialog dialog(menuColors_, this);
  if (dialog.exec() == QDialog::Accepted) SetMenuColors(dialog.Colors());
}

// --- help, home page, calculator, about ---------------------------------------------------

QString Tfm_main::HomePage() {
  QSettings ini(QString::fromStdString(ProgramFolder()) + "varuno.ini", QSettings::IniFormat);
  // A missing or blank HomePage key falls back to kDefaultHomePage.
  const QString page = ini.value("HomePage").toString().trimmed();
  return page.isEmpty() ? QString(kDefaultHomePage) : page;
}

QString Tfm_main::ManualPath() {
  const QString folder = QString::fromStdString(ProgramFolder());
  const QString exeDir = QCoreApplication::applicationDirPath();
  const QStringList candidates = {folder + "docs/manual/index.html", folder + "../docs/manual/index.html",
                                  exeDir + "/docs/manual/index.html",
                                  exeDir + "/../share/varuno/docs/manual/index.html"};
  // The first existing candidate wins. Its canonical path resolves the ".." parts, and the result
  // is empty when none exists.
  for (const QString& path : candidates)
    if (QFileInfo(path).isFile()) return QFileInfo(path).canonicalFilePath();
  return {};
}

void Tfm_main::tb_helpClick() {
  const QString manual = ManualPath();
  if (manual.isEmpty()) {
    ShowWarning("没有找到帮助文件（docs/manual/index.html）。");
    return;
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(manual)))
    ShowWarning(("无法打开帮助文件：" + manual).toStdString());
}

void Tfm_main::tb_homeClick() {
  const QUrl url(HomePage());
  if (!QDesktopServices::openUrl(url)) ShowWarning(("无法打开网页：" + url.toString()).toStdString());
}

void Tfm_main::tb_calendarClick() { StartCalculator(); }

void Tfm_main::Nhelp_updateClick() {
  // A true result leads to the message and a restart.
  if (RunManualUpdate(QCoreApplication::applicationFilePath(), VersionText, this)) {
    ShowWarning("下载更新完成,程序将重新运行!");
    RestartAfterUpdate();
  }
}

void Tfm_main::StartUpdateCheck(const QStringList& arguments) {
  // A restart after an update does not check again.
  if (arguments.contains("-s")) return;
  // The callback acts only when the program file was replaced, and then restarts just like a
  // manual update.
  StartAutomaticUpdateCheck(QCoreApplication::applicationFilePath(), VersionText, this, [this](bool replaced) {
    if (!replaced) return;
    ShowWarning("在线升级成功,程序将重新运行!");
    RestartAfterUpdate();
  });
}

void Tfm_main::RestartAfterUpdate() {
  // Closing asks about unsaved plans; when the user keeps the window open
  // the new program starts next time instead.
  if (!close()) return;
  // The "-s" argument tells StartUpdateCheck in the new process to skip its check.
  QProcess::startDetached(QCoreApplication::applicationFilePath(), {"-s"});
  QCoreApplication::quit();
}

void Tfm_main::Nhelp_aboutClick() {
  TAboutBox box(VersionText, this);
  box.exec();
}

QIcon OwnToolIcon(const QString& name) {
  // The static local runs InitIconResources exactly once, on the first icon request, before any
  // resource path is read.
  static const bool loaded = [] {
    InitIconResources();
    return true;
  }();
  (void)loaded;
  return QIcon(":/icons/" + name + ".svg");
}

QIcon ToolIcon(const QString& name) {
  static const QHash<QString, QString> kThemeNames = {
      {"new", "document-new"},
      {"open", "document-open"},
      {"save", "document-save"},
      {"saveas", "document-save-as"},
      {"undo", "edit-undo"},
      {"redo", "edit-redo"},
      {"zoomin", "zoom-in"},
      {"zoomout", "zoom-out"},
      {"zoomrestore", "zoom-original"},
      {"zoomwhole", "zoom-fit-best"},
      {"calc", "accessories-calculator"},
      {"home", "go-home"},
      {"help", "help-contents"},
  };
  const QIcon own = OwnToolIcon(name);
  const QString theme = kThemeNames.value(name);
  // Names in the table prefer the desktop theme's icon, with the own SVG used when the theme lacks
  // it. Other names, such as "longer", always use the own SVG.
  return theme.isEmpty() ? own : QIcon::fromTheme(theme, own);
}

}  // namespace varuno
