// Face files on a page: there is no fontconfig in the browser, so the page puts the file that the
// desktop resolves each family name to at /faces/<family name> before the program starts.
#include <sys/stat.h>

#include "platform/font_match.h"

std::vector<FontFile> font_match_files(const char* family) {
  const std::string file = std::string("/faces/") + family;
  struct stat info;
  if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  return {FontFile{file, 0}};
}
