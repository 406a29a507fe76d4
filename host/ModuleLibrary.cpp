/*
 * Loads a shared library and looks up its five entry points by name, leaving them as plain
 * function pointers. They can be called only while the object lives, because the destructor
 * unloads the code they point to.
 */
#include "host/ModuleLibrary.h"
#include "base/ScopeExit.h"

#include <QCoreApplication>
#include <dlfcn.h>
#include <stdexcept>

namespace host {

namespace {
template <typename F> void resolve(void* handle, const char* name, F& target)
{
    void* symbol = dlsym(handle, name);
    if (!symbol) throw std::runtime_error(std::string("a biblioteca do módulo não exporta ") + name);
    target = reinterpret_cast<F>(symbol);
}
} // namespace

QString ModuleLibrary::defaultPath()
{
    return QCoreApplication::applicationDirPath() + "/liblivros.so";
}

ModuleLibrary::ModuleLibrary(const QString& path)
{
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call.
    m_handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        throw std::runtime_error(
            QString("não foi possível carregar o módulo %1: %2").arg(path, dlerror()).toStdString());
    // A constructor that throws gets no destructor call, so a missing export must release the
    // handle here.
    auto unload = base::onFailure([this] { dlclose(m_handle); });
    resolve(m_handle, "DBSync", DBSync);
    resolve(m_handle, "Ex_F_RelRazaoContabil", Ex_F_RelRazaoContabil);
    resolve(m_handle, "Ex_F_RelDiarioGeral", Ex_F_RelDiarioGeral);
    resolve(m_handle, "Ex_F_GeraECD", Ex_F_GeraECD);
    resolve(m_handle, "LibExit", LibExit);
}

ModuleLibrary::~ModuleLibrary()
{
    dlclose(m_handle);
}

} // namespace host
