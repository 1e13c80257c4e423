// Pieces the routing child pages share: placing the page on its host, keeping a
// changed-only value, and the answer to the host's check.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// Moves the child page to its place on the host and shows it.
void PlaceRouteChild(HWND page);
// A stored flag as a check box leaves it: kept as stored while the box still says so.
int32_t KeptFlag(int32_t stored, bool checked);
// A stored list value as the list leaves it: kept unless another entry was chosen.
int32_t KeptChoice(int32_t stored, int shown, int selected);
// Answers the host's kRouteChildCheck: TRUE when the entries may be kept.
INT_PTR AnswerRouteCheck(HWND page, bool ok);
// A text field of `bytes` bytes as a string (at most bytes - 1 characters).
std::string FieldString(const char* field, size_t bytes);
