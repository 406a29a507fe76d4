#include "frame/LanguageDispatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>

namespace frame {

namespace {
// Compiled translation catalogues, by language (Portuguese is the source text).
const char* const catalogues[] = {nullptr, "livros_es", "livros_en"};
// Qt's own texts (print and file dialogs, system error texts) in the same language; English is theirs.
const char* const toolkitCatalogues[] = {"qtbase_pt_BR", "qtbase_es", nullptr};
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
    install(toolkitCatalogues[language - 1], QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    install(catalogues[language - 1], QStringLiteral(":/i18n"));
    m_language = language;
    // every open window switches its texts now, not at the next turn of the event loop
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    emit languageChanged(language);
}

void LanguageDispatcher::install(const char* catalogue, const QString& folder)
{
    if (!catalogue) return;
    auto t = std::make_unique<QTranslator>();
    // a missing toolkit catalogue leaves Qt's dialogs in English, nothing worse
    if (!t->load(QString::fromLatin1(catalogue), folder)) return;
    QCoreApplication::installTranslator(t.get());
    m_installed.push_back(std::move(t));
}

} // namespace frame
