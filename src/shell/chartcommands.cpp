// The decorated chart of a document window: the ruler command
// "含时间标尺(&R)", the assembly run when a plan is opened or its view
// changes, and the title and section dialogs opened by a double-click on the
// title or on the left title column.
#include <QMouseEvent>
#include <QScrollArea>

#include "base/errorlog.h"
#include "cad/mycad.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "chartshapes/markers.h"
#include "dialogs/chartdialogs.h"
#include "model/modes.h"
#include "shell/docwindow.h"

namespace varuno {

namespace {

// Watches the canvas for double-clicks on the title and the left title
// column; every other event goes on to the editing states.
class DecorationClicks : public QObject {
 public:
  explicit DecorationClicks(Tfm_pert* doc) : QObject(&doc->Canvas()), doc_(doc) {
    setObjectName("DecorationClicks");
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonDblClick || watched != &doc_->Canvas()) return false;
    const auto* me = static_cast<QMouseEvent*>(event);
    const double z = doc_->Canvas().Zoom();
    const QPointF p = me->position() / z;
    TChartFrame& f = doc_->Frame();
    auto inside = [&](const TKyText* t) {
      return t && t->Visible && QRectF(t->left, t->top, t->width, t->height).contains(p);
    };
    if (inside(f.Title)) {
      doc_->EditTitle();
      return true;
    }
    // In the add state a double-click there adds a section division (the
    // state does it); elsewhere it opens the section settings.
    if (inside(f.LeftTitle) && doc_->EditState() != kStateAdd) {
      TSectionDiv* hit = nullptr;
      auto& sections = doc_->Plan().Sections;
      for (std::size_t i = 0; i < f.SectionTexts.size() && i < sections.size(); ++i)
        if (inside(f.SectionTexts[i])) hit = sections[i].get();
      doc_->EditSection(hit);
      return true;
    }
    return false;
  }

 private:
  Tfm_pert* doc_;
};

}  // namespace

bool Tfm_pert::WithRuler() const { return plan_->Settings.WithRuler; }

void Tfm_pert::SetWithRuler(bool on) {
  if (plan_->Settings.WithRuler == on) return;
  plan_->Settings.WithRuler = on;
  CreateChart();
  // The ruler setting travels with the plan.
  plan_->Modified = true;
  emit StateChanged();
}

void Tfm_pert::CreateChart() {
  if (!canvas_->findChild<DecorationClicks*>("DecorationClicks"))
    canvas_->installEventFilter(new DecorationClicks(this));
  chart_->ViewportSize = scrollBox_->viewport()->size();
  frame_->CreateChart();
  canvas_->Invalidate();
}

void Tfm_pert::SetResMode(int mode) {
  if (mode < kResNone || mode > kResOnly || mode == plan_->Settings.ResMode) return;
  plan_->Settings.ResMode = static_cast<uint8_t>(mode);
  chart_->ViewportSize = scrollBox_->viewport()->size();
  frame_->showRes();
  canvas_->Invalidate();
  plan_->Modified = true;
  emit StateChanged();
}

void Tfm_pert::EditTitle() {
  Tfm_SetTitle dialog(plan_->Header, plan_->Settings, this);
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.Store(plan_->Header, plan_->Settings);
  CreateChart();
  plan_->Modified = true;
  emit StateChanged();
}

void Tfm_pert::EditSection(TSectionDiv* section) {
  TfmSectionDivSet dialog(section, plan_->Settings.SectionNameWidth, this);
  if (dialog.exec() != QDialog::Accepted) return;
  if (section) *section = dialog.Section();
  plan_->Settings.SectionNameWidth = static_cast<uint16_t>(dialog.SectionNameWidth());
  for (auto& s : plan_->Sections) s->NameWidth = static_cast<int16_t>(dialog.SectionNameWidth());
  CreateChart();
  plan_->Modified = true;
  emit StateChanged();
}

}  // namespace varuno
