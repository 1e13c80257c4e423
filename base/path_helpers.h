// Path helpers shared by the file layer and the whole system. Paths are Windows
// paths of at most 255 characters; outputs are cut to 255 characters and go into
// buffers of at least 256 bytes.
#pragma once

// For "\\server\share\x" the server part with its trailing backslash ("\\server\");
// otherwise everything up to and including the first backslash, or the whole path.
void GetPathRoot(char* out, const char* path);

// The path cut at its last backslash, searched from the second last character down
// to position 1, so a trailing backslash is never the separator; empty when there is
// none. `out` may be the path's own buffer.
char* GetParentPath(char* out, const char* path);
