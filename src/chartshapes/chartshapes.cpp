/*
 * Registers the plan chart's shape classes with the shape factory under the names chart builders
 * use, maps the Chinese and Tahoma face names that plans use onto fonts installed here, and turns
 * stored font records into shape fonts. RegisterChartShapes also registers the generic drawing
 * shapes first, so one call makes every chart shape creatable by name. Font substitutions are
 * applied at the Qt level and so affect every later QFont lookup of those faces.
 */
#include "chartshapes/chartshapes.h"

#include <QFont>
#include <QStringList>

#include "cad/genericshapes.h"
#include "cad/shapefactory.h"
#include "chartshapes/calendarline.h"
#include "chartshapes/curve.h"
#include "chartshapes/legend.h"
#include "chartshapes/markers.h"
#include "chartshapes/rulers.h"
#include "chartshapes/traverse.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/workline.h"

namespace varuno {

namespace {

template <class T>
void Register(const char* name) {
  // The factory calls this lambda with the owning CAD object to build a fresh shape of type T for
  // the registered name.
  RegisterShapeClass(name, [](TMyCAD* owner) -> TMyShape* { return new T(owner); });
}

}  // namespace

void RegisterChartShapes() {
  // The generic drawing shapes and symbols come with the chart's own.
  RegisterGenericShapes();
  // Names are registered exactly as written, in their mixed case, so records and builders must use
  // these spellings.
  Register<TKyTrackLine>("TkyTrackline");
  Register<TKyHintChart>("TKyhintchart");
  Register<TKyText>("tkytext");
  Register<TKyFreezeline>("tkyfreezeline");
  Register<TNodeArc>("tnodearc");
  Register<TKyWorkLine>("tkyworkline");
  Register<TKyVanLine>("tkyvanline");
  Register<TKyEndFlag>("tkyendflag");
  Register<TImgCellEntry>("TImgCellEntry");
  Register<TKyChartDesc>("TKyChartDesc");
  Register<TCellEntry>("TCellEntry");
  Register<TKyFloorGrid>("TKyFloorGrid");
  Register<TKyCalenderLine>("TKyCalenderLine");
  Register<TKyYearRuler>("TKyYearRuler");
  Register<TKyProjectMonthRuler>("TKyprojectMonthRuler");
  Register<TKyCurve>("TKycurve");
  Register<TKyProjectWeekRuler>("TKyprojectweekRuler");
  Register<TKyWeekRuler>("TKyweekRuler");
  Register<TKyDayRuler>("TKyDayRuler");
  Register<TKyMonthRuler>("TKyMonthRuler");
  Register<TKyProjectRuler>("tkyprojectruler");
  Register<TkyChartNoteBox>("tkychartnotebox");
  Register<TkyTraverselinkline>("TKyTraverseLinkLine");
  Register<TKyTraverseLine>("TKyTraverseLine");
}

void InstallFontSubstitutions() {
  const QString serif = QStringLiteral("Noto Serif CJK SC");
  const QString sans = QStringLiteral("Noto Sans CJK SC");
  const QString tahoma = QStringLiteral("DejaVu Sans");
  // Each face gets an ordered fallback list: serif faces try the serif font first, 黑体/SimHei the
  // sans one, and Tahoma a Latin sans before the CJK sans.
  const struct {
    QString face;
    QStringList subs;
  } table[] = {
      {QStringLiteral("宋体"), {serif, sans}},    {QStringLiteral("SimSun"), {serif, sans}},
      {QStringLiteral("新宋体"), {serif, sans}},  {QStringLiteral("NSimSun"), {serif, sans}},
      {QStringLiteral("黑体"), {sans, serif}},    {QStringLiteral("SimHei"), {sans, serif}},
      {QStringLiteral("Tahoma"), {tahoma, sans}},
  };
  for (const auto& e : table) {
    // Replace rather than append, so that calling twice keeps one list.
    QFont::removeSubstitutions(e.face);
    QFont::insertSubstitutions(e.face, e.subs);
  }
}

TFont ShapeFontFromRec(const TFontRec& rec) {
  TFont f;
  // An empty face name becomes 宋体, which the substitution table then maps onto an installed serif
  // font.
  f.Name = rec.name.empty() ? std::string("宋体") : rec.name;
  f.Size = rec.size;
  f.Color = rec.colour;
  f.Charset = rec.charset;
  // Style starts empty, so only the four mapped record bits carry over and any other bits are
  // dropped.
  f.Style = 0;
  if (rec.style & kFontBold) f.Style |= fsBold;
  if (rec.style & kFontItalic) f.Style |= fsItalic;
  if (rec.style & kFontUnderline) f.Style |= fsUnderline;
  if (rec.style & kFontStrikeOut) f.Style |= fsStrikeOut;
  return f;
}

}  // namespace varuno
