#pragma once

#include <QString>
#include <cstdint>

namespace host {

// The module library loaded at run time, and its five exports.
class ModuleLibrary
{
public:
    explicit ModuleLibrary(const QString& path); // throws std::runtime_error
    ~ModuleLibrary();                            // unloads
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    // liblivros.so beside the running program.
    static QString defaultPath();

    void (*DBSync)(void*, void*, void*) = nullptr;
    void (*Ex_F_RelRazaoContabil)(void*, std::uint8_t) = nullptr;
    void (*Ex_F_RelDiarioGeral)(void*, std::uint8_t) = nullptr;
    void (*Ex_F_GeraECD)(void*, std::uint8_t) = nullptr;
    void (*LibExit)() = nullptr;

private:
    void* m_handle;
};

} // namespace host
