/*
 * Writes the ordered list of profiles that a pass's ICC chain is built from into the transform's
 * link record; no profile is opened here. The mode stored in the entry's ICC block selects a
 * planner, which checks the pair of colour modes before it adds profiles from source to
 * destination. Ends then records channels, colour spaces and byte orders. Two further planners
 * connect the monitor with Lab and need no ICC block. Each plan begins by clearing the record, so
 * a transform holds one plan at a time.
 */
#include "colour/icc_chains.h"

#include <cstring>

#include "colour/byte_store.h"
#include "colour/profile_entry.h"
#include "platform/colour_management/colour_management.h"

namespace {

// Assembling single bytes works at any alignment and on any host byte order. The bytes are widened
// to unsigned first, as shifting a high byte into the sign of an int must be avoided.
int32_t ReadLe32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

uint32_t SpaceOf(uint32_t mode) {
  if (mode == kColourModeCmyk) return CmSignature("CMYK");
  if (mode == kColourModeLab) return CmSignature("Lab ");
  return CmSignature("RGB ");  // RGB, and grey output (the chain gives RGB)
}

// The link under construction: profiles are added in chain order.
class ChainPlan {
 public:
  ChainPlan(const ColourTransformSettings& s, ColourTransform& t) : s_(s), link_(t.link) {
    std::memset(link_.profiles, 0, sizeof(link_.profiles));
    std::memset(link_.memoryProfiles, 0, sizeof(link_.memoryProfiles));
    link_.count = 0;
    // Points into the transform's own entry, so the link depends on the transform staying at its
    // address.
    link_.monitor = &t.entry.monitor;
  }

  // The slot is taken before the name is checked, so a refused name keeps its place in the chain
  // instead of silently shortening it. The cast matters where char is signed: names starting with
  // a byte above 127 would compare as negative and be refused.
  void Path(const char* name, int intent) {
    char* slot = Next(intent);
    // A name must begin like a path; anything else is left empty and fails to open.
    if (slot && name && static_cast<uint8_t>(name[0]) >= 11) CopyProfileText(slot, name, kKcmsSlotSize - 1);
  }
  void Kind(char kind, int intent) {
    char* slot = Next(intent);
    if (slot) slot[0] = kind;
  }
  void Memory(const ByteSpan& block, int intent) {
    // Next raises the count, so the index must be read first for the block to land beside its
    // slot.
    const int index = link_.count;
    char* slot = Next(intent);
    if (!slot) return;
    slot[0] = kKcmsInMemory;
    link_.memoryProfiles[index] = block;
  }
  // The settings' monitor profile when it names an existing file, else the monitor
  // profile generated from the job's monitor data.
  void Monitor(int intent) {
    const char* path = s_.monitorProfilePath;
    FileStamp stamp;
    // The search for a terminator comes before Stat, because the path is a fixed array that may be
    // filled to its end without one.
    if (path[0] && std::memchr(path, 0, sizeof(s_.monitorProfilePath)) && GetColourByteStore()->Stat(path, &stamp)) {
      Path(path, intent);
    } else {
      Kind(kKcmsGeneratedMonitor, intent);
    }
  }

  // Grey output counts as three channels because the chain itself ends in RGB. CMYK to grey
  // therefore records 4 channels in, 3 out and byte order 0 on both sides.
  void Ends(uint32_t inMode, uint32_t outMode, int inOrder, int outOrder) {
    link_.inputChannels = inMode == kColourModeCmyk ? 4 : 3;
    link_.outputChannels = outMode == kColourModeCmyk ? 4 : 3;
    link_.inputSpace = SpaceOf(inMode);
    link_.outputSpace = SpaceOf(outMode);
    link_.inputByteOrder = inMode == kColourModeCmyk ? 0 : inOrder;
    link_.outputByteOrder = outMode == kColourModeCmyk || outMode == kColourModeGrey ? 0 : outOrder;
  }

 private:
  // Answers nullptr once all slots are taken; the callers test for it and drop the profile. The
  // intent is stored under the same index as the slot.
  char* Next(int intent) {
    if (link_.count >= kKcmsSlots) return nullptr;
    link_.intents[link_.count] = intent;
    return link_.profiles[link_.count++];
  }

  const ColourTransformSettings& s_;
  KcmsLinkRecord& link_;
};

// The slots of one group of the entry's ICC block.
class IccBlock {
 public:
  // Keeps only the pointer and reads without bounds checks: PlanIccChain compares the block's size
  // before making one.
  explicit IccBlock(const uint8_t* block) : block_(block) {}
  int Mode() const { return ReadLe32(block_ + kIccModeOffset); }
  int Choice() const { return ReadLe32(block_ + kIccChoiceOffset); }
  // The stored name may fill its slot without a terminator, so the copy is cut at the last byte.
  // All calls share one buffer, and a name must be used before the next is read.
  const char* Name(int group, int slot) {
    std::memcpy(name_, block_ + kIccGroupStride * group + kKcmsSlotSize * slot, kKcmsSlotSize);
    name_[kKcmsSlotSize - 1] = 0;
    return name_;
  }
  int Intent(int group, int slot) const {
    return ChainIntentOf(ReadLe32(block_ + kIccGroupStride * group + kIccIntentOffset + 4 * slot));
  }

 private:
  const uint8_t* block_;
  char name_[kKcmsSlotSize];
};

// The chain's source: the image's own profile when given (and allowed), else the
// block's source slot when the choice is 1, else the monitor profile.
void AddSource(ChainPlan& plan, IccBlock& block, int group, int slot, const ByteSpan* embedded) {
  if (embedded && embedded->data && embedded->size > 0) {
    plan.Memory(*embedded, kCmIntentPerceptual);
  } else if (block.Choice() == 1) {
    plan.Path(block.Name(group, slot), kCmIntentPerceptual);
  } else {
    plan.Monitor(kCmIntentPerceptual);
  }
}

// Both profiles use the perceptual intent; the intents stored in the block are not consulted in
// this mode.
bool PlanScannerMode(ChainPlan& plan, IccBlock& block, uint32_t in, uint32_t out, const ByteSpan* embedded) {
  if (in != kColourModeRgb || (out != kColourModeRgb && out != kColourModeLab)) return false;
  if (embedded && embedded->data && embedded->size > 0) {
    plan.Memory(*embedded, kCmIntentPerceptual);
  } else {
    plan.Path(block.Name(0, 0), kCmIntentPerceptual);
  }
  if (out == kColourModeLab) return true;  // the scanner profile alone, to Lab
  if (block.Choice() == 1) {
    plan.Path(block.Name(0, 1), kCmIntentPerceptual);
  } else {
    plan.Monitor(kCmIntentPerceptual);
  }
  return true;
}

// Slot 0 of group 1 is the press side and the only one with a stored intent; slot 1 is the display
// side. RGB input runs source then press, CMYK input runs press then display.
bool PlanSeparationMode(ChainPlan& plan, IccBlock& block, uint32_t in, uint32_t out, const ByteSpan* embedded) {
  if (in == kColourModeRgb) {
    if (out != kColourModeCmyk && out != kColourModeRgb && out != kColourModeLab) return false;
    AddSource(plan, block, 1, 1, embedded);
    if (out == kColourModeLab) return true;  // the source alone, to Lab
    plan.Path(block.Name(1, 0), block.Intent(1, 0));
    return true;
  }
  if (in == kColourModeCmyk) {
    if (out != kColourModeRgb && out != kColourModeGrey && out != kColourModeLab) return false;
    plan.Path(block.Name(1, 0), block.Intent(1, 0));
    if (out == kColourModeLab) return true;  // the press profile alone, to Lab
    AddSource(plan, block, 1, 1, nullptr);   // the image's own profile is no display
    return true;
  }
  if (in == kColourModeLab) {
    if (out != kColourModeCmyk && out != kColourModeLab && out != kColourModeRgb && out != kColourModeGrey) {
      return false;
    }
    // The built-in Lab profile stands first in place of a source. Lab to CMYK continues with the
    // press profile, Lab to RGB or grey with the display.
    plan.Kind(kKcmsBuiltInLab, kCmIntentAbsolute);
    if (out == kColourModeLab) return true;  // Lab stays Lab
    if (out == kColourModeCmyk) {
      plan.Path(block.Name(1, 0), block.Intent(1, 0));
    } else {
      AddSource(plan, block, 1, 1, nullptr);
    }
    return true;
  }
  return false;
}

// A full proof chain has three profiles: the source from slot 2, then slots 0 and 1 with their own
// stored intents. The last one therefore has to suit the output mode.
bool PlanProofMode(ChainPlan& plan, IccBlock& block, uint32_t in, uint32_t out, const ByteSpan* embedded) {
  if (in != kColourModeRgb) return false;
  if (out != kColourModeCmyk && out != kColourModeRgb && out != kColourModeGrey && out != kColourModeLab) return false;
  AddSource(plan, block, 2, 2, embedded);
  if (out == kColourModeLab) return true;  // the source alone, to Lab
  plan.Path(block.Name(2, 0), block.Intent(2, 0));
  plan.Path(block.Name(2, 1), block.Intent(2, 1));
  return true;
}

}  // namespace

int ChainIntentOf(int32_t stored) {
  // The stored order is not that of the ICC standard, which numbers relative colorimetric 1 and
  // saturation 2; a stored 1 means saturation here. Values outside 0..3 fall back to perceptual.
  static const int kChainIntent[4] = {kCmIntentPerceptual, kCmIntentSaturation, kCmIntentRelative, kCmIntentAbsolute};
  return stored >= 0 && stored <= 3 ? kChainIntent[stored] : kChainIntent[0];
}

// Answers 1 when a chain is planned and 0 when there is none. A missing block or wrong size leaves
// the link untouched; an unsupported mode or pair leaves it cleared with a count of 0, since the
// planners refuse before adding anything.
int PlanIccChain(const ColourTransformSettings& s, ColourTransform& t, const ByteSpan* embedded) {
  if (!t.entryData || t.entry.dataLength != kIccBlockSize) return 0;
  IccBlock block(t.entryData);
  ChainPlan plan(s, t);
  bool planned = false;
  switch (block.Mode()) {
    case 0:
      planned = PlanScannerMode(plan, block, s.inputMode, s.outputMode, embedded);
      break;
    case 1:
      planned = PlanSeparationMode(plan, block, s.inputMode, s.outputMode, embedded);
      break;
    case 2:
      planned = PlanProofMode(plan, block, s.inputMode, s.outputMode, embedded);
      break;
    default:
      return 0;
  }
  if (!planned) return 0;
  plan.Ends(s.inputMode, s.outputMode, s.inputByteOrder, s.outputByteOrder);
  return 1;
}

// Takes RGB as the monitor shows it to Lab, with both byte orders from the settings.
void PlanMonitorToLab(const ColourTransformSettings& s, ColourTransform& t) {
  ChainPlan plan(s, t);
  plan.Monitor(kCmIntentPerceptual);
  plan.Kind(kKcmsBuiltInLab, kCmIntentPerceptual);
  plan.Ends(kColourModeRgb, kColourModeLab, s.inputByteOrder, s.outputByteOrder);
}

// The reverse chain takes its byte orders from the caller instead of the settings. Its Lab end is
// perceptual, unlike the absolute one of the separation mode.
void PlanLabToMonitor(const ColourTransformSettings& s, ColourTransform& t, int inputByteOrder, int outputByteOrder) {
  ChainPlan plan(s, t);
  plan.Kind(kKcmsBuiltInLab, kCmIntentPerceptual);
  plan.Monitor(kCmIntentPerceptual);
  plan.Ends(kColourModeLab, kColourModeRgb, inputByteOrder, outputByteOrder);
}
