#!/usr/bin/env python3
"""Writes the JSON sources of the example plans in examples/.

Each example is described below as an activity-on-arrow network: nodes on
rows, works between them. Node days are the earliest days the works allow;
Varuno recomputes everything when the plan is converted and computed:

    varuno-cli convert examples/foundation.json /tmp/f.spt
    varuno-cli compute /tmp/f.spt -o examples/foundation.spt
"""
import datetime
import json
import sys


class Net:
    def __init__(self, name, start, title):
        self.header = {"ProjName": name, "StartDate": start, "EndDate": start, "ProjDays": 1,
                       "NetTitle": title, "BarTitle": title}
        self.nodes = []
        self.works = []

    def node(self, row):
        self.nodes.append({"NodeID": len(self.nodes) + 1, "NodeTime": 0, "VertPos": row})
        return len(self.nodes)

    def work(self, name, days, start, end, row=None, kind=0, **extra):
        end_row = self.nodes[end - 1]["VertPos"]
        start_row = self.nodes[start - 1]["VertPos"]
        wid = len(self.works) + 1
        w = {"WorkID": wid, "WorkCode": wid, "WorkName": name if kind != 1 else "",
             "RunTime": days if kind in (0, 4) else 0, "WorkType": kind,
             "StartNode": start, "EndNode": end,
             # A work that changes rows runs on the lower of the two rows, so
             # that returning links do not lie over the main line.
             "VertPos": row if row is not None else max(start_row, end_row),
             "VertPos1": start_row, "VertPos2": end_row, "Rate": -1.0,
             "UseBarColor": False, "BarColor": 16711680, "WorkLoad": "0", "WorkLoadUnit": ""}
        w.update(extra)
        self.works.append(w)
        # Earliest day of the end node.
        t = self.nodes[start - 1]["NodeTime"] + w["RunTime"]
        self.nodes[end - 1]["NodeTime"] = max(self.nodes[end - 1]["NodeTime"], t)
        return wid

    def chain(self, row, start, items):
        """Works one after another on a row; returns the last node."""
        node = start
        for name, days in items:
            nxt = self.node(row)
            self.work(name, days, node, nxt, row=row)
            node = nxt
        return node

    def doc(self, rest_days=(), day_width=16, settings=None, extra=None):
        # Node days settle only when every work is in; a work starts at its
        # start node's day, as if drawn there.
        changed = True
        while changed:
            changed = False
            for w in self.works:
                t = self.nodes[w["StartNode"] - 1]["NodeTime"] + w["RunTime"]
                if self.nodes[w["EndNode"] - 1]["NodeTime"] < t:
                    self.nodes[w["EndNode"] - 1]["NodeTime"] = t
                    changed = True
        for w in self.works:
            w["CalStart"] = self.nodes[w["StartNode"] - 1]["NodeTime"]
            w["CalEnd"] = w["CalStart"] + w["RunTime"]
        days = max(n["NodeTime"] for n in self.nodes)
        start = datetime.date.fromisoformat(self.header["StartDate"])
        self.header["ProjDays"] = days
        self.header["EndDate"] = (start + datetime.timedelta(days=days - 1)).isoformat()
        doc = {"kind": "plan", "version": 5, "header": self.header,
               "settings": {"DayWidth": day_width, "ViewMode": 1, "LineSpacing": 44},
               "works": self.works,
               "nodes": self.nodes, "restDays": list(rest_days)}
        doc["settings"].update(settings or {})
        doc.update(extra or {})
        return doc


def runs(daily, days):
    """Demand runs "#from#to#amount" of 1-based days 1..days."""
    out = ""
    k = 1
    while k <= days:
        v = daily.get(k, 0)
        j = k
        while j + 1 <= days and daily.get(j + 1, 0) == v:
            j += 1
        out += "#%d#%d#%s" % (k, j, ("%g" % v))
        k = j + 1
    return out


def daily_demand(works, amount_of):
    """Amount per project day (1-based) of the works running that day."""
    daily = {}
    for w in works:
        a = amount_of(w)
        if not a or w["RunTime"] == 0:
            continue
        for d in range(w["CalStart"] + 1, w["CalStart"] + w["RunTime"] + 1):
            daily[d] = daily.get(d, 0) + a
    return daily


def report_progress(works, check_day, deltas):
    """Completion of the works at the check day, on the rows where a work is
    under way: that work its share of days give or take a little (ahead of
    or behind the plan), the finished works before it 100 %. Rows where
    nothing is under way report nothing, so the progress line only visits
    the rows being worked on."""
    active = {}
    for w in works:
        if w["WorkType"] == 0 and w["RunTime"] > 0 and w["CalStart"] < check_day < w["CalStart"] + w["RunTime"]:
            active.setdefault(w["VertPos"], w)
    for i, (row, w) in enumerate(sorted(active.items())):
        share = 100.0 * (check_day - w["CalStart"]) / w["RunTime"] + deltas[i % len(deltas)]
        w["Rate"] = float(max(5, min(95, round(share))))
        for o in works:
            if o["VertPos"] == row and o["WorkType"] == 0 and o["CalStart"] + o["RunTime"] <= check_day:
                o["Rate"] = 100.0


def cell(row, col, text, width, height, right=None, bottom=None, halign=0, valign=32):
    return {"Row": row, "Col": col, "TopRow": row, "LeftCol": col,
            "BottomRow": bottom or row, "RightCol": right or col,
            "Height": height, "Width": width, "HAlign": halign, "VAlign": valign, "Text": text}


def legend_cells(widths, row_height, rows):
    """A legend sheet: rows of (col, text, span) entries, the column widths
    in a hidden last row and the row heights in a hidden last column."""
    cells = []
    ncols = len(widths)
    for r, entries in enumerate(rows, start=1):
        for col, text, span in entries:
            w = sum(widths[col - 1:col - 1 + span])
            cells.append(cell(r, col, text, w, row_height, right=col + span - 1,
                              halign=1 if not text.startswith("{") else 0))
        cells.append(cell(r, ncols + 1, "", 0, row_height))
    hidden = len(rows) + 1
    for c, w in enumerate(widths, start=1):
        cells.append(cell(hidden, c, "", w, 0))
    cells.append(cell(hidden, ncols + 1, "", 0, 0))
    return cells


def foundation():
    n = Net("某办公楼基础工程", "2026-03-02", "某办公楼基础工程时标网络计划")
    s = n.node(1)
    a = n.chain(1, s, [("施工准备", 3), ("定位放线", 2), ("土方开挖", 8)])
    # Excavation hands over to two crews: cushion and foundation on row 1,
    # drainage pipes on row 3.
    b = n.chain(1, a, [("垫层", 2), ("基础钢筋", 5), ("基础模板", 4), ("基础混凝土", 3)])
    p = n.node(3)
    n.work("排水管道预埋", 6, a, p, row=3)
    q = n.node(3)
    n.work("管道试压", 2, p, q, row=3)
    n.work("", 0, q, b, kind=1)
    c = n.chain(1, b, [("养护", 5), ("基础验收", 2)])
    w = n.node(2)
    n.work("防水层施工", 4, b, w, row=2)
    n.work("", 0, w, c, kind=1)
    d = n.chain(1, c, [("回填土", 4), ("场地平整", 3)])
    m = n.node(1)
    n.work("基础完成", 0, d, m, row=1, kind=2)
    n.header.update({"ProjLeader": "王建国", "Authorized": "李明", "Construct": "华东建设集团第三工程公司",
                     "Design": "市建筑设计研究院", "Scout": "诚信工程监理公司"})
    widths = [90, 130]
    rows = [[(1, "工程名称", 1), (2, "{projectName}", 1)],
            [(1, "开工日期", 1), (2, "{StartTime}", 1)],
            [(1, "完工日期", 1), (2, "{EndTime}", 1)],
            [(1, "总工期", 1), (2, "{Runtime}天", 1)],
            [(1, "项目负责人", 1), (2, "{Leader}", 1)],
            [(1, "编制人", 1), (2, "{Author}", 1)],
            [(1, "{KeyWork}关键", 1), (2, "{Work}非关键工作", 1)],
            [(1, "{VirtWork}虚工作", 1), (2, "{TimeDiff}自由时差", 1)]]
    legend = {"NoteWidth": sum(widths), "NoteHeight": 24 * len(rows), "NotePlace": 0,
              "DescLeftSpace": 8, "DescRightSpace": 8, "DescTopSpace": 8, "DescLineSpace": 2,
              "NoteText": "说明：\r1. 时间单位：天。\r2. 红色粗线为关键线路，波形线为自由时差。"}
    # Captions in the left title column: the main line with the waterproofing
    # under it (a dividing line below), and the drainage crew.
    sections = [
        {"SectionID": 1, "SectionName": "基础主体", "TextDistance": 10, "ShowLine": True, "VertPos": 1,
         "NameWidth": 70, "SectionHeight": 110},
        {"SectionID": 2, "SectionName": "排水工程", "TextDistance": 10, "ShowLine": False, "VertPos": 3,
         "NameWidth": 70, "SectionHeight": 88},
    ]
    return n.doc(day_width=26, settings={"CalendarLine": 1},
                 extra={"legend": legend, "noteCells": legend_cells(widths, 24, rows), "sections": sections})


def residential():
    n = Net("幸福里四层住宅楼", "2026-09-01", "幸福里住宅楼工程时标网络计划")
    s = n.node(1)
    base = n.chain(1, s, [("施工准备", 5), ("土方开挖", 8), ("基础垫层", 3), ("基础钢筋", 6),
                          ("基础模板", 4), ("基础混凝土", 3), ("基础养护", 5), ("回填土", 4)])
    # Earthing and the site road go on beside the foundations.
    g1 = n.node(7)
    n.work("临时道路", 6, s, g1, row=7)
    g2 = n.node(7)
    n.work("临时水电", 5, g1, g2, row=7)
    n.work("", 0, g2, base, kind=1)
    # The milestone ends on a node of its own, which is drawn hidden, so that
    # two circles do not sit on one day over its flag.
    mb = n.node(1)
    n.work("基础验收", 0, base, mb, row=1, kind=2)

    prev_struct = base
    prev_mason = None
    prev_plaster = None
    masonry_ends = []
    for floor in range(1, 5):
        f = "%d层" % floor
        st = n.chain(2, prev_struct, [(f + "柱钢筋", 3), (f + "柱模板", 3), (f + "柱砼", 3),
                                      (f + "梁板模板", 4), (f + "梁板钢筋", 4), (f + "梁板砼", 3)])
        # Pipes and conduits are laid into the slab before its concrete.
        e1 = n.node(4)
        n.work(f + "水电预埋", 5, prev_struct, e1, row=4)
        n.work("", 0, e1, st, kind=1)
        # Curing runs on a row of its own: the next floor's columns start on
        # the structure row the same day.
        cure = n.node(3)
        n.work(f + "养护", 7, st, cure, row=3)
        # Masonry of a floor waits for its slab to cure and for the crew to
        # finish the floor below.
        ms = n.node(5)
        n.work("", 0, cure, ms, kind=1)
        if prev_mason is not None:
            n.work("", 0, prev_mason, ms, kind=1)
        me = n.node(5)
        n.work(f + "砌体", 8, ms, me, row=5)
        masonry_ends.append(me)
        ps = n.node(6)
        n.work("", 0, me, ps, kind=1)
        if prev_plaster is not None:
            n.work("", 0, prev_plaster, ps, kind=1)
        pe = n.node(6)
        n.work(f + "内墙抹灰", 6, ps, pe, row=6, Holiday=True)
        prev_struct, prev_mason, prev_plaster = st, me, pe
        if floor == 4:
            top = n.node(3)
            n.work("主体封顶", 0, cure, top, row=3, kind=2)
            # The roof goes on the structure row, which is free by now; the
            # milestone keeps the curing row to itself.
            roof = n.chain(2, cure, [("屋面找平", 3), ("屋面防水", 4), ("屋面保护层", 3)])

    # Outside works after the roof; fittings after the plaster.
    # Outside works run on the rows of the pipes and the masonry, free by the
    # time the roof is done, so that the link down from the roof crosses no
    # work of the floors.
    ext_s = n.node(4)
    n.work("", 0, roof, ext_s, kind=1)
    ext = n.chain(4, ext_s, [("外墙脚手架", 4), ("外墙保温", 10), ("外墙涂料", 8), ("拆除脚手架", 4)])
    fit = n.chain(6, prev_plaster, [("门窗安装", 8), ("楼地面", 10), ("水电安装", 9), ("内墙涂料", 7)])
    out_s = n.node(5)
    n.work("室外管网", 12, ext_s, out_s, row=5)
    end_s = n.node(1)
    n.work("", 0, ext, end_s, kind=1)
    n.work("", 0, fit, end_s, kind=1)
    n.work("", 0, out_s, end_s, kind=1)
    done = n.chain(1, end_s, [("室外道路", 6), ("清理场地", 3), ("竣工验收", 3)])
    final = n.node(1)
    n.work("交付使用", 0, done, final, row=1, kind=2)
    for w in n.works:
        if w["WorkName"].endswith("砼"):
            w["WorkLoad"], w["WorkLoadUnit"] = "180", "m3"
    rest = []
    d = datetime.date(2026, 10, 1)
    while d <= datetime.date(2026, 10, 7):
        rest.append(d.isoformat())
        d += datetime.timedelta(days=1)
    d = datetime.date(2027, 2, 6)
    while d <= datetime.date(2027, 2, 13):
        rest.append(d.isoformat())
        d += datetime.timedelta(days=1)
    n.header.update({"ProjLeader": "张卫东", "Authorized": "陈静", "Construct": "幸福建设工程有限公司",
                     "Design": "城市规划建筑设计院", "Scout": "正衡工程监理有限公司"})
    check_day = 70
    doc = n.doc(rest, day_width=24, settings={
        "FreezeDay": check_day, "DrawVanguard": True, "CalendarLine": 2, "ResMode": 1,
        "ResFrameHeight": 90, "HolidayValid": True})
    report_progress(n.works, check_day, [15, -20, 5, -10, 20, 0])
    days = n.header["ProjDays"]

    def crew(w):
        if w["WorkType"] != 0:
            return 0
        name = w["WorkName"]
        for key, people in (("钢筋", 8), ("模板", 10), ("砼", 12), ("砌体", 14), ("抹灰", 12),
                            ("土方", 6), ("脚手架", 8), ("涂料", 6), ("保温", 8)):
            if key in name:
                return people
        return 5

    def concrete(w):
        return 60 if w["WorkName"].endswith("砼") else 0

    doc["resCharts"] = [
        {"RecNo": 1, "ResCode": "RG01", "ResName": "劳动力(人)", "ResUnit": "人", "DisKind": 1,
         "ProgKind": 1, "LinePara": runs(daily_demand(n.works, crew), days)},
        {"RecNo": 2, "ResCode": "CL01", "ResName": "商品砼(m3)", "ResUnit": "m3", "DisKind": 2,
         "ProgKind": 0, "FillType": 3, "FillColor": 0x808080,
         "LinePara": runs(daily_demand(n.works, concrete), days)},
    ]
    widths = [70, 150, 70, 150, 70, 150]
    rows = [[(1, "工程名称", 1), (2, "{projectName}", 3), (5, "项目负责人", 1), (6, "{Leader}", 1)],
            [(1, "开工日期", 1), (2, "{StartTime}", 1), (3, "竣工日期", 1), (4, "{EndTime}", 1),
             (5, "总工期", 1), (6, "{Runtime}天", 1)],
            [(1, "施工单位", 1), (2, "{ConstructCorp}", 3), (5, "编制人", 1), (6, "{Author}", 1)],
            [(1, "监理单位", 1), (2, "{SuperviseCorp}", 3), (5, "检查日期", 1), (6, "第%d天末" % check_day, 1)],
            [(1, "{KeyWork}关键工作", 2), (3, "{Work}非关键工作", 2), (5, "{TimeDiff}自由时差", 2)]]
    doc["legend"] = {"NoteWidth": sum(widths), "NoteHeight": 26 * len(rows), "NotePlace": 1,
                     "DescLeftSpace": 10, "DescRightSpace": 10, "DescTopSpace": 8, "DescLineSpace": 2,
                     "NoteText": "说明：\r1. 本计划以日历天计，国庆（10月1日至7日）和春节（2月6日至13日）停工，图中以灰底标出。"
                                 "\r2. 红色粗线为关键线路；波形线为自由时差；虚箭线为虚工作。"
                                 "\r3. 竖直红线为检查日（冻结线），折线为实际进度前锋线。"}
    doc["noteCells"] = legend_cells(widths, 26, rows)
    return doc


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "examples"
    for name, build in (("foundation", foundation), ("residential", residential)):
        doc = build()
        with open("%s/%s.json" % (out, name), "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False, indent=1)
        print("%s: %d works, %d nodes" % (name, len(doc["works"]), len(doc["nodes"])))
