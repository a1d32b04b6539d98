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
constexpr int ErrorShortRead = 100;
constexpr int ErrorDiskFull = 101;   // also a short write

using FileHandle = int;
constexpr FileHandle NoFile = -1;

enum class FileService { Open, Create, Read, Write, Flush, Close, Delete, Rename, Search };

// Opens an existing ordinary file for reading and writing.
int OpenFile(const std::string& name, FileHandle* handle);
// Creates a file (or cuts an existing one to 0 bytes), open for writing.
int CreateFile(const std::string& name, FileHandle* handle);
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
// Makes newName a second name of the file oldName (both then name it); used to
// keep a backup without a moment where the file's own name is missing.
int LinkFile(const std::string& oldName, const std::string& newName);
// Replaces newName with oldName in one step.
int ReplaceFile(const std::string& oldName, const std::string& newName);
// Where the current folder is a copy in memory of storage kept elsewhere (the
// browser's), the backend sets how the folder is written through to it (0 when
// stored). Renames call it once they are done and report its failure as
// ErrorDiskFull; nullptr (the start) stores nothing.
void SetFolderStoreAction(int (*store)());
// Names of the ordinary files in the current folder, in byte order of their names.
int SearchFiles(std::vector<std::string>* names);
bool IsOrdinaryFile(const std::string& name);

// Test hook: the next `times` calls of the service (after `skip` calls succeed)
// fail with `code`. A failing Write writes nothing. times 0 clears. LinkFile and
// ReplaceFile count as Rename calls.
void InjectFileFailure(FileService service, int code, int skip = 0, int times = 1);
void ClearFileFailures();
// Parses "open", "create", ... for the scripted runner; false if unknown.
bool ParseFileService(const std::string& word, FileService* service);
