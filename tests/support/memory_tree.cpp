/*
 * Models a folder tree as one sorted map from full path to node, where parents and children are
 * worked out from path prefixes alone. Listing and access checks first send the path through
 * Resolve, which follows links. Deleting, removing and the link test use the path as given, so
 * they act on the link itself. EndlessTree instead makes up the same entries for whatever folder
 * is asked for.
 */
#include "memory_tree.h"

#include <cctype>

namespace {

std::string ChildPrefix(const std::string& folder) {
  return !folder.empty() && folder.back() == '\\' ? folder : folder + "\\";
}

bool MatchFrom(const char* name, const char* mask) {
  if (!*mask) return !*name;
  // Tries the star as nothing first, then lets it take one character and tries again. For "abbc"
  // against "a*c" it takes "bb". This stands before the end-of-name test so that a trailing star
  // can match nothing.
  if (*mask == '*') return MatchFrom(name, mask + 1) || (*name && MatchFrom(name + 1, mask));
  if (!*name) return false;
  if (*mask != '?' && std::tolower(static_cast<unsigned char>(*mask)) != std::tolower(static_cast<unsigned char>(*name))) {
    return false;
  }
  return MatchFrom(name + 1, mask + 1);
}

}  // namespace

bool MatchesMask(const std::string& name, const std::string& mask) {
  // As on Windows, "*.*" also matches names without a dot.
  return mask == "*.*" || MatchFrom(name.c_str(), mask.c_str());
}

void MemoryTree::AddFolder(const std::string& path) { nodes_[path].folder = true; }

void MemoryTree::AddFile(const std::string& path, uint64_t size, uint64_t writeTime) {
  Node& node = nodes_[path];
  node.size = size;
  node.writeTime = writeTime;
}

void MemoryTree::AddLink(const std::string& path, const std::string& target) {
  Node& node = nodes_[path];
  node.folder = node.link = true;
  node.target = target;
}

std::vector<std::string> MemoryTree::Children(const std::string& folder) const {
  const std::string prefix = ChildPrefix(folder);
  std::vector<std::string> names;
  // Paths sharing a prefix are neighbours in the sorted map, so the loop can stop at the first
  // that differs. Deeper entries are skipped, so a folder is listed only if it was added itself,
  // not because a file lies below it.
  for (auto it = nodes_.lower_bound(prefix); it != nodes_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    const std::string rest = it->first.substr(prefix.size());
    if (!rest.empty() && rest.find('\\') == std::string::npos) names.push_back(rest);
  }
  return names;
}

// A path through a link folder names the same entry below the link's target.
std::string MemoryTree::Resolve(const std::string& given) const {
  // A trailing backslash names the same folder, except in a root such as "C:\\".
  const bool trailing = given.size() > 3 && given.back() == '\\';
  const std::string folder = trailing ? given.substr(0, given.size() - 1) : given;
  for (const auto& node : nodes_) {
    const std::string& link = node.first;
    if (!node.second.link || folder.compare(0, link.size(), link) != 0) continue;
    if (folder.size() == link.size()) return node.second.target;
    // The backslash test keeps a link C:\L from catching C:\Lx. With target D:\T, C:\L\x becomes
    // D:\T\x, which is resolved again in case it passes through another link.
    if (folder[link.size()] == '\\') return Resolve(node.second.target + folder.substr(link.size()));
  }
  return folder;
}

bool MemoryTree::IsAccessible(const char* folder) {
  auto it = nodes_.find(Resolve(folder));
  return it != nodes_.end() && it->second.folder;
}

bool MemoryTree::IsReparsePoint(const char* folder) {
  // Not resolved, since that would swap the link for its target and hide it.
  auto it = nodes_.find(folder);
  return it != nodes_.end() && it->second.link;
}

bool MemoryTree::ListEntries(const char* folder, const char* mask, EntryVisitor visit, void* context) {
  // A refused folder isn't added to listed.
  if (!IsAccessible(folder)) return false;
  listed.push_back(folder);
  const std::string resolved = Resolve(folder);
  std::vector<std::string> names;
  if (listDots) names = {".", ".."};
  for (const std::string& name : Children(resolved)) names.push_back(name);
  for (const std::string& name : names) {  // a snapshot: the visitor may delete entries
    if (!MatchesMask(name, mask)) continue;
    // The folder kind set here is what "." and ".." keep, as they have no node.
    DirectoryEntry entry{name.c_str(), kEntryFolder, 0, 0};
    auto it = nodes_.find(ChildPrefix(resolved) + name);
    if (it != nodes_.end()) {
      entry.kind = (it->second.folder ? kEntryFolder : 0) | (it->second.link ? kEntryReparsePoint : 0);
      entry.size = it->second.size;
      entry.writeTime = it->second.writeTime;
    } else if (name != "." && name != "..") {
      continue;  // deleted meanwhile
    }
    // A visitor that stops early doesn't make the listing a failure.
    if (!visit(entry, context)) break;
  }
  return true;
}

bool MemoryTree::DeleteEntryFile(const char* path) {
  // Logged before the checks, so changes holds attempts, including those that fail. The two
  // methods below do the same.
  changes.push_back(std::string("delete ") + path);
  auto it = nodes_.find(path);
  if (it == nodes_.end() || it->second.folder) return false;
  nodes_.erase(it);
  return true;
}

bool MemoryTree::RemoveEntryFolder(const char* path) {
  changes.push_back(std::string("remove ") + path);
  auto it = nodes_.find(path);
  // A real folder must be empty, but a link goes whatever lies below, and its target stays.
  if (it == nodes_.end() || !it->second.folder || (!it->second.link && !Children(path).empty())) return false;
  nodes_.erase(it);
  return true;
}

bool MemoryTree::CreateFolder(const char* path) {
  changes.push_back(std::string("create ") + path);
  if (nodes_.count(path)) return false;
  AddFolder(path);
  return true;
}

// Offers one file and one subfolder at every level whatever the mask, so a walk never reaches a
// bottom and has to stop by its own limit or through the visitor. deepestListed holds the longest
// path in characters, not a number of levels.
bool EndlessTree::ListEntries(const char* folder, const char* mask, EntryVisitor visit, void* context) {
  ++listings;
  const size_t length = std::string(folder).size();
  if (length > deepestListed) deepestListed = length;
  const DirectoryEntry entries[] = {{"f", 0, 1, 0}, {"d", kEntryFolder, 0, 0}};
  for (const DirectoryEntry& entry : entries) {
    if (!visit(entry, context)) break;
  }
  return true;
}
