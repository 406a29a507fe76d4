// The five functions the host calls, with C linkage, and the start-up block that runs while
// the library loads. Arguments travel as the host's convention has them: pointer-sized
// values and a one-byte modal flag; the ignored ones carry nothing the module uses.

#include "module/ModuleEntry.h"

#include <cstdint>

#define LIVROS_EXPORT extern "C" __attribute__((visibility("default")))

// No failure leaves the module through any of them: the host is not a C++ program of ours.

__attribute__((constructor)) static void livrosLoad()
{
    entry::atBorder("load", [] { entry::startup(); });
}

__attribute__((destructor)) static void livrosUnload()
{
    entry::atBorder("unload", [] { entry::unload(); });
}

LIVROS_EXPORT void DBSync(void* /*ignored*/, void* hostHandle, void* /*ignored*/)
{
    entry::atBorder("DBSync", [hostHandle] { entry::dbSync(hostHandle); });
}

LIVROS_EXPORT void Ex_F_RelRazaoContabil(void* /*ignored*/, std::uint8_t modal)
{
    entry::atBorder("Ex_F_RelRazaoContabil", [modal] { entry::openLedger(modal != 0); });
}

LIVROS_EXPORT void Ex_F_RelDiarioGeral(void* /*ignored*/, std::uint8_t modal)
{
    entry::atBorder("Ex_F_RelDiarioGeral", [modal] { entry::openJournal(modal != 0); });
}

LIVROS_EXPORT void Ex_F_GeraECD(void* /*ignored*/, std::uint8_t modal)
{
    entry::atBorder("Ex_F_GeraECD", [modal] { entry::openEcd(modal != 0); });
}

LIVROS_EXPORT void LibExit()
{
    entry::atBorder("LibExit", [] { entry::libExit(); });
}
