#pragma once
// Scratch files for the fuzz targets: the readers take paths, so each input
// is written to a file in a private folder made once per process.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Path of `name` inside this process's scratch folder.
std::string ScratchPath(const char* name);

// Writes `size` bytes to `name` in the scratch folder; returns its path.
std::string WriteScratch(const char* name, const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
