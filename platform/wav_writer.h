// Writes the kit's sound as a WAV file: 16-bit mono PCM at SOUND_SAMPLE_RATE.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Starts a WAV file in an open file: a header whose sizes wav_finish fills in where the file can
// be rewound (a pipe's reader gets a stream's header, sized as long as can be).
bool wav_begin(FILE* file, std::string* error);
// Appends samples.
bool wav_append(FILE* file, const int16_t* samples, int64_t count, std::string* error);
// Writes the sizes of the `count` samples appended into the header; the file stays open.
bool wav_finish(FILE* file, int64_t count, std::string* error);
