// The channel panel's rules over a channel record of any bytes, with any profile
// type and ICC mode: every selection lies inside its list or is none, the colour
// selections name entries equal to what the record then holds, and a second pass
// changes nothing (the panel never rewrites a record it has shown once). The format,
// encoding and preview choices keep the record within the lists.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "base/channel_panel_rules.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckView(const ChannelRecord& record, const ChannelPanelView& view) {
  Check(view.formatIndex >= -1 && view.formatIndex < kFormatListEntries);
  const int32_t handling[kInputTypes] = {record.handlingBw, record.handlingRgb, record.handlingCmyk};
  const int32_t target[kInputTypes] = {record.targetColourBw, record.targetColourRgb, record.targetColourCmyk};
  for (int t = 0; t < kInputTypes; ++t) {
    const ColourChoiceList& list = view.colours[t];
    Check(list.count >= 1 && list.count <= kMaxColourChoices);
    const int selected = view.colourSelected[t];
    Check(selected >= 0 && selected < list.count);
    Check(list.entries[selected].kind == handling[t]);
    if (handling[t] == kChoiceConvert) Check(list.entries[selected].colour == target[t]);
  }
  for (const PanelList* list : {&view.preview, &view.encoding}) {
    Check(list->selected >= -1 && list->selected < PanelListCount(list->kind));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The record is the input repeated over its 20,200 bytes, so that short inputs
  // reach every field; the last four bytes choose the profile and the choices.
  ChannelRecord record;
  std::memset(&record, 0, sizeof record);
  auto* bytes = reinterpret_cast<uint8_t*>(&record);
  for (size_t i = 0; size > 0 && i < sizeof record; ++i) bytes[i] = data[i % size];
  int type = kProfileUnreadable;
  int mode = 0;
  bool profileSet = false;
  int choice = 0;
  if (size >= 4) {
    const uint8_t* tail = data + size - 4;
    type = static_cast<int>(tail[0] % 5) - 1;
    mode = static_cast<int>(tail[1] % 6) - 1;
    profileSet = tail[2] & 1;
    choice = tail[3];
  }
  const ProfileTraits traits = ClassifyProfile(type, mode);
  ChannelPanelView view;
  ApplyChannelPanelRules(&record, profileSet, traits, &view);
  CheckView(record, view);
  ChannelRecord once;
  std::memcpy(&once, &record, sizeof once);
  ApplyChannelPanelRules(&record, profileSet, traits, &view);
  Check(std::memcmp(&once, &record, sizeof once) == 0);

  // A format, encoding and preview choice as the lists offer them, then a refill.
  ApplyFormatChoice(&record, choice % kFormatListEntries);
  ApplyChannelPanelRules(&record, profileSet, traits, &view);
  ApplyEncodingChoice(&record, (choice >> 4) % PanelListCount(view.encoding.kind));
  ApplyPreviewChoice(&record, (choice >> 2) % PanelListCount(view.preview.kind));
  ApplyChannelPanelRules(&record, profileSet, traits, &view);
  CheckView(record, view);
  if (view.encoding.enabled) Check(view.encoding.selected >= 0);
  const int colourType = choice % kInputTypes;
  StoreColourChoice(&record, colourType, view.colours[colourType].entries[(choice >> 3) % view.colours[colourType].count]);
  ApplyChannelPanelRules(&record, profileSet, traits, &view);
  CheckView(record, view);
  return 0;
}
