#pragma once

#include <functional>
#include <initializer_list>
#include <string>

// Reads of a file beside the database engine, through descriptors the process's own table never
// holds. The system's record locks (the engine's locks among them) belong to a table of
// descriptors, and closing any descriptor of a file in a table lets go of every lock that table
// holds on the file, whichever descriptor took it: a descriptor of a database file opened and
// closed in the process's own table would take a save's write lock from under it, and another
// program could then write or replace the file while the save believes it holds it. So what
// reads a file that a connection of the program may hold (a copy, a look at its header, the
// read-ahead of a long read) reads it on a thread with a table of descriptors of its own, and
// closes its descriptor there.
namespace qv::files {

// Opens the file for reading on a table of descriptors of the calling thread's own, runs work
// with the descriptor, and closes it. The table holds none of the process's descriptors but those
// kept (and the standard three), so that the thread neither holds the others' files open nor can
// close one of them. Call it on a thread of its own, which keeps the table until it ends. 0, or
// the errno of what failed, with work not run: the table, or the opening.
int readOnOwnDescriptor(const std::string& path, const std::function<void(int fd)>& work,
                        std::initializer_list<int> kept = {});

// The same on a thread made for it, waited for: the caller's thread never holds a descriptor of
// the file. An exception of work is thrown again here. 0, or the errno of what failed (EAGAIN
// when no thread could be made), with work not run.
int readApart(const std::string& path, const std::function<void(int fd)>& work,
              std::initializer_list<int> kept = {});

}  // namespace qv::files
