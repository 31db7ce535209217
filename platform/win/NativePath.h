// NativePath.h — Windows-style paths to native ones, and the check that a
// client's file is a file.
//
// The library builds paths Windows-style ("\" as the separator) where its
// design says so; ToNativePath turns one into a native path. It is called at
// the one place where a file is opened, a folder made, a library loaded or a
// process started.
//
// IsThereButNotRegularFile is true when the path (either style) names
// something that exists but is not a regular file once links are followed: a
// fifo, a folder, a device, a socket. Opening a fifo for reading blocks until
// a writer appears, so every road that opens a file a client named asks this
// first and refuses such a path. A path that is not there, or cannot be
// looked at, gives false: the open that follows reports it as it always did.
// Stateless; callable from any thread.
#pragma once

#include <string>

namespace Win {

std::string ToNativePath(const std::string& strPath);
bool IsThereButNotRegularFile(const std::string& strPath);

}  // namespace Win
