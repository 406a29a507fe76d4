/*
 * Reads a site's translation file into one hash per [section] and looks texts up in the chosen
 * one. Sections count by position; their names are not kept. text() falls back to the built-in
 * text, and SiteTexts turns that fallback into "no translation" for Qt.
 */
#include "frame/Localizer.h"

#include <QFile>
#include <QTextStream>

namespace frame {

bool Localizer::loadFromFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    // Cleared only once the file is open, so a failed load keeps the earlier texts.
    m_sections.clear();
    QTextStream in(&f);
    while (!in.atEnd()) {
        QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            m_sections.append(QHash<QString, QString>());
            continue;
        }
        int eq = line.indexOf('=');
        if (eq <= 0) continue;
        // Entries before a header form section 1, which moves the first headed section to index 2.
        if (m_sections.isEmpty()) m_sections.append(QHash<QString, QString>());
        m_sections.last().insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return true;
}

void Localizer::setLanguageIndex(int index)
{
    m_index = index;
}

QString Localizer::text(const QString& builtIn) const
{
    if (!m_active || m_index < 1 || m_index > m_sections.size()) return builtIn;
    return m_sections[m_index - 1].value(builtIn, builtIn);
}

QString Localizer::SiteTexts::translate(const char*, const char* sourceText, const char*, int) const
{
    const QString source = QString::fromUtf8(sourceText);
    const QString site = m_localizer.text(source);
    return site == source ? QString() : site; // none: the next catalogue answers
}

} // namespace frame
