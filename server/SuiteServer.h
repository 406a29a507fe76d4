#pragma once

#include <QString>

struct sqlite3;

namespace server {

struct SessionOptions
{
    // The login of the session (Oracle's USER). Empty: the operating-system user, in capitals.
    QString user;
    // Create the file, with the schema, when it does not exist yet.
    bool create = true;
    // Read the file without changing it (previews and exports need nothing more). A file the
    // user may not write is always opened so.
    bool readOnly = false;
};

// The login of a session opened without one: the person at the machine (LIVROS_USER, else the
// operating-system user), in capitals, whichever database the session is on.
QString defaultUser();

// Opens a suite database file as a session of the suite's server: schema present (created in
// a new file), the session's own scratch tables ready, Oracle functions and the suite's
// routines installed. ":memory:" opens a private in-memory database.
// The handle is what the host hands to the module. Throws ServerError.
sqlite3* openSession(const QString& path, const SessionOptions& options = {});

// Closes a handle opened by openSession.
void closeSession(sqlite3* db);

// Whether an open connection (of whichever program) is to a suite database of this schema: a
// module handed another program's connection refuses it rather than failing on every query.
bool isSuiteDatabase(sqlite3* db);

} // namespace server
