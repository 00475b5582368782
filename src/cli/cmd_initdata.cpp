// varuno-cli init-data DIR: writes the data files the program ships with,
// "pert.dat" (the defaults of new plans) and "res.kys" (common construction
// resources), made by the program's own writers.
#include <cstdio>

#include "cli/command.h"
#include "model/plan.h"
#include "model/resfile.h"

namespace varuno::cli {
namespace {

// Each record gives a code, a name and a unit; they are written to res.kys in this order, grouped
// by code prefix.
const TResRecord kResources[] = {
    {"RG01", "普工", "工日"},     {"RG02", "木工", "工日"},        {"RG03", "钢筋工", "工日"},
    {"RG04", "混凝土工", "工日"}, {"RG05", "瓦工", "工日"},        {"RG06", "抹灰工", "工日"},
    {"RG07", "架子工", "工日"},   {"RG08", "电工", "工日"},        {"RG09", "水暖工", "工日"},
    {"RG10", "油漆工", "工日"},   {"CL01", "商品混凝土C30", "m3"}, {"CL02", "钢筋", "t"},
    {"CL03", "模板", "m2"},       {"CL04", "砌块", "m3"},          {"CL05", "水泥", "t"},
    {"CL06", "砂", "m3"},         {"JX01", "塔式起重机", "台班"},  {"JX02", "汽车起重机", "台班"},
    {"JX03", "挖掘机", "台班"},   {"JX04", "混凝土泵车", "台班"},  {"JX05", "施工电梯", "台班"},
    {"JX06", "自卸汽车", "台班"},
};

int RunInitData(const std::vector<std::string>& args) {
  // Exactly one argument, the target directory, is accepted.
  if (args.size() != 1) return Fail("usage: varuno-cli init-data DIR");
  std::string dir = args[0];
  // A trailing '/' is added so the file names can be appended; an empty DIR stays empty, so both
  // files go to the current directory.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  TPlan plan;
  // The defaults file holds the default settings and legend of a plan with no works.
  plan.Settings = DefaultSettings();
  plan.BuildDefaultLegend(false, 18);
  // A failure here returns before res.kys is written, so a run may leave pert.dat alone.
  if (!plan.SaveToFile(dir + "pert.dat", fmDefaults)) return Fail(dir + "pert.dat: " + plan.LastError());
  // The fixed array is copied into the vector that WriteResFile takes.
  std::vector<TResRecord> resources(std::begin(kResources), std::end(kResources));
  if (!WriteResFile(dir + "res.kys", resources)) return Fail(dir + "res.kys: cannot be written");
  // The confirmation goes to stderr, leaving stdout empty.
  std::fprintf(stderr, "varuno-cli: wrote %spert.dat and %sres.kys\n", dir.c_str(), dir.c_str());
  return 0;
}

CliCommandRegistrar registrar({"init-data",
                               "init-data DIR         write the shipped pert.dat and res.kys into DIR",
                               RunInitData});

}  // namespace
}  // namespace varuno::cli
