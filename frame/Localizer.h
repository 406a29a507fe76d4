#pragma once

#include <QHash>
#include <QString>

namespace frame {

// Texts of the module's own controls (grid menus, date editor captions, ...) in the
// language of a translation file: an INI file with one section per language, keyed by the
// control's built-in text. Without an active file every text stays as built in.
class Localizer
{
public:
    // Loads the file; false when it cannot be read.
    bool loadFromFile(const QString& path);
    // Chooses the language section by its index (1 = the first section of the file).
    void setLanguageIndex(int index);
    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }

    QString text(const QString& builtIn) const;

private:
    QList<QHash<QString, QString>> m_sections;
    int m_index = 1;
    bool m_active = false;
};

} // namespace frame
