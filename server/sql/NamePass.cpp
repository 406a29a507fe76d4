/*
 * Rewrites names and small dialect differences token by token, changing the sequence in place.
 * applyNames starts a recursive walk that enters each group with the same catalog; the catalog
 * decides which names are schemas, tables or routines. Because tokens are inserted and erased
 * during the walk, each branch ends its turn right after such a change, and a reference to the
 * current node must not be used after an insertion.
 */
#include "server/sql/NamePass.h"

#include <QStringList>

namespace server::sql {

namespace {

const char* const refused[] = {"CONNECT_BY_ROOT",
                               "SYS_CONNECT_BY_PATH",
                               "CONNECT_BY_ISLEAF",
                               "CONNECT_BY_ISCYCLE",
                               "MERGE",
                               "PIVOT",
                               "UNPIVOT",
                               "MODEL",
                               "ROWIDTOCHAR",
                               "DECLARE",
                               "LOOP",
                               "EXCEPTION"};

void applyNamesTo(Seq& seq, const Catalog& catalog, bool topLevel)
{
    for (size_t i = 0; i < seq.size(); ++i) {
        Node& n = seq[i];
        if (n.isGroup()) {
            applyNamesTo(n.children, catalog, false);
            continue;
        }
        // The new node would lose the comments held in the prefix, so they are carried over.
        if (n.kind == Kind::String && n.text == "''") {
            QString prefix = n.prefix;
            n = Node::word("NULL");
            n.prefix = prefix;
            continue;
        }
        if (n.kind == Kind::Symbol && n.text == ":=")
            throw TranslationError("atribuição PL/SQL (:=) não é suportada pelo servidor embutido");
        if (!n.isWord()) continue;
        for (const char* word : refused)
            if (n.text == QLatin1String(word))
                throw TranslationError(QString("a construção %1 não é suportada pelo servidor embutido").arg(n.text));

        bool afterDot = i > 0 && seq[i - 1].isSymbol(".");
        bool beforeDot = i + 1 < seq.size() && seq[i + 1].isSymbol(".");
        bool beforeGroup = i + 1 < seq.size() && seq[i + 1].isGroup();

        // The catalog settles what three parts mean. For VORTA_FIS.EMPRESA.ID the joined name
        // VORTA_FIS_EMPRESA_ID is no routine, but VORTA_FIS_EMPRESA is a table, so the result is
        // VORTA_FIS_EMPRESA.ID. Otherwise all parts form one word.
        if (!afterDot && beforeDot && catalog.isSchema(n.text)) {
            // schema . name [. name] : fold into one flattened word
            QStringList parts{n.text};
            size_t j = i + 1;
            while (j + 1 < seq.size() && seq[j].isSymbol(".") && seq[j + 1].isWord()) {
                parts << seq[j + 1].text;
                j += 2;
            }
            QString flat = parts.join('_');
            QString column;
            if (!catalog.isRoutine(flat) && parts.size() == 3 && catalog.isTable(parts[0] + '_' + parts[1])) {
                flat = parts[0] + '_' + parts[1];
                column = parts[2];
            }
            n.text = flat;
            seq.erase(seq.begin() + i + 1, seq.begin() + j);
            if (!column.isEmpty()) {
                // Oracle lets a routine without arguments be called without parentheses; the empty
                // group makes it a call here too. If a group already follows, the loop reaches it
                // next and rewrites the arguments.
                seq.insert(seq.begin() + i + 1, {Node::symbol("."), Node::word(column)});
            } else if (catalog.isRoutine(flat) && !(i + 1 < seq.size() && seq[i + 1].isGroup())) {
                seq.insert(seq.begin() + i + 1, Node::group({}));
            }
            continue;
        }
        // From here on only unqualified words are changed, so a column such as T.USER keeps its
        // name.
        if (afterDot || beforeDot) continue;
        if ((n.text == "USER" || n.text == "SYSDATE") && !beforeGroup) {
            seq.insert(seq.begin() + i + 1, Node::group({}));
            continue;
        }
        if (n.text == "MINUS") {
            n.text = "EXCEPT";
            continue;
        }
        if (n.text == "DELETE" && topLevel && i + 1 < seq.size() && !seq[i + 1].isWord("FROM")) {
            seq.insert(seq.begin() + i + 1, Node::word("FROM"));
            continue;
        }
        if (n.text == "TABLE" && beforeGroup) {
            // TABLE( f(args) ) alias  ->  f(args) alias
            Seq& inner = seq[i + 1].children;
            // The inner names must be folded first: only then is a qualified function a single
            // word followed by its arguments, which the size check below expects. A routine
            // written without parentheses has gained its empty group by then.
            applyNamesTo(inner, catalog, false);
            if (inner.size() != 2 || !inner[0].isWord() || !inner[1].isGroup())
                throw TranslationError(
                    "TABLE(...) só é suportado sobre uma função de tabela: TABLE(pacote.funcao(args))");
            // Both nodes are copied because they live inside seq[i + 1], which is about to be
            // overwritten. The extra step of the index then passes over the arguments, already
            // rewritten above.
            Node fn = inner[0];
            Node args = inner[1];
            fn.prefix = n.prefix;
            seq[i] = fn;
            seq[i + 1] = args;
            ++i;
            continue;
        }
    }
}

} // namespace

void applyNames(Seq& seq, const Catalog& catalog)
{
    applyNamesTo(seq, catalog, true);
}

} // namespace server::sql
