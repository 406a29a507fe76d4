#pragma once

class QPainter;

namespace report {

class Document;
class Page;

// Draws a page on a painter whose coordinates are millimetres from the page's top-left corner
// (the caller scales the painter to its device). Text goes where the engine's measurements put
// it, with hinting and kerning off so that glyphs keep their design widths.
void paintPage(QPainter& painter, const Page& page, const Document& document);

} // namespace report
