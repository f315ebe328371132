// zanto-replay --verify-scores: each entry of a hall of fame replayed from its session, headless,
// and the points it reached set against the points it keeps.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/hall_of_fame.h"

// What the replay of one entry says of it: one line's end, "...: confirmed" or why not.
struct EntryVerdict {
  bool confirmed = false;
  std::string text;
};

// Replays entries[index] in directory (a place of its own for the session's files) and sets
// what it reached against what the entry says: points, level, difficulty, and a date that can be
// neither before the game's start (the replay's seed) nor after now. An entry that repeats an
// earlier one's recorded game is a duplicate. Nothing of the entry is trusted beyond its recorded
// events.
EntryVerdict judge_entry(const std::vector<HallOfFameEntry>& entries, size_t index,
                         const std::string& directory, int64_t now);

// Prints one line per entry to out. Returns 0 when every entry's replay reached its points and
// level, 1 when one did not (or could not be replayed), 2 with one line in *error when the file
// cannot be read as a hall of fame.
int verify_scores(const std::string& path, FILE* out, std::string* error);

// zanto-replay --export-score N --scores FILE OUT: entry N (1 the best) of the table as a proof.
// 0, or 2 with one line in *error (no such entry, a table that cannot be read, OUT not written).
int export_score(int64_t n, const std::string& scores, const std::string& out, std::string* error);
// zanto-replay --verify PROOF...: one line per proof on out, "NAME: confirmed (...)" or
// "NAME: not confirmed: WHY"; 0 only when every proof holds, else 1.
int verify_proofs(const std::vector<std::string>& paths, FILE* out, std::string* error);
