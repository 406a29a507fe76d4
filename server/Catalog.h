#pragma once

#include <QString>

namespace server {

// What the dialect front end must know of the server: which flattened names are routines
// (called even when written without parentheses) and which are tables.
class Catalog
{
public:
    virtual ~Catalog() = default;
    virtual bool isRoutine(const QString& flatName) const = 0;
    virtual bool isTable(const QString& flatName) const = 0;
    virtual bool isSchema(const QString& name) const = 0;
    // The column that identifies a table's rows (flattened name); empty when none.
    virtual QString primaryKey(const QString&) const { return QString(); }

    // The catalog of the suite's substitute server.
    static const Catalog& suite();
};

} // namespace server
