#include "frame/LanguageDispatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTranslator>

namespace frame {

namespace {
// Compiled translation catalogues, by language (Portuguese is the source text).
const char* const catalogues[] = {nullptr, "livros_es", "livros_en"};
} // namespace

LanguageDispatcher::LanguageDispatcher(QObject* parent) : QObject(parent) {}

LanguageDispatcher::~LanguageDispatcher()
{
    for (auto& t : m_installed) QCoreApplication::removeTranslator(t.get());
}

const QStringList& LanguageDispatcher::languageNames()
{
    static const QStringList names{"Portuguese", "Spanish", "English"};
    return names;
}

void LanguageDispatcher::setActiveLanguage(int language)
{
    if (language < 1 || language > 3) language = 1;
    for (auto& t : m_installed) QCoreApplication::removeTranslator(t.get());
    m_installed.clear();
    if (const char* catalogue = catalogues[language - 1]) {
        auto t = std::make_unique<QTranslator>();
        if (t->load(QString::fromLatin1(catalogue), ":/i18n")) {
            QCoreApplication::installTranslator(t.get());
            m_installed.push_back(std::move(t));
        }
    }
    m_language = language;
    // every open window switches its texts now, not at the next turn of the event loop
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    emit languageChanged(language);
}

} // namespace frame
