#pragma once

#include "report/Device.h"

#include <QString>
#include <QTextStream>
#include <vector>

class QIODevice;

namespace report {

// Writes each page's elements with their positions and sizes in millimetres, one line each,
// page after page:
//   page N
//   text x y w h align font-size[b][i] |the text
//   line x1 y1 x2 y2 weight
//   rect x y w h fill border
//   image x y w h
//   check x y w h 0|1
class DumpDevice : public Device
{
public:
    explicit DumpDevice(QIODevice* out);
    void page(const Page& page, const Document& document) override;
    void end() override; // throws std::runtime_error when a write failed

private:
    QTextStream m_out;
};

// A dumped text, as tests read it back.
struct DumpText
{
    double x, y, width, height;
    char align; // L, C, R
    double size;
    bool bold, italic;
    QString text;
};

struct DumpPage
{
    int number = 0;
    std::vector<DumpText> texts;
    int lines = 0, rects = 0, images = 0, checks = 0, checked = 0;

    // The texts in reading order: by line (y), then left to right.
    QStringList lineTexts(double tolerance = 0.6) const;
    const DumpText* find(const QString& text) const;
};

std::vector<DumpPage> readDump(const QString& dump);

} // namespace report
