#pragma once
// The DOS file services the program uses, on the current folder: byte-stream files
// opened, created, read, written, flushed, closed, deleted and renamed, and the
// directory search. Every call returns 0 on success or an error code in the DOS
// manner (2 not found, 5 access denied, ...; 100 short read, 101 short write or
// disk full). Tests can make any service fail with a chosen code.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int FileOk = 0;
constexpr int ErrorFileNotFound = 2;
constexpr int ErrorPathNotFound = 3;
constexpr int ErrorTooManyFiles = 4;
constexpr int ErrorAccessDenied = 5;
constexpr int ErrorInvalidHandle = 6;
constexpr int ErrorFileExists = 80;   // from CreateNewFile only
constexpr int ErrorShortRead = 100;
constexpr int ErrorDiskFull = 101;   // also a short write

using FileHandle = int;
constexpr FileHandle NoFile = -1;

enum class FileService { Open, Create, Read, Write, Flush, Close, Delete, Rename, Search, Link, FolderFlush };

// Opens an existing ordinary file for reading and writing.
int OpenFile(const std::string& name, FileHandle* handle);
// Opens an existing ordinary file for reading only, so that a read-only file can be
// read. Counts as an Open call.
int OpenFileToRead(const std::string& name, FileHandle* handle);
// Creates a file (or cuts an existing one to 0 bytes), open for writing.
int CreateFile(const std::string& name, FileHandle* handle);
// Creates a file that did not exist, open for writing; ErrorFileExists when the
// name is taken in any way (a file, a folder, a link, even a dangling one), so
// that it never writes into anybody else's file. Counts as a Create call.
int CreateNewFile(const std::string& name, FileHandle* handle);
// Reads up to count bytes; *got receives how many were read. Fewer than count
// is not an error here; callers decide.
int ReadFile(FileHandle handle, void* destination, size_t count, size_t* got);
// Writes count bytes; a short write is ErrorDiskFull.
int WriteFile(FileHandle handle, const void* source, size_t count);
// Makes the written bytes durable.
int FlushFile(FileHandle handle);
int CloseFile(FileHandle handle);
int DeleteFile(const std::string& name);
// Renames; fails when the new name exists, as on DOS.
int RenameFile(const std::string& oldName, const std::string& newName);
// Makes newName a second name of the file oldName names (both then name it; a
// symbolic link oldName is followed); fails when newName exists. Used to keep a
// backup without copying. Where the file system refuses hard links, it fails.
int LinkFile(const std::string& oldName, const std::string& newName);
// Replaces newName with oldName in one step: whoever looks sees the old file or the
// new one under newName, never neither. A symbolic link newName is itself replaced,
// never written through.
int ReplaceFile(const std::string& oldName, const std::string& newName);
// Gives the new file `handle` the permission bits of the ordinary file `model` (a
// symbolic link followed), and its group where the system permits; where the group
// cannot be kept, the group is allowed no more than others are. With no such model
// the file keeps the permissions it was created with (0666 less the umask). Best
// effort: a file system without permissions (FAT) changes nothing, and nothing fails.
void TakePermissions(FileHandle handle, const std::string& model);
// Makes the current folder's entries (the names made, renamed and deleted) durable.
// A save calls it when its renames are done and cannot be taken back; a failure
// means they may not survive a power cut. A test makes it fail as FolderFlush.
int FlushFolder();

// What a name stands for, without following it anywhere.
enum class NameKind { Missing, DanglingLink, Present };
NameKind LookUpName(const std::string& name);
// True when the current folder has been deleted (by another program) while in use.
bool CurrentFolderIsGone();
// The current folder's full name; empty when the system cannot tell it.
std::string CurrentFolderPath();

// A fresh name prefix + "PID.RANDOM" for a temporary file of this process; with
// CreateNewFile or LinkFile no two processes can ever share one.
std::string TemporaryName(const std::string& prefix);
// Marks the temporary file `name`, just made by this process, as in use until
// ReleaseTemporaryFiles, for every process that looks (whatever its process ids:
// containers and other hosts see other ones). ErrorFileNotFound when the name no
// longer stands for the file just made (somebody took it away) or when another
// process's look keeps it locked too long (then it is removed): either way the
// caller makes another. Where it cannot be held (no locks on the file system, no
// right to read it), its age alone keeps it.
int HoldTemporaryFile(const std::string& name);
void ReleaseTemporaryFiles();
// True when `name` is a TemporaryName(prefix) that nobody holds and that this
// process made or nobody has written for LeftoverAge seconds: surely a left-over of
// a save that ended. It stays locked against holders until the next call or
// ReleaseTemporaryFiles, so that the caller can remove it first.
bool TemporaryNameIsLeftOver(const std::string& prefix, const std::string& name);
constexpr int LeftoverAge = 300;
// Test hook: the age in seconds after which an unheld temporary file counts as a
// left-over (LeftoverAge unless set).
void SetLeftoverAge(int seconds);
// Where the current folder is a copy in memory of storage kept elsewhere (the
// browser's, or a folder the browser reaches), the backend sets how the folder is
// written through to it (0 when stored, ErrorAccessDenied when refused, anything
// else for full). Renames call it once they are done and report its failure as
// ErrorAccessDenied or ErrorDiskFull; nullptr (the start) stores nothing.
void SetFolderStoreAction(int (*store)());
// Where that storage can change behind the program's back, the backend sets how the
// copy is brought up to date with it: LookAtFolder calls it, and so does every
// search of the folder first (the menu's list, the start of a save). nullptr (the
// start) does nothing.
void SetFolderLookAction(void (*look)());
void LookAtFolder();
// Names of the ordinary files in the current folder, in byte order of their names.
int SearchFiles(std::vector<std::string>* names);
bool IsOrdinaryFile(const std::string& name);

// Test hook: the next `times` calls of the service (after `skip` calls succeed)
// fail with `code`. A failing Write writes nothing. times 0 clears. LinkFile and
// ReplaceFile count as Rename calls; LinkFile is first a Link call, so that Link
// failures refuse hard links alone (as some file systems do) and consume no Rename.
void InjectFileFailure(FileService service, int code, int skip = 0, int times = 1);
void ClearFileFailures();
// Test hook: `watcher` is called at the start of every call of a service (with the
// service it counts as), before anything happens; nullptr removes it. Lets a test
// end the process between any two steps of a save.
void WatchFileServices(void (*watcher)(FileService service));
// Parses "open", "create", ... for the scripted runner; false if unknown.
bool ParseFileService(const std::string& word, FileService* service);
