// The profiles of a pass's ICC chain: by the ICC mode of an ICC-type profile, or the
// monitor and Lab chains of the table routes. Planning fills the transform's link; the
// chain is built afterwards (BuildKcmsTransform).
#pragma once
#include "colour/byte_store.h"
#include "colour/colour_transform_record.h"

// The ICC block of an ICC-type entry (26,052 bytes): three groups of ten profile slots.
constexpr int kIccGroupStride = 2604;
constexpr int kIccIntentOffset = 2560;
constexpr int kIccModeOffset = 26044;
constexpr int kIccChoiceOffset = 26048;

// 1 when the chain of the entry's ICC mode was planned for the settings' pair; 0 when
// the mode is not 0..2 or does not serve the pair.
int PlanIccChain(const ColourTransformSettings& settings, ColourTransform& transform, const ByteSpan* embedded);
// RGB (monitor) to Lab: the monitor profile, then the built-in Lab profile.
void PlanMonitorToLab(const ColourTransformSettings& settings, ColourTransform& transform);
// Lab (offset form) to RGB (monitor) with the given byte orders.
void PlanLabToMonitor(const ColourTransformSettings& settings, ColourTransform& transform, int inputByteOrder,
                      int outputByteOrder);

// The chain intent (1..4) of a stored intent: 0, 1, 2, 3 (perceptual, saturation,
// relative, absolute) become 1, 3, 2, 4; any other value is taken as 0.
int ChainIntentOf(int32_t stored);
