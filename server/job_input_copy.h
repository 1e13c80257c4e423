// Copies of an input that the job does not convert (an unreadable file to the
// unknown-files destination, a small file or small image to the small-file
// destination). Each is a job file: written under its temporary name, checked for its
// size, and given its final name only when the job commits.
#pragma once

// Copies `input` to a free name made from `destination` (cut to `maxLength`, from
// the left with `keepEnd`); `destination` (256 bytes) receives the final name. Answers
// 0, 5 when the input cannot be read, or 2 when the copy cannot be made whole.
int CopyInputToJobFile(const char* input, char* destination, int maxLength, int keepEnd);

// The name length limit of a channel: its maximum, or the path limit when it has none.
int JobNameLimit(int maxLength);
