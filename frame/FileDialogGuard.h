#pragma once

namespace frame {

// Qt's file dialogs and path completers ask the platform's file icons for every file they
// list, and those are chosen by reading each file's first bytes. Opening and closing a file
// drops every POSIX lock the process holds on it, so a dialog showing the database's folder
// would drop the connection's locks on the database and its -wal and -shm files: another
// process would then take the database for unused and delete its log under the connection.
// Once called, every file dialog and file-system model of a dialog gets icons by kind alone
// (file or folder), chosen without opening anything. Safe to call more than once.
void keepFileDialogsOutOfFiles();

} // namespace frame
