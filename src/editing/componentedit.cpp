#include "editing/componentedit.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "base/prompter.h"
#include "editing/adjustwork.h"
#include "model/components.h"

namespace varuno {
namespace {

// The first `count` characters of a UTF-8 text.
std::string FirstChars(const std::string& text, std::size_t count) {
  std::size_t i = 0, chars = 0;
  while (i < text.size() && chars < count) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    ++chars;
  }
  return text.substr(0, std::min(i, text.size()));
}

// The refusal message for a set of works to be grouped, or nullptr. `first`
// and `last` receive the chain's ends.
const char* GroupRefusal(const TPlan& plan, const std::vector<Twork*>& works, Twork** first, Twork** last) {
  const uint16_t row = works.front()->VertPos;
  for (const Twork* w : works)
    if (w->VertPos != row) return kGroupRowsMessage;
  for (const Twork* w : works)
    if (InComponent(*w)) return kGroupAlreadyMessage;
  if (works.empty()) return kGroupEmptyMessage;
  for (const Twork* w : works)
    if (w->WorkType != kRealWork) return kGroupNotRealMessage;
  // One chain: exactly one work whose end starts no other member, exactly
  // one whose start ends no other member, and following the works from that
  // start reaches every member once.
  std::unordered_map<uint16_t, int> starting, ending;
  for (const Twork* w : works) {
    ++starting[w->StartNode];
    ++ending[w->EndNode];
  }
  int heads = 0, tails = 0;
  for (const Twork* w : works) {
    if (!starting.count(w->EndNode)) ++tails;
    if (!ending.count(w->StartNode)) ++heads;
  }
  if (heads != 1 || tails != 1) return kGroupNotChainMessage;
  for (const auto& [node, n] : starting)
    if (n > 1) return kGroupNotChainMessage;
  for (const auto& [node, n] : ending)
    if (n > 1) return kGroupNotChainMessage;
  // The chain may not pass through a node inside another component: that
  // component's member there would have two successors inside.
  for (const Twork* w : works)
    if (starting.count(w->EndNode) && NodeInsideComponent(plan, w->EndNode)) return kGroupNotChainMessage;
  // The first member is the head of the chain and the last its tail: they
  // start earliest and latest, and stay apart when members start on one
  // day (a member of no duration), where the start days cannot tell them.
  Twork* f = works.front();
  Twork* l = works.front();
  for (Twork* w : works) {
    if (!ending.count(w->StartNode)) f = w;
    if (!starting.count(w->EndNode)) l = w;
  }
  for (const Twork* w : works)
    if (w != f && w != l && !(w->VertPos == w->VertPos1 && w->VertPos == w->VertPos2))
      return kGroupNotStraightMessage;
  *first = f;
  *last = l;
  return nullptr;
}

}  // namespace

bool GroupComponent(TEditor& editor, const std::vector<uint16_t>& workIds) {
  TPlan& plan = editor.Plan();
  std::vector<Twork*> works;
  std::unordered_set<uint16_t> seen;
  for (uint16_t id : workIds)
    if (Twork* w = plan.FindWork(id); w && seen.insert(id).second) works.push_back(w);
  if (works.size() < 2) return false;
  Twork* first = nullptr;
  Twork* last = nullptr;
  if (const char* refusal = GroupRefusal(plan, works, &first, &last)) {
    ShowWarning(refusal);
    return false;
  }
  std::vector<std::string> names;
  for (const Twork* w : works) names.push_back(w->WorkName);
  const int answer = editor.Dialogs().Component(FirstChars(first->WorkName, 90), names, true, false);
  if (answer != 1) return false;
  const uint16_t firstId = first->WorkID, lastId = last->WorkID;
  std::vector<uint16_t> ids;
  for (const Twork* w : works) ids.push_back(w->WorkID);
  return editor.Apply("GroupComponent", [&] {
    for (uint16_t id : ids) {
      Twork* w = plan.FindWork(id);
      if (!w) return false;
      w->AsComponentA = id == firstId ? 0 : 1;
      w->AsComponentB = id == lastId ? 0 : 1;
    }
    return true;
  });
}

bool UngroupComponent(TEditor& editor, uint16_t workId) {
  TPlan& plan = editor.Plan();
  Twork* w = plan.FindWork(workId);
  if (!w || !InComponent(*w)) return false;
  LinkPlan(plan);
  const std::vector<Twork*> members = GetComponentWorks(*w, plan.Works.size());
  if (members.empty()) return false;
  std::vector<std::string> names;
  for (const Twork* m : members) names.push_back(m->WorkName);
  std::sort(names.begin(), names.end());
  const int answer =
      editor.Dialogs().Component(FirstChars(members.front()->WorkName, 90), names, false, true);
  if (answer != -1) return false;
  std::vector<uint16_t> ids;
  for (const Twork* m : members) ids.push_back(m->WorkID);
  return editor.Apply("UngroupComponent", [&] {
    for (uint16_t id : ids)
      if (Twork* m = plan.FindWork(id)) m->AsComponentA = m->AsComponentB = 0;
    return true;
  });
}

}  // namespace varuno
