#pragma once
// The projector's file: the program, then the movie, then a trailer of the marker 0xFA123456
// and the movie's length, both 32-bit little-endian. The program finds its movie from the end.

#include <cstdint>
#include <string>
#include <vector>

namespace projector {

constexpr std::uint32_t kMovieMarker = 0xFA123456u;
constexpr std::size_t kTrailerLength = 8;

// The eight trailer bytes for a movie of that length.
std::vector<unsigned char> MakeMovieTrailer(std::uint32_t movieLength);

// Reads the movie carried at the end of the file. False with the reason in `error` when the
// file cannot be read, has no trailer, names a length beyond the file or `maxLength`, or the
// bytes are no "FWS"/"CWS" movie.
bool ReadEmbeddedMovie(const std::string& path, std::uint32_t maxLength, std::vector<unsigned char>& movie,
                       std::string& error);

}  // namespace projector
