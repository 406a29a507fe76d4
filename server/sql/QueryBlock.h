#pragma once

#include "server/sql/Node.h"

#include <functional>

namespace server::sql {

// One SELECT of a query, cut into its clauses (keywords removed; empty when absent).
struct Block
{
    Seq select; // from SELECT up to FROM, keyword included
    Seq from;
    Seq where;
    Seq startWith;
    Seq connectBy;
    bool connectByNocycle = false;
    Seq groupBy;
    Seq having;
    Seq orderBy;
    Seq limit; // SQLite LIMIT, set by the ROWNUM rewrite
    bool hasFrom = false;
    bool hierarchical = false;

    Seq render() const;
};

// A query: one block, or blocks joined by set operators, with a trailing ORDER BY that then
// belongs to the whole compound. A member written in parentheses stays an opaque group.
struct Query
{
    Seq with; // "WITH ..." prefix, kept as written
    std::vector<Block> blocks;
    std::vector<Node> groupMembers; // parallel to blocks: a parenthesised member, else empty group
    std::vector<bool> isGroupMember;
    std::vector<Seq> operators; // between blocks
    Seq compoundOrderBy;

    Seq render() const;
};

bool isQuery(const Seq& seq);
Query parseQuery(const Seq& seq);

// Conditions joined by top-level AND (the AND of a BETWEEN is kept inside its conjunct).
std::vector<Seq> splitConjuncts(const Seq& condition);
Seq joinConjuncts(const std::vector<Seq>& conjuncts);

// Calls `visit` for every sequence of the tree, innermost first.
void forEachSeqBottomUp(Seq& seq, const std::function<void(Seq&)>& visit);

// Calls `visit` for every query found in the tree (nested queries first) and renders it back.
void forEachQuery(Seq& seq, const std::function<void(Query&)>& visit);

} // namespace server::sql
