# Writes OUTPUT, a header naming the game's rules identity: SHA-256 over the sources that decide
# play (world/, city/, aircraft/ and game/ except the files that keep scores and settings and
# those of proofs), each file's path and hash in path order, so that any change to the rules
# makes another identity and a comment-free rebuild of the same sources the same one.
# Run as: cmake -DSOURCE_DIR=... -DOUTPUT=... -P rules_identity.cmake
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/world/*.cpp ${SOURCE_DIR}/world/*.h
  ${SOURCE_DIR}/city/*.cpp ${SOURCE_DIR}/city/*.h
  ${SOURCE_DIR}/aircraft/*.cpp ${SOURCE_DIR}/aircraft/*.h
  ${SOURCE_DIR}/game/*.cpp ${SOURCE_DIR}/game/*.h)
list(FILTER sources EXCLUDE REGEX "^game/(hall_of_fame|keeping|kept_file|score_proof_file|watch)\\.")
list(SORT sources)
set(listing "")
foreach(source ${sources})
  file(SHA256 ${SOURCE_DIR}/${source} hash)
  string(APPEND listing "${source} ${hash}\n")
endforeach()
string(SHA256 identity "${listing}")
set(text "// Made by game/rules_identity.cmake: the hash over the sources that decide play.\n#pragma once\ninline constexpr const char* GAME_RULES_IDENTITY = \"${identity}\";\n")
# Rewritten only when it changes, so that nothing rebuilds for an unchanged identity.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT "${old}" STREQUAL "${text}")
  file(WRITE ${OUTPUT} "${text}")
endif()
