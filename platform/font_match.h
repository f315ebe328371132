// Which face file a family name stands for: fontconfig's match on the desktop, one of the files
// the page ships in the web build. Only the lookup differs; platform/font.cpp renders for both.
#pragma once

#include <string>
#include <vector>

struct FontFile {
  std::string path;
  int index = 0;  // the face inside the file
};

// The files a family name stands for, best first: the one a lookup picks, then the faces to try
// when it cannot be used. Empty when there is none.
std::vector<FontFile> font_match_files(const char* family);
