#pragma once

#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

class QTranslator;

namespace frame {

// The module's active language: 1 Portuguese, 2 Spanish, 3 English. Changing it installs the
// matching translations, Qt's own among them, and tells every open window, so all of them switch their texts.
class LanguageDispatcher : public QObject
{
    Q_OBJECT
public:
    explicit LanguageDispatcher(QObject* parent = nullptr);
    ~LanguageDispatcher() override;

    static const QStringList& languageNames(); // "Portuguese", "Spanish", "English"

    int activeLanguage() const { return m_language; }
    // Values outside 1..3 select Portuguese.
    void setActiveLanguage(int language);

signals:
    void languageChanged(int language);

private:
    void install(const char* catalogue, const QString& folder);

    int m_language = 1;
    std::vector<std::unique_ptr<QTranslator>> m_installed;
};

} // namespace frame
