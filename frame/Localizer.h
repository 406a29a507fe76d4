#pragma once

#include <QHash>
#include <QString>
#include <QTranslator>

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

    // The file's texts as a translation of the toolkit's: installed over every catalogue, so
    // that Qt's own dialogs and buttons ("Cancel", "Save As", "&Yes") and the module's boxes
    // take the site's wording where the file gives one.
    class SiteTexts : public QTranslator
    {
    public:
        explicit SiteTexts(const Localizer& localizer) : m_localizer(localizer) {}
        bool isEmpty() const override { return false; }
        QString translate(const char* context, const char* sourceText, const char* disambiguation,
                          int n) const override;

    private:
        const Localizer& m_localizer;
    };

private:
    QList<QHash<QString, QString>> m_sections;
    int m_index = 1;
    bool m_active = false;
};

} // namespace frame
