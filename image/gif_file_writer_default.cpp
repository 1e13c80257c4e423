// The native build has no file records: image output has no GIF file entry there, and
// its GIF outputs fail cleanly. The encoder itself is reached through EncodeGifToSink.
#include "gif_writer.h"

GifFileEncoder GetGifFileEncoder() { return nullptr; }
