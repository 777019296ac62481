#pragma once
// Output folders that the user chooses and a build fills. A build never empties such a folder
// wholesale: it replaces only a folder that is missing, empty or marked as holding an earlier
// output of ours, and it assembles the new output beside it first, so a failed build leaves
// the earlier contents as they were.
//
// The mark is a hidden file with a fixed name, written last. It is part of no output: a
// manifest, a file list or an archive of the folder leaves it out (IsOutputFolderMarker).

#include <string>

namespace kmtutils {

inline constexpr wchar_t kOutputFolderMarkerName[] = L".tessaly-output";

// Whether the last component of the path is the marker's name.
bool IsOutputFolderMarker(const std::wstring& path);

enum class OutputFolderState {
  Missing,  // nothing at the path
  Empty,    // a folder without any entry
  Ours,     // a folder that holds the marker (as a regular file)
  Foreign,  // anything else: a folder with the user's files, a file, a link, unreadable
};

// A final separator is ignored. A link at the path itself is Foreign, never followed.
OutputFolderState GetOutputFolderState(const std::wstring& folder);

// Writes the marker into the folder; false when it cannot be written.
bool WriteOutputFolderMarker(const std::wstring& folder);

// A new, empty hidden folder beside `folder` (its parent is made when missing), in which the
// output is assembled before ReplaceOutputFolder moves it in. Empty text on failure.
std::wstring CreateOutputStagingFolder(const std::wstring& folder);

// Writes the marker into `staging`, puts everything in it on disk and puts `staging` in the
// place of `folder`, whose earlier contents are then deleted. Files written into the staging
// folder therefore need no flush of their own. False, with `folder` untouched, when the folder is Foreign or a
// step fails; the staging folder then stays the caller's to delete.
bool ReplaceOutputFolder(const std::wstring& staging, const std::wstring& folder);

}  // namespace kmtutils
