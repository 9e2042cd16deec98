#pragma once
// The data directory and whole-file helpers.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::Files {

// $XDG_DATA_HOME/quillfen, else ~/.local/share/quillfen.
std::filesystem::path DefaultDataDirectory();
void SetDataDirectory(const std::filesystem::path& dir);
// Created on first use.
const std::filesystem::path& DataDirectory();
// Removes the temporaries a killed whole-file replacement left behind. Only
// the process that holds the folder (see FolderLock.h) may call it.
void TidyDataDirectory();
// directory + "/" + name
std::string PathFor(std::string_view name);

bool Exists(const std::string& path);
// Whole content, or nothing when the file is absent. Throws StorageError on
// a read failure of an existing file.
std::optional<std::string> Read(const std::string& path);
// Replaces the file through a flushed temporary renamed over it, so a crash
// leaves either the old or the new content.
void WriteAtomic(const std::string& path, std::string_view data);
// Adds to the end and flushes to the device before returning. With
// `ownLine`, a file whose last line has no line break ("\n" or "\r") gets
// one first, so the data never runs on from that line.
void AppendDurable(const std::string& path, std::string_view data, bool ownLine = false);
// Creates an empty file if none exists, without flushing its folder: the
// first data stored in it (AppendDurable, WriteAtomic) does that.
void Touch(const std::string& path);
void Remove(const std::string& path);

}  // namespace engine::Files
