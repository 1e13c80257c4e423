// The Statistics page's list lines as the tests compare them.
#pragma once
#include <string>

// The line with the padding blanks before each tab dropped.
inline std::string WithoutPadding(const std::string& line) {
  std::string out;
  for (char c : line) {
    if (c == '\t') {
      while (!out.empty() && out.back() == ' ') out.pop_back();
    }
    out += c;
  }
  return out;
}
