#pragma once

#include <cstdio>

// The stream under every image file. Each function acts like its stdio namesake, except in memory mode,
// where it works on the block given to OpenRam and ignores its FILE. Memory mode is process-wide: use it
// only while no other thread reads or writes an image file.

/// Enters memory mode at the start of the caller's block.
void OpenRam(unsigned char* start, unsigned int size);
/// Leaves memory mode. Answers the furthest position that a read or a write has reached.
int CloseRam();

// In memory mode a transfer is cut to the whole items that fit. One that reaches the end of the block
// raises the error flag, which stays up until the next OpenRam.
unsigned int zfread(void* buffer, unsigned int size, unsigned int count, std::FILE* file);
unsigned int zfwrite(const void* buffer, unsigned int size, unsigned int count, std::FILE* file);
int zgetc(std::FILE* file);
int zputc(char character, std::FILE* file);

long zftell(std::FILE* file);
/// In memory mode SEEK_END is the end of the block; a position outside it answers -1 and moves nothing.
int zfseek(std::FILE* file, long offset, int origin);
int zfflush(std::FILE* file);
int zferror(std::FILE* file);
