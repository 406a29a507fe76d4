/*
 * Divides a laid band at a height chosen so that no text crosses the room's end, sorting each
 * operation by where it starts. What starts above the cut stays in the band passed in, and the
 * remainder is returned with its positions counted from the cut.
 */
#include "report/BandSplit.h"

#include <algorithm>

namespace report {

LaidBand splitBand(LaidBand& l, double room)
{
    LaidBand rest;
    rest.kind = l.kind;
    rest.record = l.record;
    double cut = room;
    // With a room of 50, a text at 48 that is 4 high moves the cut to 48, while one ending exactly
    // at 50 stays.
    for (const TextOp& t : l.ops.textOps)
        if (t.y < room && t.y + t.height > room) cut = std::min(cut, double(t.y));

    // what starts above the cut stays; the rest moves up by the cut
    Page first, second = l.reprint;
    // The reprinted elements are already in the second page and keep their positions; only what is
    // moved gets this shift.
    const float up = float(-cut);
    for (const TextOp& t : l.ops.textOps) {
        const bool stays = t.y < cut;
        (stays ? first : second)
            .addText(t.x, stays ? t.y : t.y + up, t.width, t.height, l.ops.text(t), t.font, t.align);
    }
    // Lines, boxes, pictures and check marks are never divided: one that starts above the cut
    // stays whole, even if it reaches below.
    for (const LineOp& o : l.ops.lines) {
        if (o.y1 < cut) first.addLine(o);
        else second.addLine({o.x1, float(o.y1 - cut), o.x2, float(o.y2 - cut), o.weight, o.color});
    }
    for (const RectOp& o : l.ops.rects) {
        if (o.y < cut) first.addRect(o);
        else second.addRect({o.x, float(o.y - cut), o.width, o.height, o.fill, o.border});
    }
    for (const ImageOp& o : l.ops.images) {
        if (o.y < cut) first.addImage(o);
        else second.addImage({o.x, float(o.y - cut), o.width, o.height, o.image});
    }
    for (const CheckOp& o : l.ops.checks) {
        if (o.y < cut) first.addCheck(o);
        else second.addCheck({o.x, float(o.y - cut), o.width, o.height, o.checked});
    }
    // Stable, so the late texts keep their order in both pieces.
    const auto moves =
        std::stable_partition(l.late.begin(), l.late.end(), [cut](const LateText& s) { return s.y < cut; });
    for (auto it = moves; it != l.late.end(); ++it) {
        rest.late.push_back(*it);
        rest.late.back().y -= float(cut);
    }
    l.late.erase(moves, l.late.end());

    l.ops = std::move(first);
    rest.ops = std::move(second);
    rest.height = l.height - cut;
    l.height = cut;
    rest.contributions = std::move(l.contributions); // counted with the band's end
    // The end marker goes to the remainder and is cleared here, so a band split several times
    // carries it on its last piece alone.
    rest.ends = l.ends;
    l.ends = nullptr;
    return rest;
}

} // namespace report
