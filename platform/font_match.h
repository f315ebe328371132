// Which face file a family name stands for: fontconfig's match on the desktop, one of the files
// the page ships in the web build. Only the lookup differs; platform/font.cpp renders for both.
#pragma once

#include <string>

// The file for a family name and the face index inside it; false when there is none.
bool font_match_file(const char* family, std::string* path, int* index);
