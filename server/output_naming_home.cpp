// The home-folder forms of the counter naming: the counter file "NEXTFILE.INI" of the
// home folder, opened for each named output so that every channel (and another program
// in hand-over mode) shares it.
#include <memory>
#include <string>

#include "server/counter_store.h"
#include "server/output_naming.h"

void ApplyCounterNaming(char* outputPath, const ChannelRecord* channel, const char* homeFolder, int maxNameLength,
                        MetadataCarrier* carrier, int* keptChars) {
  std::unique_ptr<IniStore> store;
  if (homeFolder && homeFolder[0]) store = OpenCounterStore((std::string(homeFolder) + "\\" + kCounterFileName).c_str());
  const CounterNamingIo io{store.get(), &WaitCounterSecond, nullptr};
  const int kept = ApplyCounterNamingWith(outputPath, channel, io, maxNameLength, carrier);
  if (keptChars) *keptChars = kept;
}

void ApplyCounterNaming(char* outputPath, const ChannelRecord* channel, const char* homeFolder, int maxNameLength,
                        MetadataCarrier* carrier) {
  ApplyCounterNaming(outputPath, channel, homeFolder, maxNameLength, carrier, nullptr);
}
