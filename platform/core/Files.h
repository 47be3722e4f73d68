#pragma once
// Whole files in and out: the one reader and the one writer of content files,
// profiles aside. Every service that reads a file it was given (scene files,
// animator controllers, animal models, sound clips, the controls file) reads
// it here, so each gets the same refusals:
//   - a path with a control character in it (it cannot be shown on one line);
//   - anything that is not a regular file (a folder, a pipe that would block,
//     a device that never ends);
//   - more than `maxBytes`: the size is checked before reading, and reading
//     stops one byte past the limit, so a file that grows is caught too.
// Problems come back as text without the path ("no such file"); callers put
// the path in front as the user wrote it, never a resolved link.
//
// The writer never leaves a half-written file: it writes a temporary file
// beside the target, checks every write, flushes it to the disk and renames it
// over the target only then, so on a full disk the old file stays as it was.

#include <cstddef>
#include <string>
#include <string_view>

namespace wp {

// The limit of every content file.
inline constexpr size_t kMaxContentFileBytes = size_t(64) << 20;
// The limit of a player's settings file (controls, host settings): far above
// any real one, low enough that reading one never stalls the start.
inline constexpr size_t kMaxSettingsFileBytes = size_t(1) << 20;

// `path` with control characters written as \n, \t or \xNN, for messages.
std::string ShownPath(std::string_view path);
// "" when the path can be opened at all, else why not ("the path is empty",
// "the path has a control character in it").
std::string PathProblem(std::string_view path);

// Opens `path` for reading by the rules above (a regular file of at most
// `maxBytes` now; a reader that streams it checks the limit as it goes).
// Returns the descriptor, which the caller closes, or -1 with `problem` set.
int OpenRegularFile(const std::string& path, size_t maxBytes, std::string& problem);
// "the file is larger than 64 MB".
std::string TooBig(size_t maxBytes);

// Reads the whole of `path` into `text`; false with `problem` set.
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::string& text, std::string& problem);

// Replaces `path` with `text` (see above); false with `problem` set, and then
// the old file, if any, is untouched and no temporary file is left behind.
bool WriteWholeFile(const std::string& path, std::string_view text, std::string& problem);

}  // namespace wp
