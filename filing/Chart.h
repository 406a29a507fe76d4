#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <vector>

namespace db {
class Database;
}

namespace filing {

// The natures of the accounts, as the filing formats number them.
namespace nature {
inline const QString assets = "01";
inline const QString liabilities = "02";
inline const QString equity = "03";
inline const QString result = "04";
inline const QString memorandum = "05";
inline const QString other = "09";
// Whether a code is one of the above.
bool known(const QString& code);
} // namespace nature

struct ChartAccount
{
    double key = 0;    // CODIGO_CONTA_CONTABIL
    double number = 0; // CONTA, as the windows show it
    QString classification, description;
    QString parent;         // the classification of the nearest account above it; empty at the top
    int level = 1;          // the classification's segments
    bool synthetic = false; // another account's classification continues this one's
    QString nature;         // from the nearest classification listed; empty when none covers it
    QDate included;         // the day its nature's row gives; invalid when none
};

// A company's chart of accounts with each account's nature resolved: an account takes the
// nature of the longest classification listed that is its own or a dotted prefix of it, so a
// chart needs only its top levels set.
class Chart
{
public:
    static Chart load(db::Database& database, double company);

    const std::vector<ChartAccount>& accounts() const { return m_accounts; }
    const ChartAccount* byKey(double key) const;
    const ChartAccount* byNumber(double number) const;
    const ChartAccount* byClassification(const QString& classification) const;
    // Whether any nature is listed for the company.
    bool hasNatures() const { return m_hasNatures; }

private:
    std::vector<ChartAccount> m_accounts; // by classification
    QHash<double, size_t> m_byKey;
    QHash<QString, size_t> m_byClassification;
    bool m_hasNatures = false;
};

// Whether `prefix` is `classification` itself or a dotted prefix of it: "1.1" covers "1.1" and
// "1.1.01", not "1.10".
bool covers(const QString& prefix, const QString& classification);

// Of the keys of `byPrefix`, the longest that covers the classification; empty when none.
template <typename T> QString nearestPrefix(const QHash<QString, T>& byPrefix, const QString& classification)
{
    for (QString c = classification;; c = c.left(c.lastIndexOf('.'))) {
        if (byPrefix.contains(c)) return c;
        if (!c.contains('.')) return {};
    }
}

} // namespace filing
