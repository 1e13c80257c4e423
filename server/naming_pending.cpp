// Placeholders of output naming and routing until their rules land: every path stays
// as it is given.
#include "server/output_naming.h"
#include "server/output_routing.h"

void ApplyCounterNaming(char*, const ChannelRecord*, const char*, int, MetadataCarrier*) {}
void SetOutputExtension(const char*, char*, int, int) {}
void ApplyNamePrefixSuffix(const char*, char*, int) {}
int RouteOutputFile(char*, ChannelRecord*, const RoutingFacts&) { return 1; }
void TranslateIptcCategory(MetadataCarrier*, const ChannelRecord*) {}
int PickSharpenPreset(const ChannelRecord*, double, int32_t) { return -1; }
