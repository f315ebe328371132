// zanto-replay --verify-scores: each entry of a hall of fame replayed from its session, headless,
// and the points it reached set against the points it keeps.
#pragma once

#include <cstdio>
#include <string>

// Prints one line per entry to out. Returns 0 when every entry's replay reached its points and
// level, 1 when one did not (or could not be replayed), 2 with one line in *error when the file
// cannot be read as a hall of fame.
int verify_scores(const std::string& path, FILE* out, std::string* error);
