#pragma once
// Path arithmetic on text, special and temporary folders, whole-folder operations and unique
// names. Paths are POSIX paths held as wide text: "\" and "/" both count as separators when
// a path is parsed, and every separator this code adds is "/". Drive letters, UNC names and
// short names do not exist here.

#include <string>
#include <vector>

namespace kmtutils {

// Special folders that GetSpecialFolder knows (the platform's numbers).
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_APPDATA = 0x001A;

// --- Path text (never touches the disk) ---

// Unchanged when it ends with "\" or "/", otherwise with "/" appended; empty text gives "/".
std::wstring AddTrailingSlash(const std::wstring& path);
// One final "\" or "/" removed.
std::wstring RemoveTrailingSlash(const std::wstring& path);
// The text after the last separator; the whole text when there is none.
std::wstring GetFileName(const std::wstring& path);
// The text before the last separator; empty when there is none.
std::wstring GetFolderPath(const std::wstring& path);
// Text before the last "." of the last path component; the whole text when that has none.
std::wstring RemoveExtension(const std::wstring& path);
// Text after the last "." of the last path component; empty when it has none or ends in ".".
std::wstring GetExtension(const std::wstring& path);
// Trims white space, removes < > : " / \ | ? * tab and #, then every final ".".
std::wstring MakeValidFileName(const std::wstring& text);
// The path resolved against the base folder, "." and ".." folded, joined with "/". A path
// that starts with a separator is absolute and keeps nothing of the base.
std::wstring MakeAbsolutePath(const std::wstring& path, const std::wstring& base);
// The target relative to the base folder ("../" for each base part left), parts compared
// exactly. The target comes back unchanged when the base is empty, when one of them is
// absolute and the other is not, and when two relative paths differ (they share no root).
std::wstring MakeRelativePath(const std::wstring& target, const std::wstring& base);
// Removes the empty strings, keeping the order of the rest.
void RemoveEmptyStrings(std::vector<std::wstring>& parts);

// A name from outside that may be joined to a folder: not empty, not "." or "..", and
// without "\" or "/" (so it cannot be absolute either).
bool IsSinglePathComponent(const std::wstring& name);
// Whether the path, with "." and ".." folded, lies inside the base folder (or is the base).
// Both must be absolute, or both relative.
bool IsPathInside(const std::wstring& path, const std::wstring& base);

// --- System folders ---

// The user's folder for CSIDL_APPDATA ($XDG_DATA_HOME, else ~/.local/share) or
// CSIDL_PERSONAL (XDG documents folder, else ~/Documents), without a final separator; made
// (mode 0700) when missing and `create` is set. Empty text for any other folder or failure.
std::wstring GetSpecialFolder(int csidl, bool create = true);
std::wstring GetAppDataFolder();
// The user's private temporary folder, ending with "/": "tessaly-<uid>" below $TMPDIR (or
// /tmp), made with mode 0700 and used only when it is a real folder owned by the user with
// exactly that mode. Empty text when it cannot be had.
std::wstring GetTempFolder();
// The current working folder; empty text on failure.
std::wstring GetCurrentFolder();
// The path made absolute against the current folder, "." and ".." folded lexically.
// Throws kmtutils::error "Invalid input path: " + path on failure.
std::wstring GetFullPath(const std::wstring& path);
// Short names do not exist here: an existing path is its own short form. False (and `out`
// unchanged) when the path does not exist.
bool GetShortPath(const std::wstring& path, std::wstring& out);
bool GetShortPathA(const std::wstring& path, std::string& out);
bool DirectoryExists(const std::wstring& path);
// The absolute path of what the path names as the file system finds it: every link
// followed, "." and ".." resolved. Empty text when it does not exist.
std::wstring GetRealPath(const std::wstring& path);

// --- Folder operations ---

// Creates the folder and every missing parent; an existing folder succeeds; empty text
// succeeds at once.
bool CreateFolder(const std::wstring& path);
// Trimmed, absolute, ending with "/", and existing (made when missing); empty text when the
// path is relative or cannot be made.
std::wstring PrepareFolder(const std::wstring& path);
// Deletes the folder's files (and, with `recursive`, its sub-folders), then the folder.
// Symbolic links inside are removed, never followed. A path that itself names a link (with
// or without a final separator) is left alone, link and linked folder both. The root, "."
// and ".." are left alone too. Failures are ignored.
void DeleteFolder(const std::wstring& path, bool recursive);
// Deletes everything inside the folder and keeps the folder.
void ClearFolder(const std::wstring& path);
// Copies the files of the source into the target (made when missing), sub-folders too with
// `recursive`. A link to a file is copied as that file; links to folders and dangling links
// are skipped. Throws kmtutils::error "Can not read folder - " + source when the source is
// not a readable folder, "Can not create folder - " + target, or "Can not copy file - " +
// file name, also for an entry that is no regular file (a named pipe fails at once).
void CopyFolder(const std::wstring& source, const std::wstring& target, bool recursive);
// True when the folder holds nothing but folders, or cannot be read.
bool HasNoFiles(const std::wstring& folder);
// A new folder base + prefix + [number] + suffix (the temporary folder when `base` is
// empty), the unnumbered name first; at most 999 names are tried. Empty text on failure.
std::wstring CreateUniqueFolder(const std::wstring& base, const std::wstring& prefix, const std::wstring& suffix);

// --- Unique names ---

// A path folder + prefix + number + "." + extension that does not exist yet (not created).
// Empty text when there is no temporary folder or no free name is found.
std::wstring GetUniqueTempFileName(const std::wstring& prefix, const std::wstring& extension);
std::wstring GetUniqueFileName(const std::wstring& folder, const std::wstring& prefix, const std::wstring& extension);
// Creates a new empty file temporary folder + prefix + number + suffix and returns its
// path; empty text on failure.
std::wstring CreateTempFile(const std::wstring& prefix, const std::wstring& suffix);

}  // namespace kmtutils
