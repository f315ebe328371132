// A score's proof: one hall-of-fame entry as a standalone text file that anyone can check by
// replaying it (zanto-replay --verify) or watch (zanto-korvelim --watch).
//
//   zanto-korvelim proof 1
//   version 0.1.0
//   rules 5f2c...           the rules identity of the build that made it (GAME_RULES_IDENTITY)
//   points 1290
//   level 15
//   difficulty hard
//   date 777 1970-01-01 00:12:57 UTC    the game's start, the seed its replay starts from
//   daily 1970-01-01                    only for a daily city: the UTC date it was seeded from
//   note settings ...                   the settings the game started with
//   events 223                          then that many script lines, from the game's start
//   VEXLO_PERIODIC(97);
//   ...
//   end
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/hall_of_fame.h"

constexpr int32_t SCORE_PROOF_FORMAT = 1;
// The largest proof read: one entry's session at the kit's limit and room for its other fields.
constexpr size_t SCORE_PROOF_BYTES_MAX = size_t{VEXLO_SESSION_EVENTS_MAX} + 64 * 1024;

struct ScoreProof {
  std::string version;  // the game's version that made it
  std::string rules;    // its rules identity
  int32_t points = 0;
  int32_t level = 0;
  std::string difficulty;
  int64_t start_time = 0;  // the game's start: its seed, or its daily city's day
  bool daily = false;
  std::string daily_date;  // as written: YYYY-MM-DD
  std::string note;
  std::string events;  // script lines, each with its newline
};

// The rules identity of this build: a hash over the sources that decide play.
const char* score_proof_rules_identity();
// The proof of a kept entry made by this build; false (with the reason) for an entry whose
// session outgrew the record.
bool score_proof_of_entry(const HallOfFameEntry& entry, ScoreProof* proof, std::string* reason);
std::string score_proof_to_text(const ScoreProof& proof);
// The proof in text, or false with one reason ("not a proof of Zanto Korvelim", "damaged: ...").
bool score_proof_from_text(const std::string& text, ScoreProof* proof, std::string* reason);
// The UTC date of a calendar time, YYYY-MM-DD, and with its time of day.
std::string score_proof_date(int64_t seconds);
std::string score_proof_date_time(int64_t seconds);
// Whether a session note says the game was a daily city's.
bool score_proof_note_daily(const std::string& note);
// Writes entry n (1 the best, as the High Scores window ranks them) of the hall of fame at
// scores as a proof at out. False with the reason, which names neither file.
bool score_proof_export(int64_t n, const std::string& scores, const std::string& out,
                        std::string* reason);
