#include "side_streams.h"

int ReadMetadataFromStreams(MetadataCarrier* carrier, const char* path) { return 0; }
