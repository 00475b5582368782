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

    def doc(self, rest_days=(), day_width=16):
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
        return {"kind": "plan", "version": 5, "header": self.header,
                "settings": {"DayWidth": day_width, "ViewMode": 1, "LineSpacing": 44},
                "works": self.works,
                "nodes": self.nodes, "restDays": list(rest_days)}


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
    c = n.chain(1, b, [("养护", 5), ("基础验收", 1)])
    w = n.node(2)
    n.work("防水层施工", 4, b, w, row=2)
    n.work("", 0, w, c, kind=1)
    d = n.chain(1, c, [("回填土", 4), ("场地平整", 2)])
    m = n.node(1)
    n.work("基础完成", 0, d, m, row=1, kind=2)
    return n.doc(day_width=22)


def residential():
    n = Net("幸福里四层住宅楼", "2026-09-01", "幸福里住宅楼工程时标网络计划")
    s = n.node(1)
    base = n.chain(1, s, [("施工准备", 5), ("土方开挖", 8), ("基础垫层", 3), ("基础钢筋", 6),
                          ("基础模板", 4), ("基础混凝土", 3), ("基础养护", 5), ("回填土", 4)])
    # Earthing and the site road go on beside the foundations.
    g1 = n.node(6)
    n.work("临时道路", 6, s, g1, row=6)
    g2 = n.node(6)
    n.work("临时水电", 5, g1, g2, row=6)
    n.work("", 0, g2, base, kind=1)
    mb = n.node(1)
    n.work("基础验收", 0, base, mb, row=1, kind=2)

    prev_struct = mb
    prev_mason = None
    prev_plaster = None
    masonry_ends = []
    for floor in range(1, 5):
        f = "%d层" % floor
        st = n.chain(2, prev_struct, [(f + "柱钢筋", 3), (f + "柱模板", 3), (f + "柱混凝土", 2),
                                      (f + "梁板模板", 4), (f + "梁板钢筋", 4), (f + "梁板混凝土", 2)])
        # Pipes and conduits are laid into the slab before its concrete.
        e1 = n.node(3)
        n.work(f + "水电预埋", 5, prev_struct, e1, row=3)
        n.work("", 0, e1, st, kind=1)
        cure = n.node(2)
        n.work(f + "养护", 7, st, cure, row=2)
        # Masonry of a floor waits for its slab to cure and for the crew to
        # finish the floor below.
        ms = n.node(4)
        n.work("", 0, cure, ms, kind=1)
        if prev_mason is not None:
            n.work("", 0, prev_mason, ms, kind=1)
        me = n.node(4)
        n.work(f + "砌体", 8, ms, me, row=4)
        masonry_ends.append(me)
        ps = n.node(5)
        n.work("", 0, me, ps, kind=1)
        if prev_plaster is not None:
            n.work("", 0, prev_plaster, ps, kind=1)
        pe = n.node(5)
        n.work(f + "内墙抹灰", 6, ps, pe, row=5, Holiday=True)
        prev_struct, prev_mason, prev_plaster = st, me, pe
        if floor == 4:
            top = n.node(2)
            n.work("主体封顶", 0, cure, top, row=2, kind=2)
            roof = n.chain(2, top, [("屋面找平", 3), ("屋面防水", 4), ("屋面保护层", 3)])

    # Outside works after the roof; fittings after the plaster.
    ext_s = n.node(7)
    n.work("", 0, roof, ext_s, kind=1)
    ext = n.chain(7, ext_s, [("外墙脚手架", 4), ("外墙保温", 10), ("外墙涂料", 8), ("拆除脚手架", 3)])
    fit = n.chain(5, prev_plaster, [("门窗安装", 8), ("楼地面", 10), ("水电安装", 9), ("内墙涂料", 7)])
    out_s = n.node(6)
    n.work("室外管网", 12, ext_s, out_s, row=6)
    end_s = n.node(1)
    n.work("", 0, ext, end_s, kind=1)
    n.work("", 0, fit, end_s, kind=1)
    n.work("", 0, out_s, end_s, kind=1)
    done = n.chain(1, end_s, [("室外道路", 6), ("清理场地", 3), ("竣工验收", 2)])
    final = n.node(1)
    n.work("交付使用", 0, done, final, row=1, kind=2)
    for w in n.works:
        if w["WorkName"].endswith("混凝土"):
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
    return n.doc(rest, day_width=16)


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "examples"
    for name, build in (("foundation", foundation), ("residential", residential)):
        doc = build()
        with open("%s/%s.json" % (out, name), "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False, indent=1)
        print("%s: %d works, %d nodes" % (name, len(doc["works"]), len(doc["nodes"])))
