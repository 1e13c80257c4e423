// The routing rules behind RouteOutputFileWith: each looks at the job and its rule data
// and decides where the file goes; the frame then creates the folders and rewrites the
// path. Shared by output_routing.cpp and folder_series_routing.cpp.
#pragma once
#include <cstdint>
#include <string>

#include "server/output_path_parts.h"
#include "server/output_routing.h"

struct RouteContext {
  OutputPathParts parts;  // the output path as given
  uint8_t* block;         // the rule data of the channel's routing type
  const RoutingFacts& facts;
  RoutingServices& services;
};

struct RouteDecision {
  bool keepPath = false;      // the path stays exactly as it was given
  std::string createFolder;   // created after `createAfter`; by default the final folder
  std::string createAfter;    // ... after the output folder
  bool foldersMade = false;   // the rule made its folders itself
  std::string finalFolder;    // the folder the file goes into
  std::string base;           // the file's base name there
  bool unroutable = false;    // the routed path does not fit: it stays as it was (0)
};

// Appends "\" and the folder name of a 65-byte field to `working` when the name is a
// valid sub-folder (every component valid, relative); nothing for an empty or invalid
// name. True when something was appended.
bool AppendRoutingFolder(std::string& working, const char* field);
// A text field of `bytes` bytes as a text: up to its first NUL, at most bytes - 1 characters.
std::string FieldText(const char* field, size_t bytes);

void RouteIntoFolderSeries(RouteContext& context, RouteDecision* decision);
