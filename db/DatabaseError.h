#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// A failure of the database or of the data-access layer, with the message to show.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// A statement stopped because the user cancelled the work: nothing to show.
class Cancelled : public DatabaseError
{
public:
    Cancelled() : DatabaseError(QString::fromUtf8("Operação cancelada pelo usuário.")) {}
};

// Another user keeps the database's write lock past the wait: said in the user's words.
inline DatabaseError lockedByAnotherUser()
{
    return DatabaseError(QString::fromUtf8("O banco de dados está sendo gravado por outro usuário e continua "
                                           "bloqueado: tente novamente em instantes."));
}

} // namespace db
