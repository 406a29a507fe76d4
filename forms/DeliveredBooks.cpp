/*
 * Keeps the record of books already delivered and answers questions against it: which ones touch a
 * period, whether a volume is closed, and where a volume begins. The statements come from
 * officialBookSql by name, and the functions here bind their parameters and interpret the rows.
 * The journal and the digital journal count as one series throughout, through seriesPartner. Both
 * the check before a print and the recording of a delivery pass through the same overlap test, so
 * they refuse by the same rule.
 */
#include "forms/DeliveredBooks.h"

#include "db/Query.h"
#include "forms/OfficialBookSql.h"
#include "frame/Failure.h"

#include <algorithm>

namespace forms {

// A kind not listed here is returned as it stands, so that a message still names something.
QString bookName(const QString& kind)
{
    if (kind == book::journal) return QString::fromUtf8("Diário Geral");
    if (kind == book::ledger) return QString::fromUtf8("Razão Contábil");
    if (kind == book::digitalJournal) return QString::fromUtf8("Diário Geral digital (ECD)");
    return kind;
}

// Takes no kind: the rows may belong to any book of the company, and refuseOverlap sorts out those
// that matter.
std::vector<DeliveredBook> deliveredBooksOver(db::Database& database, double company, const QDate& from,
                                              const QDate& to)
{
    db::Query q(database);
    q.setSql(officialBookSql("livros_entregues"));
    q.param("EMPRESA").value = company;
    q.param("DATA_INICIAL").value = from;
    q.param("DATA_FINAL").value = to;
    q.open();
    std::vector<DeliveredBook> out;
    for (q.first(); !q.eof(); q.next())
        out.push_back({q.field("LIVRO").asString(), q.field("NUMERO_LIVRO").asDouble(),
                       q.field("DATA_INICIAL").asDateTime().date(), q.field("DATA_FINAL").asDateTime().date(),
                       q.field("DATA_ENTREGA").asDateTime(), q.field("USUARIO").asString(),
                       q.field("HASH").asString()});
    return out;
}

bool hasFiscalYear(db::Database& database, double company, const QDate& day)
{
    db::Query q(database);
    q.setSql(officialBookSql("exercicio_do_dia"));
    q.param("EMPRESA").value = company;
    q.param("DIA").value = day;
    q.open();
    return q.field("EXERCICIOS").asInteger() > 0;
}

// Works both ways between the two journals. Any other kind is its own partner, so callers can use
// the answer without a special case.
QString seriesPartner(const QString& kind)
{
    if (kind == book::journal) return book::digitalJournal;
    if (kind == book::digitalJournal) return book::journal;
    return kind;
}

bool volumeClosed(db::Database& database, double company, const QString& kind, double number)
{
    db::Query q(database);
    q.setSql(officialBookSql("volume_encerrado"));
    q.param("EMPRESA").value = company;
    q.param("LIVRO").value = kind;
    // For a kind without a partner both parameters carry the same value, which widens nothing.
    q.param("MESMA_SERIE").value = seriesPartner(kind);
    q.param("NUMERO_LIVRO").value = number;
    q.open();
    return q.field("ENCERRADOS").asInteger() > 0;
}

QDate volumeStart(db::Database& database, double company, const QString& kind, const QDate& from, const QDate& to)
{
    db::Query q(database);
    q.setSql(officialBookSql("inicio_do_volume"));
    q.param("EMPRESA").value = company;
    q.param("LIVRO").value = kind;
    q.param("DATA_INICIAL").value = from;
    q.param("DATA_FINAL").value = to;
    q.open();
    if (q.isEmpty()) return from;
    // The volume goes on from the day after ULTIMA_ENTREGA, or from DATA_INICIO when that is NULL:
    // 31/03 gives 01/04.
    const QDate start = q.field("ULTIMA_ENTREGA").isNull() ? q.field("DATA_INICIO").asDateTime().date()
                                                           : q.field("ULTIMA_ENTREGA").asDateTime().date().addDays(1);
    // Never later than the period asked for: with a start of 01/04, a print from 01/05 gives
    // 01/04, while one from 15/03 gives 15/03.
    return std::min(start, from);
}

namespace {

// Throws at the first delivered book of the series that overlaps the period, naming it in the
// message. Returning normally means that none stands in the way.
void refuseOverlap(db::Database& database, double company, const QString& kind, const QDate& from, const QDate& to,
                   const QString& replacing)
{
    for (const DeliveredBook& earlier : deliveredBooksOver(database, company, from, to)) {
        if (earlier.book != kind && earlier.book != seriesPartner(kind)) continue;
        // The delivery being replaced does not block its own successor. Hashes compare without
        // regard to letter case, and an empty `replacing` exempts nothing, as it could otherwise
        // match a book whose hash is empty.
        if (!replacing.isEmpty() && earlier.hash.compare(replacing, Qt::CaseInsensitive) == 0) continue;
        throw frame::Failure(QString::fromUtf8("O período de %1 a %2 já foi entregue no %3 nº %4 (%5 a %6, por %7 em "
                                               "%8).")
                                 .arg(from.toString("dd/MM/yyyy"), to.toString("dd/MM/yyyy"), bookName(earlier.book))
                                 .arg(qlonglong(earlier.number))
                                 .arg(earlier.from.toString("dd/MM/yyyy"), earlier.to.toString("dd/MM/yyyy"),
                                      earlier.user, earlier.deliveredAt.toString("dd/MM/yyyy hh:mm")));
    }
}

} // namespace

// Exempts no earlier delivery, since a print replaces none.
void refuseDeliveredPeriod(db::Database& database, double company, const QString& kind, const QDate& from,
                           const QDate& to)
{
    refuseOverlap(database, company, kind, from, to, {});
}

// The overlap is tested before the insert, so a refused delivery leaves no row. The `user` and
// `deliveredAt` of the book given are not passed to the statement, and the delivery named by
// `replacing` is only exempted from the test, not removed here.
void recordDelivery(db::Database& database, double company, const DeliveredBook& book, const QString& replacing)
{
    refuseOverlap(database, company, book.book, book.from, book.to, replacing);
    db::Query insert(database);
    insert.setSql(officialBookSql("grava_livro_entregue"));
    insert.param("EMPRESA").value = company;
    insert.param("LIVRO").value = book.book;
    insert.param("NUMERO_LIVRO").value = book.number;
    insert.param("DATA_INICIAL").value = book.from;
    insert.param("DATA_FINAL").value = book.to;
    // A book without a hash is stored with an empty Value rather than an empty text.
    insert.param("HASH").value = book.hash.isEmpty() ? db::Value() : db::Value(book.hash);
    insert.execute();
}

} // namespace forms
